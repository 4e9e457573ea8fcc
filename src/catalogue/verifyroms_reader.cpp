// MAME's audit read line by line.
#include "catalogue/verifyroms_reader.h"

namespace {

// Copies the text out, since the views passed around here point into a line buffer that is cleared
// after each line. The limit counts bytes.
std::string cut(std::string_view text) {
    return std::string(text.substr(0, auditTextLimit));
}

bool startsWith(std::string_view text, std::string_view start) {
    return text.substr(0, start.size()) == start;
}

bool isDigits(std::string_view text) {
    if (text.empty())
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

void count(SetAudit& set, FileProblem problem) {
    switch (problem) {
    case FileProblem::Missing:
        ++set.missing;
        break;
    case FileProblem::WrongChecksum:
    case FileProblem::WrongLength:
        ++set.wrong;
        break;
    case FileProblem::Other:
        ++set.other;
        break;
    }
}

} // namespace

// Writes to file only once both name and status are found, so a false return leaves it as it was.
bool readAuditFile(std::string_view rest, AuditFile& file) {
    // The file's name may hold " - " or " (": the size, when there is
    // one, ends it; without (a disk), the first " - " does.
    std::string_view name;
    std::string_view status;
    const std::size_t bytes = rest.find(" bytes) - ");
    // In "pacman.6e (4096 bytes) - INCORRECT CHECKSUM:" bytes is 15 and open is 9, so the digits
    // checked are the 4 characters from 11, and the status starts at 25. Searching backwards from
    // the size passes over an earlier " (" in the name.
    const std::size_t open = bytes == std::string_view::npos ? bytes : rest.rfind(" (", bytes);
    if (open != std::string_view::npos && isDigits(rest.substr(open + 2, bytes - open - 2))) {
        name = rest.substr(0, open);
        status = rest.substr(bytes + 10);
    } else {
        const std::size_t dash = rest.find(" - ");
        if (dash == std::string_view::npos)
            return false;
        name = rest.substr(0, dash);
        status = rest.substr(dash + 3);
    }
    if (name.empty() || status.empty())
        return false;
    file.name = cut(name);
    file.from.clear();
    if (!status.empty() && status.back() == ':')
        status.remove_suffix(1);
    file.said = cut(status);
    // These two also begin with "NOT FOUND", so they must be tested before it, or an optional file
    // or one with no good dump would count as missing.
    if (startsWith(status, "NOT FOUND BUT OPTIONAL") ||
        startsWith(status, "NOT FOUND - NO GOOD DUMP KNOWN")) {
        file.problem = FileProblem::Other;
    } else if (startsWith(status, "NOT FOUND")) {
        file.problem = FileProblem::Missing;
        // After the 9 characters of "NOT FOUND", " (puckman)" is 10 long; dropping 2 in front and
        // 1 behind leaves the 7 of "puckman".
        std::string_view after = status.substr(9);
        if (startsWith(after, " (") && after.back() == ')')
            file.from = cut(after.substr(2, after.size() - 3));
    } else if (startsWith(status, "INCORRECT CHECKSUM")) {
        file.problem = FileProblem::WrongChecksum;
    } else if (startsWith(status, "INCORRECT LENGTH")) {
        file.problem = FileProblem::WrongLength;
    } else {
        file.problem = FileProblem::Other;
    }
    return true;
}

VerifyRomsReader::VerifyRomsReader(std::function<bool(std::string_view)> asked)
    : asked_(std::move(asked)) {}

template <typename Fn> void VerifyRomsReader::Lines::feed(std::string_view bytes, Fn&& line) {
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        const std::string_view piece = bytes.substr(0, end);
        if (!cut) {
            // partial never grows past auditLineLimit, so this subtraction cannot wrap below zero.
            // Once cut is set, the pieces up to the next line feed are dropped.
            if (piece.size() > auditLineLimit - partial.size())
                cut = true;
            else
                partial.append(piece);
        }
        // No line feed yet: what was gathered stays in partial, and the next call goes on from
        // there.
        if (end == std::string_view::npos)
            return;
        // A line past the limit is no line of MAME's: passed over whole.
        if (!cut)
            line(std::string_view(partial));
        // Cleared only after the callback returns, so the view handed to it is good for the length
        // of that call and no longer.
        partial.clear();
        cut = false;
        bytes.remove_prefix(end + 1);
    }
}

template <typename Fn> void VerifyRomsReader::Lines::finish(Fn&& line) {
    if (!cut && !partial.empty())
        line(std::string_view(partial));
    partial.clear();
    cut = false;
}

void VerifyRomsReader::feed(std::string_view bytes) {
    output_.feed(bytes, [this](std::string_view text) { line(text); });
}

// Standard error has its own Lines, so half a line from one stream is never joined to a piece of
// the other. Only the last word is looked for here; verdicts and file lines count on standard
// output alone.
void VerifyRomsReader::feedMessages(std::string_view bytes) {
    messages_.feed(bytes, [this](std::string_view text) { lastWord(text); });
}

void VerifyRomsReader::finish() {
    output_.finish([this](std::string_view text) { line(text); });
    messages_.finish([this](std::string_view text) { lastWord(text); });
}

