// Shutdown: the window and its gadgets go first, then the lists, the
// settings and the catalogue, and the output console last, so that it keeps
// the emulator's last words on screen to the end.
#include "core/shutdown.h"

void shutDown(Program& program) {
    if (program.context)
        program.context->screen = &noScreen;
    program.window.reset();
    program.context.reset();
    program.consoleScreen.reset();
    program.console.reset();
}
