// Qt gives up on a display it cannot open with a fatal message (several
// lines about platform plugins, then an abort and a core dump). While the
// application object is made, its messages are held back: the fatal one
// ends the program with a line that names the display, the others are
// passed on once the display is open.
#include "core/display.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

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

} // namespace

std::unique_ptr<QApplication> openDisplay(int& argc, char** argv) {
    const QtMessageHandler previous = qInstallMessageHandler(holdMessage);
    auto application = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(previous);
    for (const HeldMessage& message : heldMessages()) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category);
        if (previous != nullptr)
            previous(message.type, context, message.text);
        else
            std::fprintf(stderr, "%s\n",
                         qPrintable(qFormatLogMessage(message.type, context, message.text)));
    }
    heldMessages().clear();
    return application;
}
