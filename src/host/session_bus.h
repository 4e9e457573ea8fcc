// The desktop session's message bus (D-Bus) as the program's libraries
// would look for it. Qt asks for the session bus while it starts (its
// accessibility bridge, the global menu bar); with no bus named, the
// D-Bus library goes on to search for one and to start one (dbus-launch
// --autolaunch along PATH) while the window thread waits. A session with
// no bus is told so instead.
#pragma once

#include "host/user_directories.h"

// True when the session names its bus: DBUS_SESSION_BUS_ADDRESS is set
// (to anything), or $XDG_RUNTIME_DIR/bus, where a user's bus listens by
// convention, exists.
bool sessionBusGiven(const EnvironmentLookup& environment);

// With no bus given, sets DBUS_SESSION_BUS_ADDRESS to an address that the
// D-Bus library refuses at once ("disabled:"), for this process only:
// children get the environment the program was started with
// (environmentForChildren). Changes the environment, so it is called
// before any other thread runs.
void markNoSessionBus();

// The environment a child is started with: the program's own, without
// what markNoSessionBus added.
char** environmentForChildren();
