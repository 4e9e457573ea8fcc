// Per-game settings files "MAME:rc/<set>rc": one shared RcFile (gameRc)
// for all games, and the own-settings mark of the game's rows.
#include "settings/game_settings.h"

#include <new>

#include "catalogue/row_operations.h"
#include "host/compare_text.h"
#include "host/feedback.h"
#include "host/files.h"
#include "settings/installed_settings.h"
#include "settings/rc_file.h"

namespace {

// "MAME:rc" found, or created when it is missing.
bool ensureRcDirectory() {
    return lockPath("MAME:rc") || makeDirectory("MAME:rc");
}

} // namespace

void setOwnSettingsMark(AppContext& context, std::string_view setName, bool on) {
    // The entry whose rows show the mark: the selected game's when it is the
    // one named (the usual case), otherwise the first ROM set of that name.
    const RomListNode* selected = context.categories.selected;
    const GameEntry* entry =
        selected && selected->entry && equalText(selected->entry->name, setName)
            ? selected->entry
            : findGameByName(context.romSets, setName);
    if (!entry)
        return;
    setMarkOfEntry(context.categories, entry, Mark::OwnSettings, on);
    context.screen->marksChanged();
}

std::string gameSettingsPath(std::string_view setName) {
    std::string path;
    path.reserve(setName.size() + 10);
    path.append("MAME:rc/").append(setName).append("rc");
    return path;
}

void loadGameSettings(AppContext& context, std::string_view setName) {
    if (context.installed.active)
        return loadMameGameSettings(context, setName);
    try {
        const std::string path = gameSettingsPath(setName);
        readRcFile(context, context.gameRc, path);
    } catch (const std::bad_alloc&) {
        showMessage("Error: Out of memory!");
    }
}

void saveGameSettings(AppContext& context, std::string_view setName) {
    if (context.installed.active)
        return saveMameGameSettings(context, setName);
    if (!ensureRcDirectory()) {
        showMessage("Error: Could not write prefs file");
        return;
    }
    try {
        const std::string path = gameSettingsPath(setName);
        writeRcFile(context.options, context.gameRc, path);
    } catch (const std::bad_alloc&) {
        showMessage("Error: Out of memory!");
        return;
    }
    // The mark follows the save whatever the writer reported.
    if (context.categories.selected)
        setOwnSettingsMark(context, setName, true);
}

void deleteGameSettings(AppContext& context, std::string_view setName) {
    if (context.installed.active)
        return deleteMameGameSettings(context, setName);
    if (!ensureRcDirectory()) {
        showMessage("Error: Could not delete prefs file");
        return;
    }
    try {
        const std::string path = gameSettingsPath(setName);
        // Silent: a file that is not there, or cannot go, is no error here.
        deleteFile(path);
        // Once the file is gone the mark would claim settings that no
        // longer exist, so it goes too; a file that stayed keeps it.
        if (examinePath(path) == EntryKind::Missing)
            setOwnSettingsMark(context, setName, false);
    } catch (const std::bad_alloc&) {
        showMessage("Error: Out of memory!");
    }
}
