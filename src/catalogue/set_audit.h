// What MAME's own audit (mame -verifyroms) says of the sets on disk: for
// each, whether MAME will start it, and the files that stop it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/game_list.h"

// "romset pacman is good" and "is best available" (no good dump is known
// of some file, or the set has no files at all) both start; "is bad" does
// not, nor does a set of which MAME found no file at all.
enum class AuditStatus : std::uint8_t { Good, BestAvailable, Bad, NotFound };

// What is wrong with one file: "NOT FOUND" (Missing), "INCORRECT
// CHECKSUM", "INCORRECT LENGTH", and what else MAME says of a file it
// still accepts ("NEEDS REDUMP", "NOT FOUND BUT OPTIONAL").
enum class FileProblem : std::uint8_t { Missing, WrongChecksum, WrongLength, Other };

struct AuditFile {
    FileProblem problem = FileProblem::Other;
    std::string name; // "pacman.6e"
    // The parent or BIOS set MAME looked in, for a file the set shares
    // with it ("NOT FOUND (puckman)"); empty for the set's own.
    std::string from;
    std::string said; // MAME's words after the file, cut at auditTextLimit
};

// Bounds on what a set keeps, whatever MAME prints: texts cut, files past
// the limit counted but not kept.
inline constexpr std::size_t auditTextLimit = 256;
inline constexpr std::size_t auditFileLimit = 1024;

// A set's files, kept out of its record: most sets have none (a set MAME
// found no file of, or a good one), and an empty list is then one pointer
// where a vector took three. Copied whole, as a vector is.
class AuditFiles {
  public:
    AuditFiles() = default;
    AuditFiles(std::initializer_list<AuditFile> files) {
        if (files.size() != 0)
            files_ = std::make_unique<std::vector<AuditFile>>(files);
    }
    AuditFiles(const AuditFiles& other) : files_(copyOf(other)) {}
    AuditFiles(AuditFiles&&) noexcept = default;
    AuditFiles& operator=(const AuditFiles& other) {
        if (this != &other)
            files_ = copyOf(other);
        return *this;
    }
    AuditFiles& operator=(AuditFiles&&) noexcept = default;
    ~AuditFiles() = default;

    std::size_t size() const { return files_ ? files_->size() : 0; }
    bool empty() const { return size() == 0; }
    void push_back(AuditFile file) {
        if (!files_)
            files_ = std::make_unique<std::vector<AuditFile>>();
        files_->push_back(std::move(file));
    }
    AuditFile& operator[](std::size_t i) { return (*files_)[i]; }
    const AuditFile& operator[](std::size_t i) const { return (*files_)[i]; }
    AuditFile& back() { return files_->back(); }
    const AuditFile& back() const { return files_->back(); }
    AuditFile* begin() { return files_ ? files_->data() : nullptr; }
    AuditFile* end() { return begin() + size(); }
    const AuditFile* begin() const { return files_ ? files_->data() : nullptr; }
    const AuditFile* end() const { return begin() + size(); }

  private:
    static std::unique_ptr<std::vector<AuditFile>> copyOf(const AuditFiles& other) {
        if (!other.files_)
            return nullptr;
        return std::make_unique<std::vector<AuditFile>>(*other.files_);
    }
    std::unique_ptr<std::vector<AuditFile>> files_;
};

struct SetAudit {
    std::string name; // MAME's set name
    AuditStatus status = AuditStatus::NotFound;
    std::uint32_t missing = 0; // files of each problem, all of them
    std::uint32_t wrong = 0;   // checksum or length
    std::uint32_t other = 0;
    AuditFiles files; // the first auditFileLimit of them
    // The identity of the files it was checked with (setFilesKey).
    std::uint64_t filesKey = 0;

    bool starts() const {
        return status == AuditStatus::Good || status == AuditStatus::BestAvailable;
    }
};

// A whole audit, shared with the job that made it and never changed once
// handed over.
struct AuditTable {
    std::vector<SetAudit> sets;
};

// The audit of the sets on disk: for each entry of romSets (by its
// position) its set's result.
struct GameAudit {
    std::shared_ptr<const AuditTable> table;
    std::vector<std::uint32_t> ofEntry;

    // The audit of a game of romSets, or nullptr while none is known.
    const SetAudit* of(const GameEntry* entry) const {
        if (entry == nullptr || entry->position >= ofEntry.size() ||
            ofEntry[entry->position] == UINT32_MAX)
            return nullptr;
        return &table->sets[ofEntry[entry->position]];
    }
};

// Takes the table in place of the one before, and finds each entry's set
// by its set name (compareText).
void attachAudit(GameAudit& audit, std::shared_ptr<const AuditTable> table,
                 const GameList& romSets);

// What is wrong, for the line under the list: "9 files missing, 1 wrong",
// "1 file wrong", "no files found"; empty for a set that starts.
std::string auditLine(const SetAudit& set);
// Every file kept, one a line: "pacman.6f: missing", "82s123.7f: missing
// (looked for in puckman)", "pacman.6e: wrong checksum"; with the count
// of those not kept after them.
std::string auditDetails(const SetAudit& set);
