// Helpers shared by the settings tests.
#include "settings_fixture.h"

#include "common/game_rows.h"
#include "common/temp_dir.h"

#include <stdlib.h>

#include <fstream>
#include <sstream>

#include "catalogue/game_list.h"
#include "catalogue/rom_list.h"
#include "host/assigns.h"
#include "settings/number_format.h"

// Builds the world each settings test runs in and undoes it afterwards. SetUp makes a scratch
// directory, points MAME: at it and swaps in a feedback sink that fills messages; TearDown puts
// the former sink back before the directory goes. Tests then add games, and rows naming them in
// other lists, and compare states as text.
std::string describe(const EmulatorOptions& o) {
    std::ostringstream text;
    text << "afs=" << o.autoFrameskip << " fs=" << o.frameskip << " fsOn=" << o.frameskipEnabled
         << " full=" << o.fullscreen << " sf=" << o.sampleFreq << " ws=" << o.scaleX << "/"
         << o.scaleXText << " hs=" << o.scaleY << "/" << o.scaleYText << " ef=" << o.effect
         << " art=" << o.artwork << " bd=" << o.backdrop << " ov=" << o.overlay
         << " bz=" << o.bezel;
    return text.str();
}

std::string describe(const KeyLineIndex& index) {
    std::string text;
    for (std::int32_t n : index.lineOf) {
        // Empty only before the first number, so 2, 0, 1 gives "2,0,1".
        if (!text.empty())
            text += ',';
        text += std::to_string(n);
    }
    return text;
}

void SettingsTest::SetUp() {
    root = makeTempDir("joylark-settings");
    mame = root / "mame";
    std::filesystem::create_directories(mame);
    setAssign("MAME", mame.string());
    FeedbackSink sink;
    // Copies the text, since a view need not outlive the call.
    sink.showMessage = [this](std::string_view m) { messages.emplace_back(m); };
    sink.openStatus = [](std::string_view, CancelFlag*) -> void* { return nullptr; };
    sink.closeStatus = [](void*) {};
    previousSink = setFeedbackSink(sink);
    context->options = startOptions();
    context->selectedExecutable = ExecutableMame;
    context->categories.view = ViewAvailable;
}

void SettingsTest::TearDown() {
    // The test's sink captures this, so it must not stay installed once the fixture is destroyed.
    setFeedbackSink(previousSink);
    setAssign("MAME", "");
    std::error_code ignored;
    // With an error code, a failed removal throws nothing.
    std::filesystem::remove_all(root, ignored);
}

EmulatorOptions SettingsTest::startOptions() {
    EmulatorOptions options;
    options.scaleXText = formatScale(options.scaleX);
    options.scaleYText = formatScale(options.scaleY);
    return options;
}

void SettingsTest::addGames(const std::vector<std::string>& names) {
    for (const std::string& name : names)
        addGameRow(context->romSets, context->categories[ListAvailable], name, "The game " + name);
    // Set after the loop, when the rows exist; a later call selects the first row again.
    context->categories.selections[ViewAvailable] = context->categories[ListAvailable].first();
    context->categories.selected = context->categories.selections[ViewAvailable];
}

void SettingsTest::addRowTo(RowList& list, std::string_view name) {
    const GameEntry* entry = findGameByName(context->romSets, name);
    // On failure this leaves only addRowTo, before the null entry is dereferenced; the calling
    // test runs on.
    ASSERT_NE(entry, nullptr) << name;
    addRowOf(list, *entry);
}
