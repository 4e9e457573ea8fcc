// The end-to-end fixture: a temporary MAME directory and captured feedback.
#include "program_fixture.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <stdlib.h>
#include <sys/stat.h>

#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "common/temp_dir.h"
#include "core/main_loop.h"
#include "host/assigns.h"

namespace {

// Records each argument on a line of its own and the working directory, so
// that tests see exactly what the program ran. "-lf" prints a listing.
const char* standIn = R"SH(#!/bin/sh
dir=$(dirname "$0")
if [ "$1" = "-lf" ]; then
  echo 'Name:             Description:'
  echo 'pacman           "Pac-Man (Midway)"'
  echo 'galaga           "Galaga (Namco rev. B)"'
  echo 'dkong            "Donkey Kong (US set 1)"'
  exit 0
fi
pwd > "$dir/cwd.txt"
: > "$dir/args.txt"
for a in "$@"; do printf '%s\n' "$a" >> "$dir/args.txt"; done
echo "stand-in ran $1"
)SH";
} // namespace

// Besides the three directories, this changes state of the whole process: the assigns, the
// environment and the feedback sink. The destructor undoes it, so a fixture has to outlive the run
// it serves.
ProgramFixture::ProgramFixture() {
    mameDir = makeTempDir("joylark-e2e");
    progDir = makeTempDir("joylark-progdir");
    stateHome = makeTempDir("joylark-state");
    // A copy, so that a test can delete a single image without touching the built ones.
    std::filesystem::copy(JOYLARK_TEST_IMAGES_DIR, progDir + "/images",
                          std::filesystem::copy_options::recursive);
    // A newly written file has no execute permission, hence the chmod that follows.
    write("xMAME.SDL", standIn);
    ::chmod(path("xMAME.SDL").c_str(), 0755);
    // One set is a directory and two are archives, so both forms are present in every test.
    std::filesystem::create_directories(path("roms/pacman"));
    write("roms/galaga.zip", "");
    write("roms/dkong.zip", "");
    setAssign("MAME", mameDir);
    setAssign("PROGDIR", progDir);
    // Each test starts as a first run: no window, view or filter left by
    // the test before it.
    if (const char* home = std::getenv("XDG_STATE_HOME"))
        previousStateHome = home;
    ::setenv("XDG_STATE_HOME", stateHome.c_str(), 1);
    // Without an executable in MAME: the program looks for the installed
    // MAME; the user's is not the test's (Debian's is on a user's PATH).
    for (const char* name : {"PATH", "JOYLARK_MAME"})
        if (const char* value = std::getenv(name))
            previousSearch.emplace_back(name, value);
    ::setenv("PATH", "/usr/bin:/bin", 1);
    ::unsetenv("JOYLARK_MAME");
    // The callbacks hold this fixture's address and append to its lists, so the sink must not stay
    // installed after the fixture is gone.
    previousSink =
        setFeedbackSink(FeedbackSink{[this](std::string_view m) { messages.emplace_back(m); },
                                     [this](std::string_view t, CancelFlag*) -> void* {
                                         statusTexts.emplace_back(t);
                                         // No status window exists here, so there is no handle to
                                         // give; the closing callback next to it accepts anything
                                         // and does nothing.
                                         return nullptr;
                                     },
                                     [](void*) {},
                                     {},
                                     {}});
}

// The sink goes back first, because its callbacks point into this object.
ProgramFixture::~ProgramFixture() {
    setFeedbackSink(previousSink);
    if (previousStateHome)
        ::setenv("XDG_STATE_HOME", previousStateHome->c_str(), 1);
    else
        ::unsetenv("XDG_STATE_HOME");
    // Both are cleared before the saved values return, so a variable that was unset at the start
    // ends unset: with only PATH saved, JOYLARK_MAME stays removed.
    for (const char* name : {"PATH", "JOYLARK_MAME"})
        ::unsetenv(name);
    for (const auto& [name, value] : previousSearch)
        ::setenv(name.c_str(), value.c_str(), 1);
    setAssign("MAME", "");
    setAssign("PROGDIR", "");
    // With an error code the removals do not throw on a file system error, which would end the
    // process if it left a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(mameDir, ignored);
    std::filesystem::remove_all(progDir, ignored);
    std::filesystem::remove_all(stateHome, ignored);
}

// Creates missing parent directories and replaces earlier content. Replacing keeps the file's
// mode, so a test can rewrite xMAME.SDL and it stays executable.
void ProgramFixture::write(const std::string& name, const std::string& bytes) const {
    std::filesystem::create_directories(std::filesystem::path(path(name)).parent_path());
    std::ofstream out(path(name), std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A missing file reads as an empty string, just like an empty one; use exists() where the
// difference matters.
std::string ProgramFixture::read(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> ProgramFixture::recordedArguments() const {
    std::vector<std::string> args;
    std::istringstream in(read("args.txt"));
    for (std::string line; std::getline(in, line);)
        args.push_back(line);
    return args;
}

// A hidden window does not count, which lets a test use the result to see whether the window came
// back.
QWidget* mainWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == QStringLiteral("Joylark"))
            return w;
    return nullptr;
}

QWidget* childWidget(const QString& name) {
    QWidget* window = mainWindow();
    return window ? window->findChild<QWidget*>(name) : nullptr;
}

// A failed ASSERT leaves only this function; the calling script carries on. The window is made
// active first because shortcuts depend on it.
void press(int key, Qt::KeyboardModifiers modifiers) {
    QWidget* window = mainWindow();
    ASSERT_NE(window, nullptr);
    window->activateWindow();
    QApplication::setActiveWindow(window);
    QTest::keyClick(window, static_cast<Qt::Key>(key), modifiers);
    QTest::qWait(10);
}

void key(QWidget* target, Qt::Key k, Qt::KeyboardModifiers modifiers) {
    ASSERT_NE(target, nullptr);
    QTest::keyClick(target, k, modifiers);
    QTest::qWait(10);
}

void click(int id) {
    QWidget* button = gadget(id);
    ASSERT_NE(button, nullptr) << "gadget " << id;
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::qWait(10);
}

// The index must name an existing entry, as the loops end only on reaching it. Going from 0 to 2
// sends Down twice and passes through entry 1.
void choose(int id, int index) {
    auto* chooser = gadget<QComboBox>(id);
    ASSERT_NE(chooser, nullptr) << "gadget " << id;
    chooser->setFocus();
    while (chooser->currentIndex() < index)
        QTest::keyClick(chooser, Qt::Key_Down);
    while (chooser->currentIndex() > index)
        QTest::keyClick(chooser, Qt::Key_Up);
    QTest::qWait(10);
}

bool runProgram(const std::function<void()>& script, StartArguments arguments) {
    QTimer guard;
    guard.setSingleShot(true);
    // The guard ends the loop with exit code 0, so this flag is what tells its ending from the
    // program's own.
    bool guardFired = false;
    QObject::connect(&guard, &QTimer::timeout, [&guardFired] {
        guardFired = true;
        QCoreApplication::exit(0);
    });
    // Started before the program, so the 20 seconds cover start-up as well as the script. The
    // timer needs a running event loop to fire.
    guard.start(20000);
    runMainFunction(arguments, script);
    return !guardFired;
}
