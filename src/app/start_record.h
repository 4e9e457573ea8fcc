// The record's first showing, once the window exists: what is selected and
// shown at start, and what follows once the window is open.
#pragma once

#include "settings/app_context.h"

// On the record's screen, the window built but not yet open: the gadgets
// the installed MAME cannot serve, the first row of the list selected
// unless the last run left another view, game or filter (the window's
// place too, unless the start named a size), the list and the selected
// game's description.
void showStartRecord(AppContext& context, bool sizeGiven);

// Once the window is open: the gamelist menu item without an emulator to
// make it, and the selected game's settings when they load automatically.
void afterWindowOpened(AppContext& context, bool autoLoadGamePrefs);
