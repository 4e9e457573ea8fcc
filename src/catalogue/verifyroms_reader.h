// The reader of MAME's audit (mame -verifyroms NAME...), fed its standard
// output as it comes. MAME prints a line for each file that is not right,
// then the set's verdict:
//   pacman      : pacman.6e (4096 bytes) - INCORRECT CHECKSUM:
//   EXPECTED: CRC(c1e6ab10) SHA1(...)
//      FOUND: CRC(c71c0011)
//   pacman      : 82s123.7f (32 bytes) - NOT FOUND (puckman)
//   romset pacman [puckman] is bad
//   romset pong is best available
// A set of which it finds no file at all gets no line there. Its last word
// is "2 romsets found, 1 were OK." (on standard error when one is bad), or
// `romset "NAME" not found!` on standard error when only that was asked;
// the exit status is 0, or 2 when a set is bad or the one asked not found.
// Lines it does not know are passed over; memory stays bounded whatever
// the bytes: a line past auditLineLimit is passed over, a set keeps at
// most auditFileLimit files (auditFilesKeptLimit in all), and only the
// sets asked are kept.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "catalogue/set_audit.h"

inline constexpr std::size_t auditLineLimit = 4096;
// Files kept of all the sets together: past it, files are only counted.
inline constexpr std::size_t auditFilesKeptLimit = 500000;

class VerifyRomsReader {
  public:
    // asked(name): whether a set of that name was asked for; lines of any
    // other are passed over.
    explicit VerifyRomsReader(std::function<bool(std::string_view)> asked);

    // Standard output, and standard error (which has only MAME's last word).
    void feed(std::string_view bytes);
    void feedMessages(std::string_view bytes);
    // No more bytes: a last line without its line feed is read.
    void finish();

    // Sets told so far (their verdict read): the progress.
    std::size_t setsTold() const { return told_.size(); }
    // The set told last ("" before any): MAME goes through the sets in its
    // listing's order, so it tells how far the audit has come.
    std::string_view lastTold() const {
        return told_.empty() ? std::string_view{} : std::string_view{told_.back().name};
    }
    // False once a set was told twice, which MAME never does for names
    // asked once: the bytes are not its audit.
    bool consistent() const { return consistent_; }
    // MAME's last word was read, and it agrees with the sets told: the
    // count it found is the count of verdicts (of any set), or the one set
    // asked was not found.
    bool endedAsMameEnds() const;
    // The sets told, in the order told.
    std::vector<SetAudit> take();

    // A stream's bytes as lines, each cut at auditLineLimit.
    struct Lines {
        std::string partial;
        bool cut = false; // the line being read went past the limit
        template <typename Fn> void feed(std::string_view bytes, Fn&& line);
        template <typename Fn> void finish(Fn&& line);
    };

  private:
    void line(std::string_view text);
    bool lastWord(std::string_view text);
    void fileLine(std::string_view set, std::string_view rest);
    void verdict(std::string_view rest);

    std::function<bool(std::string_view)> asked_;
    Lines output_;
    Lines messages_;
    // From MAME's last word: the count of sets found, or the one not found.
    std::optional<std::size_t> found_;
    bool oneNotFound_ = false;
    std::size_t verdicts_ = 0; // of every set, asked or not
    std::size_t filesKept_ = 0;
    bool consistent_ = true;
    // Files read of sets whose verdict is still to come.
    std::unordered_map<std::string, SetAudit> pending_;
    std::vector<SetAudit> told_;
    std::unordered_map<std::string, std::size_t> toldAt_;
};

// The file line's parts: "pacman.6e (4096 bytes) - INCORRECT CHECKSUM:" as
// the file, its problem and where MAME looked for it; false when the text
// is no file line.
bool readAuditFile(std::string_view rest, AuditFile& file);
