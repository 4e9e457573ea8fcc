// What tells one state of a set's files on MAME's rompath from the next
// without reading them: the path, size and modification time of each
// entry MAME would open for it (NAME.zip, NAME.7z, the directory NAME and
// the files in it), in each folder of the rompath, folded into one number.
// A set's audit is kept while the number of its files and of its parent's
// and BIOS's files stays the same.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class RomFolders {
  public:
    // The rompath's folders (host paths), each opened once; one that
    // cannot be opened holds nothing.
    explicit RomFolders(const std::vector<std::string>& folders);
    ~RomFolders();
    RomFolders(const RomFolders&) = delete;
    RomFolders& operator=(const RomFolders&) = delete;

    // The number of one name's entries in every folder; 0 when there are
    // none, the same while none changes.
    std::uint64_t keyOf(std::string_view name) const;

  private:
    std::vector<int> fds_;
    std::vector<std::string> paths_;
};

// Several names' keys folded into one, in order: a set, its parent, its
// BIOS.
std::uint64_t combineFilesKeys(const std::vector<std::uint64_t>& keys);
