#pragma once

#include "DebugPayload.h"

#include <QObject>
#include <QVariant>

#include <optional>

// The debug tools as QML sees them (singleton "DebugTools"): opening the debug menu and the data
// viewer, the payloads the screens expose, the tree the data viewer draws, and sharing a payload.
class DebugTools : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Behind the settings PIN (ScreenDebug::openBehindPin).
    Q_INVOKABLE static void openDebugMenu();
    // Opens the data viewer for a payload; nothing for an invalid value.
    Q_INVOKABLE static void openPayload(const QVariant& payload);

    // What the screen of a route exposes: the home screen (or the idle screen it shows), a dialog's
    // own properties; nothing for the developer screens.
    Q_INVOKABLE static QVariant payloadForRoute(const QString& component, const QVariantMap& properties);
    static DebugPayload homeScreenPayload();
    static DebugPayload idleScreenPayload();

    // The tree of a payload for the data viewer, with the search highlighted (see the .cpp for its keys).
    Q_INVOKABLE static QVariantMap viewOf(const QVariant& payload, const QString& search);
    static QVariantMap view(const DebugPayload& payload, const QString& search);
    Q_INVOKABLE static QString titleOf(const QVariant& payload);

    // Writes the filtered text to "debug.txt" in the data folder and puts it on the clipboard (the
    // desktop's share); returns the file's path, empty when it cannot be written.
    Q_INVOKABLE static QString sharePayload(const QVariant& payload, const QString& search);

    // The pairing payload given on the command line, shown by the home screen's payload.
    static inline std::optional<QString> startPayloadData;
};
