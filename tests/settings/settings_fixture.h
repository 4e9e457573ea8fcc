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

#include <optional>

#include "host/assigns.h"
#include "host/feedback.h"
#include "settings/app_context.h"

// The option values as one line, for comparing whole states.
std::string describe(const EmulatorOptions& options);
// The eleven line numbers of an index, joined by commas.
std::string describe(const KeyLineIndex& index);

// What a window was last told: the options with their rules (and how
// often), the texts around the list, the view, the list.
struct ScreenState : ScreenPort {
    std::optional<EmulatorOptions> options;
    OptionRules rules;
    int optionShows = 0;
    std::string description;
    std::string gameCount;
    std::string filterText;
    int view = -1;
    ViewButtons buttons;
    int marksChanges = 0;
    // The list shown and the row selected in it.
    const RowList* list = nullptr;
    const RomListNode* listSelected = nullptr;

    void showOptions(const EmulatorOptions& values, const OptionRules& shownRules) override {
        options = values;
        rules = shownRules;
        ++optionShows;
    }
    void showView(int shownView, const ViewButtons& shownButtons) override {
        view = shownView;
        buttons = shownButtons;
    }
    void showDescription(std::string_view text) override { description = text; }
    std::string factsLine;
    void showFactsLine(std::string_view text) override { factsLine = text; }
    std::string auditLine; // the text, then the details after a '|'
    void showAuditLine(std::string_view text, std::string_view details) override {
        auditLine = std::string(text) + "|" + std::string(details);
    }
    void showGameCount(std::string_view text) override { gameCount = text; }
    void showFilterText(std::string_view text) override { filterText = text; }
    void marksChanged() override { ++marksChanges; }
    int screenshotsShown = 0;
    PictureShape screenshotShape = PictureShape::Own;
    void showScreenshot(const std::optional<std::string>&, PictureShape shape) override {
        ++screenshotsShown;
        screenshotShape = shape;
    }
    // The progress line of the facts as last shown, "" when hidden.
    std::string factsProgress;
    void showFactsProgress(std::string_view text, long done, long total) override {
        factsProgress = std::string(text);
        if (total > 0)
            factsProgress += " [" + std::to_string(done) + "/" + std::to_string(total) + "]";
    }
    void showList(const RowList* shownList, const RomListNode* selected) override {
        list = shownList;
        listSelected = selected;
    }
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
