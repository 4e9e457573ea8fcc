// Helpers for the settings tests: a scratch directory that is MAME:,
// captured messages, and a record with a few ROM sets and their rows.
#pragma once

#include "common/test_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <map>

#include "host/assigns.h"
#include "host/feedback.h"
#include "settings/app_context.h"

// The option values as one line, for comparing whole states.
std::string describe(const EmulatorOptions& options);
// The eleven line numbers of an index, joined by commas.
std::string describe(const KeyLineIndex& index);

// What a window would show after the calls it got: the attributes and text
// of each gadget told anything, a group's Disabled passed on to the
// gadgets in it as the window does. shown() lists them in ID order as
// "name S1 D0 N3 C2 \"text\"", gadgets joined by " | ".
struct ScreenState : ScreenPort {
    std::map<int, std::map<GadgetAttr, long>> attrs;
    std::map<int, std::string> texts;
    int marksChanges = 0;
    // The list shown and the row selected in it.
    const RowList* list = nullptr;
    const RomListNode* listSelected = nullptr;

    void setGadgetAttr(int gadget, GadgetAttr attr, long value) override;
    void setGadgetText(int gadget, std::string_view text) override { texts[gadget] = text; }
    void marksChanged() override { ++marksChanges; }
    void showList(const RowList* shownList, const RomListNode* selected) override {
        list = shownList;
        listSelected = selected;
    }
    std::string shown() const;
};

class SettingsTest : public testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Options as start-up leaves them, with their scale texts.
    static EmulatorOptions startOptions();
    // Adds ROM sets to romSets with one row each in availableList; the
    // first row is selected.
    void addGames(const std::vector<std::string>& names);
    // A row of the named game in another list, as a category move leaves it.
    void addRowTo(RowList& list, std::string_view name);

    std::unique_ptr<AppContext> context = std::make_unique<AppContext>();
    std::filesystem::path root;
    std::filesystem::path mame;
    std::vector<std::string> messages;

  private:
    FeedbackSink previousSink;
};
