// The window object behind MainWindow*: the Qt main window with the game
// list's view and model, and the few flags the gadget functions need.
// Private to the user interface layer.
#pragma once

#include <QMainWindow>
#include <functional>

#include "ui/main_window.h"

class QTreeView;
class RomListModel;

class MainWindow : public QMainWindow {
  public:
    explicit MainWindow(std::function<void(const UiEvent&)> onEvent);

    // Hands one user action to the core, unless events are held back
    // (while the program sets the list, and while the window goes away).
    void deliver(EventClass eventClass, int number);

    QTreeView* listView = nullptr;
    RomListModel* listModel = nullptr;
    bool settingList = false;
    bool delivering = true;
    bool busyPointer = false;
    // How often showScreenshot re-laid the whole window or only redrew the
    // screenshot group.
    int screenshotRelayouts = 0;
    int screenshotRedraws = 0;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    std::function<void(const UiEvent&)> onEvent_;
};
