// A record with games and a built main window, and the events it reports,
// shared by the window and screenshot tests.
#pragma once

#include <QApplication>
#include <memory>
#include <string>
#include <vector>

#include "core/app_context.h"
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
        context->currentList = &context->availableList;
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
