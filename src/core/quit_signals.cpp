// The quit signals through a self-pipe: the handler writes one byte, and a
// socket notifier reads it in the event loop.
#include "core/quit_signals.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <unistd.h>

void installQuitSignals(std::function<void()> onQuit) {
    catchQuitSignals();
    const int signalPipe = quitSignalDescriptor();
    if (signalPipe < 0)
        return;
    // A signal caught before is in the pipe already, and comes now.
    auto* notifier =
        new QSocketNotifier(signalPipe, QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier,
                     [onQuit = std::move(onQuit), notifier, signalPipe] {
                         char bytes[16];
                         while (::read(signalPipe, bytes, sizeof bytes) > 0) {
                         }
                         notifier->setEnabled(false);
                         if (onQuit)
                             onQuit();
                     });
}
