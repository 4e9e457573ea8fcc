/*
 * Hands out Qt's own X connection, asking for it only when the platform is xcb.
 */
#include "ui/x_connection.h"

#include <QGuiApplication>

xcb_connection_t* qtXConnection() {
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}
