// The remembered state: its line format, where it lives, reading and
// writing it.
#include "settings/state_file.h"

#include "catalogue/fact_filter.h"

#include <charconv>
#include <vector>

#include "host/files.h"
#include "host/user_directories.h"

namespace {

// Turns the remembered state into short lines of text and back, and keeps that text in a file.
// formatState and parseState work on bytes alone; readStateFile and writeStateFile put the disk
// around them. The two directions share this header and the word table of the Show marks, and
// repeat the keywords, so a change to one side needs the same change on the other.
constexpr std::string_view header = "joylark state 1";

// Bounds that no screen reaches: anything beyond is damage, not a place.
constexpr int maxCoordinate = 1 << 20;
constexpr int maxSize = 1 << 16;

// The whole text must be the number: "12x", " 5", "+5" and empty text are refused, as is a number
// too large for int. On false, value keeps what it held.
bool parseNumber(std::string_view text, int low, int high, int& value) {
    int parsed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (error != std::errc() || end != text.data() + text.size() || parsed < low || parsed > high)
        return false;
    value = parsed;
    return true;
}

// Empty parts are kept, so a doubled or trailing space raises the count and parseWindow refuses
// the line. The parts are views into text and must not outlive it.
std::vector<std::string_view> splitSpaces(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t space = text.find(' ', start);
        const std::size_t end = space == std::string_view::npos ? text.size() : space;
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// Coordinates may be negative, but a width or height of 0 is refused. On false, place may be
// partly filled, so the caller must drop it.
bool parseWindow(std::string_view value, WindowPlace& place) {
    const std::vector<std::string_view> parts = splitSpaces(value);
    return parts.size() == 4 && parseNumber(parts[0], -maxCoordinate, maxCoordinate, place.x) &&
           parseNumber(parts[1], -maxCoordinate, maxCoordinate, place.y) &&
           parseNumber(parts[2], 1, maxSize, place.width) &&
           parseNumber(parts[3], 1, maxSize, place.height);
}

// The rest of a line stays byte for byte, save the line breaks, which
// would end it early.
void appendLine(std::string& out, std::string_view keyword, std::string_view value) {
    out += keyword;
    out += ' ';
    for (const char c : value)
        out += (c == '\n' || c == '\r') ? ' ' : c;
    out += '\n';
}

} // namespace

std::string formatState(const RememberedState& state) {
    std::string out(header);
    out += '\n';
    if (state.window) {
        const WindowPlace& w = *state.window;
        appendLine(out, "window",
                   std::to_string(w.x) + ' ' + std::to_string(w.y) + ' ' + std::to_string(w.width) +
                       ' ' + std::to_string(w.height));
    }
    appendLine(out, "view", std::to_string(state.view));
    if (!state.game.empty())
        appendLine(out, "game", state.game);
    if (!state.filter.empty())
        appendLine(out, "filter", state.filter);
    // Bit i stands for word i of the table: 5 writes words 0 and 2. Bits beyond the table are not
    // written.
    if (state.shownGames != 0) {
        std::string words;
        for (std::size_t i = 0; i < std::size(shownGamesWords); ++i)
            if ((state.shownGames & (1u << i)) != 0)
                words += (words.empty() ? "" : " ") + std::string(shownGamesWords[i]);
        appendLine(out, "show", words);
    }
    return out;
}

RememberedState parseState(std::string_view bytes) {
    RememberedState state;
    std::size_t start = 0;
    bool first = true;
    // A last line without a line break still counts. Of repeated window, view, game or filter
    // lines the last one wins, while show lines add up.
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos)
            end = bytes.size();
        const std::string_view line = bytes.substr(start, end - start);
        start = end + 1;
        if (first) {
            if (line != header)
                return {};
            first = false;
            continue;
        }
        const std::size_t space = line.find(' ');
        const std::string_view keyword = line.substr(0, space);
        const std::string_view value =
            space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
        if (keyword == "window") {
            WindowPlace place;
            if (!parseWindow(value, place))
                return {};
            state.window = place;
        } else if (keyword == "view") {
            if (!parseNumber(value, 0, 4, state.view))
                return {};
        } else if (keyword == "game") {
            state.game.assign(value);
        } else if (keyword == "filter") {
            state.filter.assign(value);
        } else if (keyword == "show") {
            // A word of a later version is passed over, like its keywords.
            for (std::size_t i = 0; i < std::size(shownGamesWords); ++i) {
                const std::string_view word = shownGamesWords[i];
                // The search goes on after a match inside a longer word: in "nobiosx nobios" the
                // match at 0 fails the end test and the one at 8 sets the bit.
                for (std::size_t at = value.find(word); at != std::string_view::npos;
                     at = value.find(word, at + 1)) {
                    const bool starts = at == 0 || value[at - 1] == ' ';
                    const bool ends =
                        at + word.size() == value.size() || value[at + word.size()] == ' ';
                    if (starts && ends)
                        state.shownGames |= 1u << i;
                }
            }
        }
    }
    return first ? RememberedState{} : state;
}

std::string stateFilePath() {
    const std::string stateHome =
        userBaseDirectory(processEnvironment(), "XDG_STATE_HOME", ".local/state");
    // An empty path passes through as it is; readStateFile then gives the defaults and
    // writeStateFile gives false.
    return stateHome.empty() ? stateHome : stateHome + "/joylark/state";
}

namespace {
// A host path, never an assign: "./" keeps a relative name with a colon
// from being read as one.
std::string asHostPath(const std::string& path) {
    // front() needs a path that is not empty, which both callers check first.
    return path.front() == '/' ? path : "./" + path;
}
} // namespace

RememberedState readStateFile(const std::string& hostPath) {
    if (hostPath.empty())
        return {};
    const std::optional<std::string> bytes = readWholeFile(asHostPath(hostPath), stateFileLimit);
    return bytes ? parseState(*bytes) : RememberedState{};
}

bool writeStateFile(const std::string& hostPath, const RememberedState& state) {
    if (hostPath.empty())
        return false;
    const std::string path = asHostPath(hostPath);
    // There is a slash in every path here, as asHostPath adds one to a relative name: "state"
    // becomes "./state". A slash at 0 means a file directly in the root, with no directory to
    // make.
    const std::size_t slash = path.rfind('/');
    // The directories of the XDG base directories are the user's own.
    if (slash > 0 && !makeDirectories(path.substr(0, slash), 0700))
        return false;
    return replaceFileAtomically(path, formatState(state)) == WriteResult::Ok;
}
