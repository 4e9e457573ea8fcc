// Files and directories, addressed by program paths (see assigns.h).
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

enum class EntryKind { Missing, File, Directory };

// True when the file can be opened for reading (it is closed again at once).
bool canOpenForReading(std::string_view path);

// A lock succeeds when the path exists, file or directory; examining it
// tells which. Missing covers an unset assign as well.
EntryKind examinePath(std::string_view path);
inline bool lockPath(std::string_view path) {
    return examinePath(path) != EntryKind::Missing;
}

struct DirectoryEntry {
    std::string name; // byte for byte as the host gives it
    bool isDirectory; // symbolic links count as what they point at
    // False for a symbolic link to nothing (or an entry gone by the time it
    // was examined): what a lock of the entry would say, without one each.
    bool exists = true;
};
// Every entry but "." and "..", in the host's order; nothing when the
// directory cannot be opened.
std::optional<std::vector<DirectoryEntry>> listDirectory(std::string_view path);

// The same listing with every name packed end to end in one text: for
// directories of tens of thousands of entries, one buffer in place of a
// text each.
struct DirectoryNames {
    struct Entry {
        std::uint32_t offset; // of the name in bytes
        std::uint16_t size;   // a name has at most NAME_MAX bytes
        bool isDirectory;
        bool exists;
    };
    std::string bytes;
    std::vector<Entry> entries; // in the host's order

    std::string_view name(const Entry& e) const {
        return std::string_view(bytes).substr(e.offset, e.size);
    }
};
std::optional<DirectoryNames> listDirectoryNames(std::string_view path);

// The same listing in batches, read by a thread of its own while the
// caller works on the batches before: for a directory of tens of thousands
// of entries the host's part (about a third of a microsecond an entry)
// and the caller's then overlap. On ext2/3/4 a second thread reads the
// second half of a large directory meanwhile; the batches come in the
// host's order all the same.
class DirectoryReader {
  public:
    DirectoryReader() = default;
    ~DirectoryReader();
    DirectoryReader(const DirectoryReader&) = delete;
    DirectoryReader& operator=(const DirectoryReader&) = delete;

    // Opens the directory and starts reading; false when it cannot be
    // opened. A directory whose size (as the host tells it) is below
    // threadFrom bytes comes in one batch, read by the caller. A thread
    // waits while `ahead` batches of its part are ready and not yet taken;
    // a reader opened long before its batches are wanted lets it read on.
    // One of splitFrom bytes or more, read by threads, is read in two
    // halves at once where the host allows it.
    bool open(std::string_view path, std::size_t batchEntries = 4096,
              std::size_t threadFrom = 256 * 1024, std::size_t ahead = 4,
              std::size_t splitFrom = 256 * 1024);
    // The next batch, in the host's order, or nullptr after the last.
    // Throws std::bad_alloc when memory ran out while reading.
    std::shared_ptr<const DirectoryNames> next();

  private:
    // A stretch of the directory in the host's order, read by one thread:
    // the whole directory, or one of its two halves.
    struct Part {
        void* directory = nullptr;
        // The host's position (telldir) of the part's next entry, and,
        // when the directory is split, where the second part begins.
        std::uint64_t position = 0;
        std::optional<std::uint64_t> end;
        std::thread reader;
        std::deque<std::shared_ptr<const DirectoryNames>> ready;
        bool done = false;
        bool failed = false;
    };
    std::shared_ptr<DirectoryNames> readBatch(Part& part, bool& end);
    bool startReader(Part& part);
    bool openSecondHalf();
    void stopReaders();

    Part parts_[2];
    std::size_t partCount_ = 1;
    std::size_t taking_ = 0; // the part whose batches come next
    std::size_t batchEntries_ = 0;
    std::size_t ahead_ = 0;
    bool threaded_ = false;
    std::mutex lock_;
    std::condition_variable changed_;
    bool stop_ = false;
};

bool makeDirectory(std::string_view path);
// Makes every missing directory of the path, the last one included, with
// the given permissions (less the umask); true when the path then names a
// directory.
bool makeDirectories(std::string_view path, unsigned mode);
bool deleteFile(std::string_view path);

// The whole file, or nothing when it cannot be opened or read, or holds
// more than limit bytes.
std::optional<std::string> readWholeFile(std::string_view path,
                                         std::size_t limit = static_cast<std::size_t>(-1));
// The same file handed over in pieces as it is read, each with the size
// the file had when opened, so that a reader need not hold it whole:
// false when readWholeFile would give nothing, or piece said stop.
bool readFileInPieces(
    std::string_view path, std::size_t limit,
    const std::function<bool(std::string_view piece, std::size_t statedSize)>& piece);

enum class WriteResult { Ok, CannotCreate, WriteFailed };

// Saves replace a regular file only. A symbolic link is followed to its
// final target, which is written where it is; the link stays. The save is
// refused (CannotCreate, nothing touched) when that target exists and is
// no regular file, or is not writable by the user. A file with no write
// permission bit at all counts as write-protected for root too: root's
// bypass of the mode bits is no reason to overwrite a file someone
// protected on purpose.
//
// Replaces the file atomically: a temporary file beside the target,
// written, flushed to disk and renamed over it. On any failure the old
// file stays as it was and the temporary file is removed. When the
// directory refuses a temporary file (permission) but the target exists
// and may be written, the file is written in place instead (emptied,
// written, flushed); a failure then leaves what got written.
// CannotCreate: the file could not be opened for writing (missing or
// protected directory, refused target, unset assign); WriteFailed: it was
// opened but writing, flushing or renaming failed.
WriteResult replaceFileAtomically(std::string_view path, std::string_view bytes);

// A new version of a file, written as it comes and put in place of the
// old one only by commit(). The temporary file is created exclusively
// under a random name (no link followed) beside the final target, with
// the rules of replaceFileAtomically for what may be replaced. Dropping
// an uncommitted replacement removes its temporary file.
//
// Temporary files of this program that a killed run left beside the
// target (older than the start of this run) are removed when the first
// replacement of that file in this run starts.
class FileReplacement {
  public:
    explicit FileReplacement(std::string_view path);
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // False when the temporary file could not be made (the save is then
    // CannotCreate); append and commit fail at once.
    bool isOpen() const { return fd_ >= 0; }
    // Writes the bytes to the temporary file. False once any write has
    // failed; later calls write nothing more.
    bool append(std::string_view bytes);
    // Flushes and renames over the target: Ok, or WriteFailed when
    // anything failed on the way (the temporary file is then removed).
    WriteResult commit();

  private:
    friend WriteResult replaceFileAtomically(std::string_view, std::string_view);

    std::string target_;    // host path of the final target
    std::string temporary_; // host path of the temporary file, empty when none
    int fd_ = -1;
    bool failed_ = false;
    std::size_t written_ = 0;
    // Why the start failed: the directory refused the temporary file
    // though the target exists and may be written.
    bool mayWriteInPlace_ = false;
};
