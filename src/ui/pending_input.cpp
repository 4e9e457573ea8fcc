// Taking in pending input before the program decides that none is left.
// A click the user made right behind Quit may be in the X server's queue
// for us, in the socket, or in Qt's own queues of window system events;
// the command loop only sees it once a widget has reported it.
#include "ui/pending_input.h"

#include <QCoreApplication>
#include <cstdlib>

#include "ui/x_connection.h"

void deliverPendingInput() {
    if (xcb_connection_t* connection = qtXConnection()) {
        // The reply of any request comes after every event the server sent
        // before it, so once it is in, those events are too.
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }
    // Reading and delivering may take more than one pass: an event read in
    // one is turned into a widget's event in the next.
    for (int pass = 0; pass < 3; ++pass)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}
