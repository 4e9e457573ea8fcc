// The command loop: every window event, in order, with the scale fields
// normalised before each one.
#pragma once

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "settings/app_context.h"
#include "settings/screen_port.h"

struct CommandLoop {
    std::unique_ptr<AppContext> context;
    bool autoLoadGamePrefs = true;
    bool quitRequested = false;
    // Set when the program must end at once, without writing the categories
    // (out of memory part-way through a change of the lists).
    bool aborted = false;
    std::deque<UiEvent> pending;
    bool draining = false;
    // Text typed into the scale fields (X, Y) since they were last
    // normalised; without it a field shows the options' text.
    std::array<std::optional<std::string>, 2> typedScaleTexts;
    // The game whose screenshot (and, with auto-load, settings) was last
    // presented: a selection that the filter takes away and gives back is
    // not presented again, which would reload settings the user changed.
    const GameEntry* presented = nullptr;
    // The sets MAME's facts took out of the list of all games.
    LeftOut factsLeftOut;
    // Run once the facts job's last table is taken (the audit that follows
    // the facts); may be empty.
    std::function<void()> afterFacts;
    // The background jobs are numbered as they start. The facts job and
    // the audit whose answers are of the sets the lists show (0: none):
    // only their final tables end what the Show menu waits for.
    unsigned jobsStarted = 0;
    unsigned factsJob = 0;
    unsigned auditJob = 0;
};

// Queues an event (text typed is taken in at once); the loop drains the
// queue from Qt's event loop.
void postEvent(CommandLoop& loop, const UiEvent& event);

// Handles every pending event. Returns true when the program is to end:
// quit was requested and no event is pending, or it was aborted.
bool drainEvents(CommandLoop& loop);

// One event, after the scale normalisation. Exposed for tests.
void normaliseScaleFields(CommandLoop& loop);
void dispatchEvent(CommandLoop& loop, const UiEvent& event);

// Reads the selected game's settings (when auto-load is on) and shows its
// screenshot.
void presentSelection(CommandLoop& loop);

// The view in the category chooser, with its buttons' states.
void showViewOf(AppContext& context, int view);

// Shows the list of the view through the filter, applied afresh, with the
// selected row selected; a selected game that the filter leaves out is no
// longer selected, and its screenshot, description and facts line are
// cleared. Updates the count of games shown.
void attachCurrentList(AppContext& context);

// The list through the filter as it was just applied. The view's
// remembered selection is selected while it is shown, and none otherwise:
// its screenshot and texts go with it. Given back, it shows them again but
// is not presented again, which would load its settings over the user's.
void showFilteredList(CommandLoop& loop);

// "8,021", or "312 of 8,021" while a filter text is set.
std::string gameCountText(std::size_t shown, std::size_t total, bool filtered);
void showGameCount(AppContext& context);
