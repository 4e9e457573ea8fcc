// Files and directories by program path, on POSIX calls.
#include "host/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "host/assigns.h"
#include "host/write_faults.h"

namespace {

std::optional<std::size_t> writeFaultBudget;

int openRetrying(const char* path, int flags, mode_t mode = 0) {
    int fd;
    do
        fd = ::open(path, flags | O_CLOEXEC, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    // Closes now and tells whether the close succeeded: on some file
    // systems a failed write only shows up here.
    bool closeChecked() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

  private:
    int fd_;
};

// Writes everything, honouring the test fault budget.
bool writeAll(int fd, std::string_view bytes) {
    std::size_t budget = writeFaultBudget.value_or(bytes.size());
    while (!bytes.empty()) {
        std::size_t chunk = bytes.size();
        if (writeFaultBudget) {
            if (budget == 0) {
                errno = ENOSPC;
                return false;
            }
            chunk = std::min(chunk, budget);
        }
        const ssize_t written = ::write(fd, bytes.data(), chunk);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
        budget -= std::min(budget, static_cast<std::size_t>(written));
    }
    return true;
}

mode_t currentUmask() {
    // There is no call that only reads the mask; the program has one
    // thread, so setting it back at once is safe.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

} // namespace

void setWriteFaultForTesting(std::size_t failAfterBytes) {
    writeFaultBudget = failAfterBytes;
}
void clearWriteFaultForTesting() {
    writeFaultBudget.reset();
}

bool canOpenForReading(std::string_view path) {
    const std::optional<std::string> hostPath = resolvePath(path);
    if (!hostPath)
        return false;
    // Non-blocking, so that a FIFO without a writer does not hang the test.
    FileDescriptor fd(openRetrying(hostPath->c_str(), O_RDONLY | O_NONBLOCK));
    if (fd.get() < 0)
        return false;
    struct stat info {};
    return ::fstat(fd.get(), &info) == 0 && !S_ISDIR(info.st_mode);
}

EntryKind examinePath(std::string_view path) {
    const std::optional<std::string> hostPath = resolvePath(path);
    if (!hostPath)
        return EntryKind::Missing;
    struct stat info {};
    if (::stat(hostPath->c_str(), &info) != 0)
        return EntryKind::Missing;
    return S_ISDIR(info.st_mode) ? EntryKind::Directory : EntryKind::File;
}

std::optional<std::vector<DirectoryEntry>> listDirectory(std::string_view path) {
    const std::optional<std::string> hostPath = resolvePath(path);
    if (!hostPath)
        return std::nullopt;
    DIR* directory = ::opendir(hostPath->c_str());
    if (directory == nullptr)
        return std::nullopt;

    std::vector<DirectoryEntry> entries;
    try {
        const std::string prefix =
            hostPath->empty() || hostPath->back() == '/' ? *hostPath : *hostPath + "/";
        errno = 0;
        while (const dirent* entry = ::readdir(directory)) {
            const std::string_view name = entry->d_name;
            if (name == "." || name == "..")
                continue;
            bool isDirectory = entry->d_type == DT_DIR;
            bool exists = true;
            if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
                struct stat info {};
                const std::string full = prefix + std::string(name);
                exists = ::stat(full.c_str(), &info) == 0;
                isDirectory = exists && S_ISDIR(info.st_mode);
            }
            entries.push_back({std::string(name), isDirectory, exists});
        }
    } catch (...) {
        ::closedir(directory);
        throw;
    }
    ::closedir(directory);
    return entries;
}

bool makeDirectory(std::string_view path) {
    const std::optional<std::string> hostPath = resolvePath(path);
    return hostPath && ::mkdir(hostPath->c_str(), 0777) == 0;
}

bool makeDirectories(std::string_view path, unsigned mode) {
    const std::optional<std::string> hostPath = resolvePath(path);
    if (!hostPath || hostPath->empty())
        return false;
    const auto isDirectory = [](const std::string& p) {
        struct stat info {};
        return ::stat(p.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    };
    // From the top down; a part that exists already (made by someone else
    // meanwhile, too) is fine as long as it is a directory.
    std::size_t end = 0;
    while (end != std::string::npos) {
        end = hostPath->find('/', end + 1);
        const std::string part = hostPath->substr(0, end);
        if (::mkdir(part.c_str(), static_cast<mode_t>(mode)) != 0 && errno != EEXIST)
            return false;
    }
    return isDirectory(*hostPath);
}

bool deleteFile(std::string_view path) {
    const std::optional<std::string> hostPath = resolvePath(path);
    return hostPath && ::unlink(hostPath->c_str()) == 0;
}

std::optional<std::string> readWholeFile(std::string_view path) {
    const std::optional<std::string> hostPath = resolvePath(path);
    if (!hostPath)
        return std::nullopt;
    // Non-blocking, so that a FIFO does not wait for a writer; it is then
    // refused like everything else that is no regular file (a directory,
    // a device that may never end).
    FileDescriptor fd(openRetrying(hostPath->c_str(), O_RDONLY | O_NONBLOCK));
    if (fd.get() < 0)
        return std::nullopt;

    std::string bytes;
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    if (info.st_size > 0)
        bytes.reserve(static_cast<std::size_t>(info.st_size));
    // The size is only a hint: a file that grows while it is read, or a
    // /proc file that claims size 0, is read to its end all the same.
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        if (got == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    return bytes;
}

WriteResult replaceFileAtomically(std::string_view path, std::string_view bytes) {
    std::optional<std::string> hostPath = resolvePath(path);
    if (!hostPath || hostPath->empty())
        return WriteResult::CannotCreate;
    // A settings file kept elsewhere behind a symbolic link is replaced
    // where it really is; renaming over the link would cut it off.
    if (char* target = ::realpath(hostPath->c_str(), nullptr)) {
        struct stat link {};
        if (::lstat(hostPath->c_str(), &link) == 0 && S_ISLNK(link.st_mode))
            *hostPath = target;
        std::free(target);
    }

    const std::size_t slash = hostPath->rfind('/');
    const std::string directory = slash == std::string::npos ? "." : hostPath->substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? *hostPath : hostPath->substr(slash + 1);
    if (name.empty() || name.size() > NAME_MAX)
        return WriteResult::CannotCreate;

    // The temporary file sits beside the old one, so that the rename stays
    // on one file system and is atomic; the leading dot keeps it out of
    // sight should the program die before it is renamed or removed. Its
    // name is cut to leave room for the dot and the suffix, so that every
    // file name the host allows can be written.
    const std::string stem = name.substr(0, NAME_MAX - 8);
    std::string temporary = (slash == std::string::npos ? "" : directory) + "." + stem + ".XXXXXX";
    FileDescriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (fd.get() < 0)
        return WriteResult::CannotCreate;

    struct stat old {};
    const mode_t mode =
        ::stat(hostPath->c_str(), &old) == 0 ? (old.st_mode & 07777) : (0666 & ~currentUmask());
    const bool written = ::fchmod(fd.get(), mode) == 0 && writeAll(fd.get(), bytes) &&
                         ::fsync(fd.get()) == 0 && fd.closeChecked() &&
                         ::rename(temporary.c_str(), hostPath->c_str()) == 0;
    if (!written) {
        ::unlink(temporary.c_str());
        return WriteResult::WriteFailed;
    }

    // Flush the directory too, so that the new name survives a crash; the
    // file itself is already safe, so a failure here is not reported.
    FileDescriptor directoryFd(openRetrying(directory.c_str(), O_RDONLY | O_DIRECTORY));
    if (directoryFd.get() >= 0)
        ::fsync(directoryFd.get());
    return WriteResult::Ok;
}
