// Files and directories by program path, on POSIX calls.
#include "host/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <new>
#include <set>

#include "host/assigns.h"
#include "host/thread_start.h"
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

// Writes everything. `alreadyWritten` counts the bytes this file got
// before, so that the test fault budget applies to the file as a whole.
bool writeAll(int fd, std::string_view bytes, std::size_t alreadyWritten = 0) {
    std::size_t budget = bytes.size();
    if (writeFaultBudget)
        budget = *writeFaultBudget - std::min(*writeFaultBudget, alreadyWritten);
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

// The umask, read once before main while the program has one thread.
// There is no call that only reads it: it is set and set back, and a file
// another thread made in between would get the mode it asked for, 0666
// as often as not. Nothing in the program changes it later.
const mode_t startUmask = [] {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}();

// When this run started: temporary files older than that are leftovers
// of a run that was killed, never a save in progress of this one.
const struct timespec runStart = [] {
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now;
}();

std::string directoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}
std::string nameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The path with every symbolic link at its end followed, relative links
// taken from the link's own directory. The result need not exist (a link
// to nothing gives the path it names). Nothing for a loop of links or a
// path that cannot be examined.
std::optional<std::string> finalTarget(std::string path) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0)
            return errno == ENOENT ? std::optional<std::string>(path) : std::nullopt;
        if (!S_ISLNK(info.st_mode))
            return path;
        std::string link(PATH_MAX, '\0');
        const ssize_t length = ::readlink(path.c_str(), link.data(), link.size());
        if (length <= 0 || static_cast<std::size_t>(length) >= link.size())
            return std::nullopt;
        link.resize(static_cast<std::size_t>(length));
        path = link.front() == '/' ? link : directoryOf(path) + link;
    }
    return std::nullopt;
}

// The temporary files of a file are named "." + stem + "." + six letters
// or digits (mkostemp's pattern); the stem is the file's name cut to leave
// room for the dot and the suffix, so that every name the host allows can
// be saved.
std::string temporaryStem(const std::string& name) {
    return "." + name.substr(0, NAME_MAX - 8) + ".";
}

bool isTemporaryOf(std::string_view entry, const std::string& stem) {
    if (entry.size() != stem.size() + 6 || entry.substr(0, stem.size()) != stem)
        return false;
    for (const char c : entry.substr(stem.size()))
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    return true;
}

// File times come from a coarser clock than clock_gettime, so a file made
// just after the start may carry an earlier time; a second's margin keeps
// such a file.
bool olderThanRunStart(const struct stat& info) {
    return info.st_mtim.tv_sec < runStart.tv_sec - 1;
}

// Removes what killed runs left of the file's temporary files. Once per
// file and run is enough: no leftover older than this run can appear
// later, and a large directory is not read again at every save.
void removeStaleTemporaries(const std::string& directory, const std::string& stem) {
    static std::set<std::string> cleaned;
    if (!cleaned.insert(directory + stem).second)
        return;
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(
        ::opendir(directory.empty() ? "." : directory.c_str()), ::closedir);
    if (!listing)
        return;
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(listing.get())) {
        if (!isTemporaryOf(entry->d_name, stem))
            continue;
        // Only regular files: a link planted under such a name is left
        // alone, and so is whatever it points at.
        struct stat info {};
        const std::string path = directory + entry->d_name;
        if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && olderThanRunStart(info))
            stale.push_back(path);
    }
    for (const std::string& path : stale)
        ::unlink(path.c_str());
}

