// A record with games and a built main window, and the events it reports,
// shared by the window and screenshot tests.
#pragma once

#include <QAction>
#include <QApplication>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <stdlib.h>
#include <string>
#include <vector>

#include "common/game_rows.h"
#include "common/temp_dir.h"
#include "host/assigns.h"
#include "host/feedback.h"
#include "settings/app_context.h"
#include "ui/main_window.h"

// Rows for "game<i>" with the description "Game <i>", put in sorted order.
inline void addGames(AppContext& context, RowList& list, int count, int first = 0) {
    for (int i = first; i < first + count; ++i)
        addGameRow(context.romSets, list, "game" + std::to_string(i), "Game " + std::to_string(i));
}

// A record and the window built from it; the events the window sent (text
// typed is left out: it is no command).
struct WindowFixture {
    std::unique_ptr<AppContext> context = std::make_unique<AppContext>();
    WindowImages images; // none: the image buttons show their texts
    std::unique_ptr<MainWindow> window;
    std::vector<UiEvent> events;

    WindowFixture() {
        setStartValues(*context, 200, 100);
        context->haveLogo = 0;
        context->options.scaleXText = "1";
        context->options.scaleYText = "1";
        context->categories.view = ViewAvailable;
    }
    ~WindowFixture() { destroy(); }

    MainWindow* build(bool autoLoad = false) {
        window = std::make_unique<MainWindow>(*context, images, 500, 400, autoLoad,
                                              [this](const UiEvent& e) {
                                                  if (e.eventClass != EventClass::TextTyped)
                                                      events.push_back(e);
                                              });
        context->screen = window.get();
        return window.get();
    }
    void destroy() {
        context->screen = &noScreen;
        window.reset();
    }
    template <class T = QWidget> T* gadget(int id) const {
        return window ? window->findChild<T*>(QStringLiteral("gadget%1").arg(id)) : nullptr;
    }
    // The menu item with the given user data.
    QAction* menuItem(int data) const {
        for (QAction* item : window->findChildren<QAction*>())
            if (item->data().toInt() == data)
                return item;
        return nullptr;
    }
};

// An open main window whose MAME: is a scratch directory for screenshots;
// every message shown is kept in messages_.
class ScreenshotWindowTest : public testing::Test {
  protected:
    void SetUp() override {
        dir_ = makeTempDir("joylark-shots");
        setAssign("MAME", dir_);
        previousSink_ = setFeedbackSink({[this](std::string_view m) { messages_.emplace_back(m); },
                                         nullptr, nullptr, nullptr, nullptr});
        f_.build();
        ASSERT_TRUE(f_.window->openWindow());
    }
    void TearDown() override {
        setFeedbackSink(previousSink_);
        setAssign("MAME", "");
        std::filesystem::remove_all(dir_);
    }

    std::string dir_;
    WindowFixture f_;
    std::vector<std::string> messages_;
    FeedbackSink previousSink_;
};
