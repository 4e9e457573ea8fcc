// What the program remembers for the user from one run to the next: the
// main window's place and size, the view shown, the selected game and the
// filter text. Kept in $XDG_STATE_HOME/joylark/state, apart from the MAME
// directory, and rewritten at quit.
//
// The file is lines of a keyword, one space and a value:
//
//   joylark state 1
//   window X Y WIDTH HEIGHT
//   view N
//   game SETNAME
//   filter TEXT
//   show WORD...      (parents, working, nomechanical, nobios)
//
// The first line names the format. Every other line is optional; a
// keyword the program does not know is passed over, so that a later
// version's file still gives what this one knows. The game and the filter
// are the rest of their line, byte for byte.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

struct WindowPlace {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const WindowPlace&) const = default;
};

struct RememberedState {
    std::optional<WindowPlace> window; // nothing: placed as a first start places it
    int view = 0;                      // 0 to 4, as the category chooser
    std::string game;                  // set name; empty: none remembered
    std::string filter;
    unsigned shownGames = 0; // the Show menu's ShownGames

    bool operator==(const RememberedState&) const = default;
};

std::string formatState(const RememberedState& state);

// The state a file's bytes give. A file that is not of this format, or
// holds a line of a known keyword whose value is wrong, gives the defaults
// as a whole: half of a damaged file is no better guess than none.
RememberedState parseState(std::string_view bytes);

// $XDG_STATE_HOME/joylark/state, or ~/.local/state/joylark/state when that
// is not set to an absolute path; empty when there is no home either.
std::string stateFilePath();

// The defaults when the file is missing, unreadable or damaged; no message.
// A file larger than stateFileLimit counts as damaged: the real one is a
// few hundred bytes, and one of megabytes is not worth the memory.
inline constexpr std::size_t stateFileLimit = 64 * 1024;
RememberedState readStateFile(const std::string& hostPath);

// Writes the file atomically, making its directories when they are
// missing. False when it could not be written (the old file then stays).
bool writeStateFile(const std::string& hostPath, const RememberedState& state);
