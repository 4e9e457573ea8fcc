// Input on its way to the program: what the display server has already
// sent for our windows, and what Qt has read but not yet delivered.
#pragma once

// Brings every input event that the display server has sent before this
// call to the widgets (they report it through their usual signals), so
// that a decision such as "nothing is pending, the program may end" does
// not drop it. On X this is one round trip to the server.
void deliverPendingInput();
