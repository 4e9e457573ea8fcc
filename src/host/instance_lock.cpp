// The instance lock on an abstract local socket.
#include "host/instance_lock.h"

#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

int lockSocket = -1;

// The directory as every start names it: its real path, so that a link or
// a relative name is the same directory.
std::string realDirectory(const std::string& directory) {
    char buffer[PATH_MAX];
    if (::realpath(directory.c_str(), buffer) != nullptr)
        return buffer;
    return directory;
}

// FNV-1a: the same name from every build of the program.
std::uint64_t nameHash(const std::string& text) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

socklen_t addressOf(const std::string& directory, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    char name[80];
    const int length =
        std::snprintf(name, sizeof name, "joylark/%u/%016llx", static_cast<unsigned>(::getuid()),
                      static_cast<unsigned long long>(nameHash(realDirectory(directory))));
    // The leading zero byte puts the name in the abstract namespace.
    std::memcpy(address.sun_path + 1, name, static_cast<std::size_t>(length));
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length);
}

} // namespace

InstanceLock takeInstanceLock(const std::string& directory) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return InstanceLock::Unavailable;
    sockaddr_un address;
    const socklen_t length = addressOf(directory, address);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
        const int error = errno;
        ::close(fd);
        return error == EADDRINUSE ? InstanceLock::HeldElsewhere : InstanceLock::Unavailable;
    }
    if (::listen(fd, 4) != 0) {
        ::close(fd);
        return InstanceLock::Unavailable;
    }
    lockSocket = fd;
    return InstanceLock::Taken;
}

int raiseRequestDescriptor() {
    return lockSocket;
}

bool takeRaiseRequest() {
    if (lockSocket < 0)
        return false;
    const int client = ::accept4(lockSocket, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0)
        return false;
    // The answer is the request's whole protocol: the asker needs to know
    // only that someone holds the lock and heard it.
    const char answer = 'r';
    [[maybe_unused]] const ssize_t written = ::send(client, &answer, 1, MSG_NOSIGNAL);
    ::close(client);
    return true;
}

bool askToRaise(const std::string& directory) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_un address;
    const socklen_t length = addressOf(directory, address);
    bool answered = false;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0) {
        // Only a program of the same user counts: anyone may bind a name
        // in the abstract namespace.
        ucred peer{};
        socklen_t size = sizeof peer;
        pollfd wait = {fd, POLLIN, 0};
        char answer = 0;
        answered = ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
                   peer.uid == ::getuid() && ::poll(&wait, 1, 3000) == 1 &&
                   ::recv(fd, &answer, 1, 0) == 1;
    }
    ::close(fd);
    return answered;
}

void releaseInstanceLockForTesting() {
    if (lockSocket >= 0)
        ::close(lockSocket);
    lockSocket = -1;
}
