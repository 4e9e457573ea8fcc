// Per-game settings, through the record's emulator: "MAME:rc/<set>rc" on
// a MAME directory, NAME.ini on the installed MAME.
#pragma once

#include <string>
#include <string_view>

#include "settings/app_context.h"

// "MAME:rc/<set>rc", the file of a set in a MAME directory.
std::string gameSettingsPath(std::string_view setName);
void loadGameSettings(AppContext& context, std::string_view setName);
void saveGameSettings(AppContext& context, std::string_view setName);
void deleteGameSettings(AppContext& context, std::string_view setName);
// Sets or clears the own-settings mark of the named game's rows and
// redraws them; nothing when no ROM set has that name.
void setOwnSettingsMark(AppContext& context, std::string_view setName, bool on);
