// The listing into the gamelist, cancellable and bounded.
#include "settings/game_listing.h"

#include "host/cancel_flag.h"
#include "host/child_process.h"
#include "host/command_output.h"
#include "host/feedback.h"

bool runGameListing(AppContext& context, const std::vector<std::string>& argv,
                    const std::string& workingDirectory) {
    CancelFlag cancel;
    StatusWindow status("Please wait while creating game list file", &cancel);
    const CommandOutputResult result = replaceFileWithCommandOutput(
        argv, workingDirectory, "MAME:gamelist",
        [&context](std::string_view bytes) { context.screen->consoleOutput(bytes); },
        {gameListingByteLimit, gameListingLineLimit}, &cancel, turnStatusWindows);
    status.close();
    // A listing that failed, was cut or was cancelled leaves the old
    // gamelist (or none) as it was, without a word; one that ran on past
    // any real listing is worth one.
    if (result.overBytes || result.overLines) {
        showMessage("Error: " + commandText(argv) + " listed more than " +
                    (result.overBytes ? "64 MB" : "1,000,000 lines") +
                    "; the gamelist was not replaced");
    }
    return result.replaced;
}
