// A record with games and a built main window, and the events it reports,
// shared by the window and screenshot tests.
#pragma once

#include <QApplication>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <stdlib.h>
#include <string>
#include <vector>

#include "core/app_context.h"
#include "host/assigns.h"
#include "host/feedback.h"
#include "ui/main_window.h"
#include "ui/main_window_object.h"

// Rows for "game<i>" with the description "Game <i>", put in sorted order.
inline void addGames(AppContext& context, RowList& list, int count, int first = 0) {
    for (int i = first; i < first + count; ++i) {
        const std::string name = "game" + std::to_string(i);
        const std::string description = "Game " + std::to_string(i);
        const GameEntry& entry = appendGameEntry(context.romSets, name, description, "MAME:roms");
        auto row = std::make_unique<RomListNode>();
        row->sortKey = entry.description;
        row->entry = &entry;
        insertSorted(list, std::move(row));
    }
}

struct WindowFixture {
    std::unique_ptr<AppContext> context = std::make_unique<AppContext>();
    std::vector<UiEvent> events;

    WindowFixture() {
        setStartValues(*context, 200, 100);
        context->haveLogo = 0;
        context->options.scaleXText = "1";
        context->options.scaleYText = "1";
        context->categories.view = ViewAvailable;
    }
    ~WindowFixture() { destroyMainWindow(*context); }

    MainWindow* build(bool autoLoad = false) {
        MainWindow* window = buildMainWindow(*context, 500, 400, autoLoad,
                                             [this](const UiEvent& e) { events.push_back(e); });
        installUiHooks(*context);
        return window;
    }
    template <class T = QWidget> T* gadget(int id) const {
        return context->rootLayout
                   ? context->rootLayout->findChild<T*>(QStringLiteral("gadget%1").arg(id))
                   : nullptr;
    }
};

// An open main window whose MAME: is a scratch directory for screenshots;
// every message shown is kept in messages_.
class ScreenshotWindowTest : public testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/joylark-shots-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        setAssign("MAME", dir_);
        previousSink_ = setFeedbackSink(
            {[this](std::string_view m) { messages_.emplace_back(m); }, nullptr, nullptr});
        f_.build();
        ASSERT_TRUE(openMainWindow(*f_.context));
    }
    void TearDown() override {
        setFeedbackSink(previousSink_);
        setAssign("MAME", "");
        std::filesystem::remove_all(dir_);
        delete f_.context->screenshotImage;
        f_.context->screenshotImage = nullptr;
    }

    std::string dir_;
    WindowFixture f_;
    std::vector<std::string> messages_;
    FeedbackSink previousSink_;
};
