// Qt gives up on a display it cannot open with a fatal message (several
// lines about platform plugins, then an abort and a core dump). While the
// application object is made, its messages are held back: the fatal one
// ends the program with a line that names the display, the others are
// passed on once the display is open.
//
// Once it is open, Qt (and Xlib under it) ends the program with exit()
// when the connection to the X server breaks. exit() destroys the static
// objects while start-up's worker may still be using them, and it runs
// from deep inside the event loop, in the middle of whatever the window
// was doing, so nothing is saved then: the program ends at once, with one
// line that says why.
#include "core/display.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "ui/x_connection.h"

namespace {

struct HeldMessage {
    QtMsgType type;
    const char* category; // Qt's categories are static texts
    QString text;
};

std::vector<HeldMessage>& heldMessages() {
    static std::vector<HeldMessage> messages;
    return messages;
}

[[noreturn]] void cannotOpenDisplay() {
    const char* display = std::getenv("DISPLAY");
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    std::string line = "joylark: cannot open the display";
    if (platform != nullptr && *platform != '\0' && std::string(platform) != "xcb")
        line += std::string(" (Qt platform \"") + platform + "\")";
    else if (display == nullptr || *display == '\0')
        line += ": DISPLAY is not set";
    else
        line += std::string(" \"") + display + "\"";
    line += '\n';
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
    std::_Exit(1);
}

void holdMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg)
        cannotOpenDisplay();
    heldMessages().push_back({type, context.category, text});
}

// The connection to the X server while the application object exists;
// none on another Qt platform.
std::atomic<xcb_connection_t*> displayConnection{nullptr};
QtMessageHandler passedOn = nullptr;

void passOn(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (passedOn != nullptr)
        passedOn(type, context, text);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
}

void endIfDisplayLost() {
    xcb_connection_t* connection = displayConnection.load();
    if (connection == nullptr || xcb_connection_has_error(connection) == 0)
        return;
    static const char line[] = "joylark: lost the connection to the display\n";
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line, sizeof line - 1);
    ::_exit(1);
}

// Both of Qt's ways out on a broken connection warn first; the warning
// comes before any exit handler has run.
void watchMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    endIfDisplayLost();
    passOn(type, context, text);
}

// The connection is forgotten before Qt starts to close it.
struct DisplayApplication : QApplication {
    using QApplication::QApplication;
    ~DisplayApplication() override { displayConnection.store(nullptr); }
};

void watchConnection() {
    xcb_connection_t* connection = qtXConnection();
    if (connection == nullptr)
        return;
    displayConnection.store(connection);
    qInstallMessageHandler(watchMessage);
    // Should the warning not come (logging rules can turn it off), the
    // exit handler still ends the program before the static objects made
    // before the display was open are destroyed.
    std::atexit(endIfDisplayLost);
}

} // namespace

std::unique_ptr<QApplication> openDisplay(int& argc, char** argv) {
    const QtMessageHandler previous = qInstallMessageHandler(holdMessage);
    std::unique_ptr<QApplication> application = std::make_unique<DisplayApplication>(argc, argv);
    qInstallMessageHandler(previous);
    passedOn = previous;
    for (const HeldMessage& message : heldMessages())
        passOn(message.type, QMessageLogContext(nullptr, 0, nullptr, message.category),
               message.text);
    heldMessages().clear();
    watchConnection();
    return application;
}
