#include "app/run_end.h"

#include <string>

#include "app/remembered_state.h"
#include "catalogue/romlists_file.h"
#include "host/feedback.h"
#include "settings/state_file.h"

void finishRun(CommandLoop& loop) {
    if (loop.aborted || !loop.context)
        return;
    AppContext& c = *loop.context;
    // A save that fails (a full disk) would lose every move made since the
    // start without a word: the user may free some room and try again, or
    // quit anyway. After a quit signal it is said on standard error.
    const RememberedState state = rememberState(c);
    const std::string statePath = stateFilePath();
    for (;;) {
        const bool listsSaved = writeRomLists(c.categories);
        const bool stateSaved = statePath.empty() || writeStateFile(statePath, state);
        if (listsSaved && stateSaved)
            return;
        std::string message = "Error: Could not save ";
        if (!listsSaved)
            message += "the categories (MAME:romlists)";
        if (!stateSaved)
            message +=
                std::string(listsSaved ? "" : " and ") + "the window's state (" + statePath + ")";
        if (!askToRetry(message))
            return;
    }
}
