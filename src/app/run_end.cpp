#include "app/run_end.h"

#include "app/remembered_state.h"
#include "catalogue/romlists_file.h"
#include "settings/state_file.h"

void finishRun(CommandLoop& loop) {
    if (loop.aborted || !loop.context)
        return;
    AppContext& c = *loop.context;
    writeRomLists(c.categories);
    // Not being able to remember the window is no reason to bother the
    // user on the way out; the next start then takes the defaults.
    writeStateFile(stateFilePath(), rememberState(c));
}
