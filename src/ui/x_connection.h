// Qt's own connection to the X server.
#pragma once

#include <xcb/xcb.h>

// The connection of Qt's X platform, or nullptr on any other platform (the
// offscreen one may answer for X too, with another connection or none).
// Needs a QGuiApplication.
xcb_connection_t* qtXConnection();
