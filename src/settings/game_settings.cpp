// Per-game settings: loaded, saved and deleted through the record's
// emulator, and the own-settings mark of the game's rows.
#include "settings/game_settings.h"

#include <new>

#include "catalogue/row_operations.h"
#include "host/compare_text.h"
#include "host/feedback.h"
#include "host/files.h"
#include "settings/emulator.h"

void setOwnSettingsMark(AppContext& context, std::string_view setName, bool on) {
    // The entry whose rows show the mark: the selected game's when it is the
    // one named (the usual case), otherwise the first ROM set of that name.
    const RomListNode* selected = context.categories.selected;
    const GameEntry* entry =
        selected && selected->entry && equalText(selected->entry->name(), setName)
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

// The flow is the same on every emulator: what differs (the file, its
// format, which files count) is the emulator's.
void loadGameSettings(AppContext& context, std::string_view setName) {
    try {
        context.emulator->readGameSettings(context, setName);
    } catch (const std::bad_alloc&) {
        showMessage("Error: Out of memory!");
    }
}

void saveGameSettings(AppContext& context, std::string_view setName) {
    const Emulator& emulator = *context.emulator;
    try {
        if (!emulator.makeSettingsDirectory(context)) {
            showMessage("Error: Could not write prefs file");
            return;
        }
        emulator.writeGameSettings(context, setName);
    } catch (const std::bad_alloc&) {
        showMessage("Error: Out of memory!");
        return;
    }
    // The mark follows the save whatever the writer reported.
    if (context.categories.selected)
        setOwnSettingsMark(context, setName, true);
}

void deleteGameSettings(AppContext& context, std::string_view setName) {
    const Emulator& emulator = *context.emulator;
    try {
        if (!emulator.makeSettingsDirectory(context)) {
            showMessage("Error: Could not delete prefs file");
            return;
        }
        // Silent: a file that is not there, or cannot go, is no error here.
        deleteFile(emulator.gameSettingsPath(context, setName));
        // Once the file is gone the mark would claim settings that no
        // longer exist, so it goes too.
        if (!emulator.hasGameSettings(context, setName))
            setOwnSettingsMark(context, setName, false);
    } catch (const std::bad_alloc&) {
        showMessage("Error: Out of memory!");
    }
}
