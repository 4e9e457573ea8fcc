// Per-game settings files "MAME:rc/<set>rc".
#pragma once

#include <string>
#include <string_view>

#include "settings/app_context.h"

std::string gameSettingsPath(std::string_view setName);
void loadGameSettings(AppContext& context, std::string_view setName);
void saveGameSettings(AppContext& context, std::string_view setName);
void deleteGameSettings(AppContext& context, std::string_view setName);