// A count of sets found decides by itself when one was read: "2 romsets found" needs exactly two
// verdicts. The not-found message matters only without a count, and then no verdict may have come.
bool VerifyRomsReader::endedAsMameEnds() const {
    if (found_)
        return *found_ == verdicts_;
    return oneNotFound_ && verdicts_ == 0;
}

// "2 romsets found, 1 were OK." or `romset "pacman" not found!`.
bool VerifyRomsReader::lastWord(std::string_view text) {
    if (!text.empty() && text.back() == '\r')
        text.remove_suffix(1);
    // The fixed parts take 8 and 12 characters, so a length above 20 means the quoted name is not
    // empty.
    if (startsWith(text, "romset \"") && text.size() > 20 && text.ends_with("\" not found!")) {
        oneNotFound_ = true;
        return true;
    }
    const std::size_t space = text.find(' ');
    if (space == std::string_view::npos || !isDigits(text.substr(0, space)))
        return false;
    const std::string_view rest = text.substr(space);
    if (!startsWith(rest, " romsets found, ") || !rest.ends_with(" were OK."))
        return false;
    std::size_t n = 0;
    for (char c : text.substr(0, space))
        n = n * 10 + static_cast<std::size_t>(c - '0');
    found_ = n;
    return true;
}

void VerifyRomsReader::line(std::string_view text) {
    if (!text.empty() && text.back() == '\r')
        text.remove_suffix(1);
    // Comes before the verdict test, because the not-found message also starts with "romset ".
    if (lastWord(text))
        return;
    if (startsWith(text, "romset ")) {
        verdict(text.substr(7));
        return;
    }
    // "NAME<spaces>: the rest", the name padded to twelve.
    const std::size_t nameEnd = text.find_first_of(" :");
    // A line that starts with a space, such as the indented "FOUND:" under a bad checksum, has no
    // name and ends here.
    if (nameEnd == 0 || nameEnd == std::string_view::npos)
        return;
    const std::size_t colon = text.find_first_not_of(' ', nameEnd);
    if (colon == std::string_view::npos || text.substr(colon, 2) != ": ")
        return;
    // "EXPECTED: CRC(...)" gets this far with EXPECTED as its set; fileLine drops it, as a name
    // not asked for or for want of a " - ".
    fileLine(text.substr(0, nameEnd), text.substr(colon + 2));
}

void VerifyRomsReader::fileLine(std::string_view set, std::string_view rest) {
    if (!asked_(set))
        return;
    AuditFile file;
    if (!readAuditFile(rest, file))
        return;
    // The entry is made by the set's first readable file line and waits in pending_ until
    // verdict() takes it.
    auto [at, made] = pending_.try_emplace(std::string(set));
    SetAudit& audit = at->second;
    if (made)
        audit.name = set;
    // Counted before the limits are looked at, so the totals stay right when the file itself is
    // not kept.
    count(audit, file.problem);
    if (audit.files.size() < auditFileLimit && filesKept_ < auditFilesKeptLimit) {
        audit.files.push_back(std::move(file));
        ++filesKept_;
    }
}

void VerifyRomsReader::verdict(std::string_view rest) {
    // "pacman [puckman] is bad", "pong is best available"; the quoted
    // `"pacman" not found!` comes on standard error, and is told here by
    // the set's silence.
    const std::size_t space = rest.find(' ');
    if (space == 0 || space == std::string_view::npos)
        return;
    const std::string_view name = rest.substr(0, space);
    std::string_view after = rest.substr(space);
    if (startsWith(after, " [")) {
        const std::size_t close = after.find("] ");
        if (close == std::string_view::npos)
            return;
        // The space after the bracket stays, so " [puckman] is bad" becomes " is bad" and matches
        // the same texts as a set without a parent.
        after.remove_prefix(close + 1);
    }
    AuditStatus status;
    if (after == " is good")
        status = AuditStatus::Good;
    else if (after == " is best available")
        status = AuditStatus::BestAvailable;
    else if (after == " is bad")
        status = AuditStatus::Bad;
    else
        return;
    // Counted before asking whether the set is wanted and before the check for a repeat, since
    // endedAsMameEnds() compares it with MAME's count of all sets found.
    ++verdicts_;
    if (!asked_(name))
        return;
    if (toldAt_.count(std::string(name)) != 0) {
        consistent_ = false;
        return;
    }
    SetAudit audit;
    // A set with no file lines has nothing pending and is told with an empty file list.
    if (const auto at = pending_.find(std::string(name)); at != pending_.end()) {
        audit = std::move(at->second);
        pending_.erase(at);
    }
    audit.name = name;
    audit.status = status;
    // Must come before the push: told_.size() is still this set's index, and audit.name has not
    // been moved away.
    toldAt_.emplace(audit.name, told_.size());
    told_.push_back(std::move(audit));
}

// Empties the sets told and drops those still without a verdict. The verdict count and the last
// word stay, so endedAsMameEnds() can still be asked afterwards.
std::vector<SetAudit> VerifyRomsReader::take() {
    toldAt_.clear();
    pending_.clear();
    return std::move(told_);
}
