// A MAME directory for end-to-end runs of the program: a stand-in
// emulator that records its arguments and working directory, a few ROM
// sets, and the program's images under PROGDIR:.
#pragma once

#include <QString>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/feedback.h"
#include "settings/start_arguments.h"

struct ProgramFixture {
    std::string mameDir;
    std::string progDir;
    std::vector<std::string> messages;    // every requester shown
    std::vector<std::string> statusTexts; // every status window opened
    FeedbackSink previousSink;
    std::optional<std::string> previousStateHome;
    std::vector<std::pair<std::string, std::string>> previousSearch; // PATH, JOYLARK_MAME

    // With a catalogue and sets pacman, galaga, dkong; PROGDIR: holds the
    // built images.
    ProgramFixture();
    ~ProgramFixture();

    std::string path(const std::string& name) const { return mameDir + "/" + name; }
    void write(const std::string& name, const std::string& bytes) const;
    std::string read(const std::string& name) const;
    bool exists(const std::string& name) const { return std::filesystem::exists(path(name)); }
    // XDG_STATE_HOME while the fixture lives.
    std::string stateHome;
    // The stand-in's recorded arguments, one per element; empty before a run.
    std::vector<std::string> recordedArguments() const;
};

// Driving the program's window as a user does, from the script of a run.
// The main window shown, or nullptr.
QWidget* mainWindow();
// A widget of the main window by object name, or a gadget by ID.
QWidget* childWidget(const QString& name);
template <typename T = QWidget> T* child(const QString& name) {
    return qobject_cast<T*>(childWidget(name));
}
template <typename T = QWidget> T* gadget(int id) {
    return child<T>(QStringLiteral("gadget%1").arg(id));
}
// A key on the main window (a menu shortcut: Ctrl by default), a key on a
// widget, a click on a gadget, an entry of a chooser picked with the arrow
// keys. Each lets the program take its turn afterwards.
void press(int key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier);
void key(QWidget* target, Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void click(int id);
void choose(int id, int index);

// The start values of a plain start, but with the screenshot box given at
// its default size: the program's tests measure the screenshot in a box
// of known size (the box that grows with the window is the window's test).
inline StartArguments boxGiven() {
    StartArguments arguments;
    arguments.screenshotSizeGiven = true;
    return arguments;
}

// Runs the program; `script` runs once the window is open and ends with a
// quit of its own. A guard quits after a while so a failing script cannot
// hang the test run. False when the guard had to end it.
bool runProgram(const std::function<void()>& script, StartArguments arguments = boxGiven());
