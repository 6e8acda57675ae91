#pragma once

class QQmlEngine;

// Makes the application's services reachable from QML as singletons of "GuestScreen.Services"
// (Navigator, Flushbar, ProgressIndicator, DisplayScale, Translations, Assets, Design). The services come
// from the registry, which keeps ownership.
void registerQmlServices();

// The URL of the root view.
inline constexpr auto rootViewUrl = "qrc:/qt/qml/GuestScreen/Main.qml";
