// The gamelist file: its reader, and its creation by the emulator's
// listing.
#include "catalogue/gamelist_file.h"

#include <new>
#include <string>

#include "core/app_context.h"
#include "host/assigns.h"
#include "host/command_output.h"
#include "host/feedback.h"
#include "host/files.h"

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}
bool isLineEnd(char c) {
    return c == '\n' || c == '\r';
}

} // namespace

bool parseGameList(GameList& catalogue, std::string_view bytes) {
    // States as the grammar names them: A at a line start, B after the
    // name, S skipping the rest of a line. A line that does not fit is
    // dropped, never an error.
    const std::size_t size = bytes.size();
    std::size_t p = 0;
    try {
        for (;;) {
            // A
            const std::size_t s = p;
            while (p < size && !isBlank(bytes[p]) && !isLineEnd(bytes[p]))
                ++p;
            if (p == size)
                return true; // a last word alone is ignored
            if (isBlank(bytes[p]) && p > s) {
                const std::string_view name = bytes.substr(s, p - s);
                // B
                while (p < size && isBlank(bytes[p]))
                    ++p;
                if (p == size)
                    return true;
                if (bytes[p] == '"') {
                    ++p;
                    if (p == size)
                        return true;
                    const std::size_t d = p;
                    while (p < size && bytes[p] != '"' && !isLineEnd(bytes[p]))
                        ++p;
                    if (p == size)
                        return true; // cut before its closing quote
                    if (bytes[p] == '"')
                        appendGameEntry(catalogue, name, bytes.substr(d, p - d));
                }
            }
            // S
            while (p < size && !isLineEnd(bytes[p]))
                ++p;
            ++p;
            if (p >= size)
                return true;
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool readGameList(GameList& catalogue) {
    clearGameList(catalogue);
    for (const char* path : {"PROGDIR:gamelist", "MAME:gamelist", "gamelist"}) {
        if (!canOpenForReading(path))
            continue;
        // The first file that opens is the one read, whatever happens next.
        try {
            const std::optional<std::string> bytes = readWholeFile(path);
            return bytes && parseGameList(catalogue, *bytes);
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
    return false;
}

bool createGameListFile(AppContext& context) {
    if (!lockPath("MAME:"))
        return false;
    const std::optional<std::string> mameDirectory = resolvePath("MAME:");
    const std::optional<std::string> program = resolvePath("MAME:xMAME.SDL");
    if (!mameDirectory || !program)
        return false;

    StatusWindow status("Please wait while creating game list file");
    // A listing that failed, was cut or was killed part-way leaves the old
    // gamelist (or none) as it was; the outcome is not reported.
    replaceFileWithCommandOutput({*program, "-lf"}, *mameDirectory, "MAME:gamelist",
                                 context.ui.consoleOutput);
    return true;
}