bool mayBeWritten(const std::string& path, const struct stat& info) {
    return (info.st_mode & 0222) != 0 && ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

// The in-place save of a file whose directory takes no new file: emptied,
// written and flushed, as the old writers did. This write can tear: a kill
// (or a full disk) between the emptying and the flush leaves the file cut
// short, and so the categories of "MAME:romlists" in such a directory (8 of
// 60 kills in a trial). It is kept because refusing the save there would
// lose every change instead; the atomic replacement is the rule everywhere
// a new file can be made.
WriteResult writeInPlace(const std::string& target, std::string_view bytes) {
    FileDescriptor fd(openRetrying(target.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK));
    struct stat info {};
    if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return WriteResult::CannotCreate;
    const bool written = ::ftruncate(fd.get(), 0) == 0 && writeAll(fd.get(), bytes) &&
                         ::fsync(fd.get()) == 0 && fd.closeChecked();
    return written ? WriteResult::Ok : WriteResult::WriteFailed;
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

namespace {

// Reads entries of the open directory into the listing until it holds
// `most` of them (0: no limit) or the directory ends; true at its end. With
// an end position given, the directory ends for it at the first entry at
// or past that position; *position follows the entries read.
bool readEntries(DIR* directory, DirectoryNames& listing, std::size_t most,
                 std::uint64_t* position = nullptr, std::optional<std::uint64_t> end = {}) {
    errno = 0;
    while (most == 0 || listing.entries.size() < most) {
        if (end && *position >= *end)
            return true;
        const dirent* entry = ::readdir(directory);
        if (entry == nullptr)
            return true;
        // An entry's d_off is the position of the entry after it.
        if (position)
            *position = static_cast<std::uint64_t>(entry->d_off);
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        bool isDirectory = entry->d_type == DT_DIR;
        bool exists = true;
        if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
            struct stat info {};
            exists = ::fstatat(::dirfd(directory), entry->d_name, &info, 0) == 0;
            isDirectory = exists && S_ISDIR(info.st_mode);
        }
        // Eight bytes an entry: the names of a directory beyond 4 GB would
        // not fit, and would not fit in memory either.
        if (listing.bytes.size() + name.size() > UINT32_MAX || name.size() > UINT16_MAX)
            throw std::bad_alloc();
        listing.entries.push_back({static_cast<std::uint32_t>(listing.bytes.size()),
                                   static_cast<std::uint16_t>(name.size()), isDirectory, exists});
        listing.bytes.append(name);
    }
    return false;
}

// An ext2/3/4 directory of more than a block is indexed by a hash of the
// names, and a 64-bit program's positions in it (telldir, d_off, lseek) are
// that hash, the major half in the upper 32 bits shifted right by one: the
// entries come in ascending hash order, and a read started at a position
// gives exactly the entries from that hash on. The middle of the hash
// range splits such a directory into two halves that two threads can read
// at once. A directory without the index has positions that are byte
// offsets, and takes no seek this far.
constexpr std::uint64_t ext4HashMiddle = std::uint64_t{0x80000000u >> 1} << 32;

} // namespace

std::optional<DirectoryNames> listDirectoryNames(std::string_view path) {
    const std::optional<std::string> hostPath = resolvePath(path);
    if (!hostPath)
        return std::nullopt;
    DIR* directory = ::opendir(hostPath->c_str());
    if (directory == nullptr)
        return std::nullopt;
    DirectoryNames listing;
    try {
        readEntries(directory, listing, 0);
    } catch (...) {
        ::closedir(directory);
        throw;
    }
    ::closedir(directory);
    return listing;
}

void DirectoryReader::stopReaders() {
    {
        const std::lock_guard<std::mutex> hold(lock_);
        stop_ = true;
    }
    changed_.notify_all();
    for (Part& part : parts_)
        if (part.reader.joinable())
            part.reader.join();
}

DirectoryReader::~DirectoryReader() {
    stopReaders();
    for (Part& part : parts_)
        if (part.directory != nullptr)
            ::closedir(static_cast<DIR*>(part.directory));
}

bool DirectoryReader::open(std::string_view path, std::size_t batchEntries, std::size_t threadFrom,
                           std::size_t ahead, std::size_t splitFrom) {
    const std::optional<std::string> hostPath = resolvePath(path);
    if (!hostPath)
        return false;
    DIR* directory = ::opendir(hostPath->c_str());
    if (directory == nullptr)
        return false;
    Part& first = parts_[0];
    first.directory = directory;
    batchEntries_ = batchEntries;
    ahead_ = ahead < 1 ? 1 : ahead;
    // A small directory is read at once by the caller: a thread would cost
    // more than it saves (on a loaded machine, a wait for a processor at
    // each hand-over). The size the host gives a directory grows with its
    // entries on the common file systems.
    struct stat info {};
    if (::fstat(::dirfd(directory), &info) != 0 || info.st_size < static_cast<off_t>(threadFrom)) {
        batchEntries_ = 0;
        return true;
    }
    // The threads fill batches while the caller works on the ones before.
    // Without a thread the caller reads each batch itself when it asks for
    // it, as it does when the system gives no thread. The second half's
    // thread starts first: should the first half's not start, the caller
    // reads the whole directory from the first part alone.
    if (info.st_size >= static_cast<off_t>(splitFrom) && openSecondHalf()) {
        Part& second = parts_[1];
        // Where the second half starts, taken before its thread moves it on.
        const std::uint64_t middle = second.position;
        if (startReader(second)) {
            first.end = middle;
            partCount_ = 2;
        } else {
            ::closedir(static_cast<DIR*>(second.directory));
            second.directory = nullptr;
        }
    }
    if (!startReader(first)) {
        if (partCount_ == 2) {
            stopReaders();
            stop_ = false;
            ::closedir(static_cast<DIR*>(parts_[1].directory));
            parts_[1] = Part{};
            partCount_ = 1;
            first.end.reset();
        }
        return true;
    }
    threaded_ = true;
    return true;
}

bool DirectoryReader::openSecondHalf() {
    if (sizeof(off_t) < 8 || sizeof(long) < 8)
        return false; // the 32-bit positions hold only the hash's major half, and differently
    DIR* first = static_cast<DIR*>(parts_[0].directory);
    struct statfs system {};
    if (::fstatfs(::dirfd(first), &system) != 0 || system.f_type != EXT4_SUPER_MAGIC)
        return false;
    const int fd = ::openat(::dirfd(first), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const auto middle = static_cast<off_t>(ext4HashMiddle);
    DIR* second = ::lseek(fd, middle, SEEK_SET) == middle ? ::fdopendir(fd) : nullptr;
    if (second == nullptr) {
        ::close(fd);
        return false;
    }
    parts_[1].directory = second;
    parts_[1].position = ext4HashMiddle;
    return true;
}

bool DirectoryReader::startReader(Part& part) {
    // Each part stays at most `ahead` batches ahead of the caller.
    return startThread([this, &part] {
        part.reader = std::thread([this, &part] {
            bool end = false;
            while (!end) {
                std::shared_ptr<DirectoryNames> batch;
                try {
                    batch = readBatch(part, end);
                } catch (const std::bad_alloc&) {
                    end = true;
                }
                std::unique_lock<std::mutex> hold(lock_);
                changed_.wait(hold, [&] { return stop_ || part.ready.size() < ahead_; });
                if (stop_)
                    return;
                if (batch)
                    part.ready.push_back(std::move(batch));
                else
                    part.failed = true;
                part.done = end;
                changed_.notify_all();
            }
        });
    });
}

std::shared_ptr<DirectoryNames> DirectoryReader::readBatch(Part& part, bool& end) {
    auto batch = std::make_shared<DirectoryNames>();
    // Room for a batch of typical names at once, so that the buffers do
    // not grow (and leave their smaller copies behind in the thread's heap).
    if (batchEntries_ > 0) {
        batch->entries.reserve(batchEntries_);
        batch->bytes.reserve(batchEntries_ * 24);
    }
    end = readEntries(static_cast<DIR*>(part.directory), *batch, batchEntries_, &part.position,
                      part.end);
    return batch;
}

std::shared_ptr<const DirectoryNames> DirectoryReader::next() {
    if (!threaded_) {
        Part& whole = parts_[0];
        if (whole.directory == nullptr || whole.done)
            return nullptr;
        bool end = false;
        std::shared_ptr<DirectoryNames> batch = readBatch(whole, end);
        whole.done = end;
        return batch;
    }
    std::unique_lock<std::mutex> hold(lock_);
    for (;;) {
        Part& part = parts_[taking_];
        changed_.wait(hold, [&part] { return !part.ready.empty() || part.done; });
        if (!part.ready.empty()) {
            std::shared_ptr<const DirectoryNames> batch = std::move(part.ready.front());
            part.ready.pop_front();
            changed_.notify_all();
            return batch;
        }
        if (part.failed)
            throw std::bad_alloc();
        if (taking_ + 1 == partCount_)
            return nullptr;
        ++taking_;
    }
}

std::optional<std::vector<DirectoryEntry>> listDirectory(std::string_view path) {
    const std::optional<DirectoryNames> listing = listDirectoryNames(path);
    if (!listing)
        return std::nullopt;
    std::vector<DirectoryEntry> entries;
    entries.reserve(listing->entries.size());
    for (const DirectoryNames::Entry& e : listing->entries)
        entries.push_back({std::string(listing->name(e)), e.isDirectory, e.exists});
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

std::optional<std::string> readWholeFile(std::string_view path, std::size_t limit) {
    std::string bytes;
    if (!readFileInPieces(path, limit, [&bytes](std::string_view piece, std::size_t statedSize) {
            if (bytes.empty())
                bytes.reserve(statedSize);
            bytes.append(piece);
            return true;
        }))
        return std::nullopt;
    return bytes;
}

bool readFileInPieces(
    std::string_view path, std::size_t limit,
    const std::function<bool(std::string_view piece, std::size_t statedSize)>& piece) {
    const std::optional<std::string> hostPath = resolvePath(path);
    if (!hostPath)
        return false;
    // Non-blocking, so that a FIFO does not wait for a writer; it is then
    // refused like everything else that is no regular file (a directory,
    // a device that may never end).
    FileDescriptor fd(openRetrying(hostPath->c_str(), O_RDONLY | O_NONBLOCK));
    if (fd.get() < 0)
        return false;

    struct stat info {};
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    if (static_cast<std::uintmax_t>(info.st_size) > limit)
        return false;
    const auto statedSize = static_cast<std::size_t>(info.st_size);
    // The size is only a hint: a file that grows while it is read, or a
    // /proc file that claims size 0, is read to its end all the same.
    char buffer[65536];
    std::size_t read = 0;
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (got == 0)
            return true;
        if (static_cast<std::size_t>(got) > limit - read)
            return false; // grown past the limit while read
        read += static_cast<std::size_t>(got);
        if (!piece(std::string_view(buffer, static_cast<std::size_t>(got)), statedSize))
            return false;
    }
}

FileReplacement::FileReplacement(std::string_view path) {
    const std::optional<std::string> hostPath = resolvePath(path);
    if (!hostPath || hostPath->empty())
        return;
    std::optional<std::string> target = finalTarget(*hostPath);
    if (!target)
        return;
    target_ = std::move(*target);
    const std::string directory = directoryOf(target_);
    const std::string name = nameOf(target_);
    if (name.empty() || name.size() > NAME_MAX)
        return;

    struct stat old {};
    const bool exists = ::stat(target_.c_str(), &old) == 0;
    if (!exists && errno != ENOENT)
        return;
    if (exists && (!S_ISREG(old.st_mode) || !mayBeWritten(target_, old)))
        return;

    const std::string stem = temporaryStem(name);
    removeStaleTemporaries(directory, stem);

    // The leading dot keeps the temporary file out of sight should the
    // program die before it is renamed or removed; beside the target, the
    // rename stays on one file system and is atomic. mkostemp creates it
    // with O_EXCL, so a link planted under the name is never followed.
    std::string temporary = directory + stem + "XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        mayWriteInPlace_ = exists && (errno == EACCES || errno == EPERM);
        return;
    }
    fd_ = fd;
    temporary_ = std::move(temporary);
    const mode_t mode = exists ? (old.st_mode & 07777) : (0666 & ~startUmask);
    failed_ = ::fchmod(fd_, mode) != 0;
}

FileReplacement::~FileReplacement() {
    if (fd_ >= 0)
        ::close(fd_);
    if (!temporary_.empty())
        ::unlink(temporary_.c_str());
}

bool FileReplacement::append(std::string_view bytes) {
    if (fd_ < 0 || failed_)
        return false;
    failed_ = !writeAll(fd_, bytes, written_);
    written_ += bytes.size();
    return !failed_;
}

WriteResult FileReplacement::commit() {
    if (fd_ < 0)
        return WriteResult::CannotCreate;
    const int fd = fd_;
    fd_ = -1;
    // The close is checked: on some file systems a failed write only
    // shows up there.
    const bool flushed = !failed_ && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!flushed || !closed || ::rename(temporary_.c_str(), target_.c_str()) != 0)
        return WriteResult::WriteFailed; // the destructor removes the file
    temporary_.clear();

    // Flush the directory too, so that the new name survives a crash; the
    // file itself is already safe, so a failure here is not reported.
    const std::string directory = directoryOf(target_);
    FileDescriptor directoryFd(
        openRetrying(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY));
    if (directoryFd.get() >= 0)
        ::fsync(directoryFd.get());
    return WriteResult::Ok;
}

WriteResult replaceFileAtomically(std::string_view path, std::string_view bytes) {
    FileReplacement replacement(path);
    if (!replacement.isOpen())
        return replacement.mayWriteInPlace_ ? writeInPlace(replacement.target_, bytes)
                                            : WriteResult::CannotCreate;
    if (!replacement.append(bytes))
        return WriteResult::WriteFailed;
    return replacement.commit();
}
