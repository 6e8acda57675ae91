#pragma once

class QQmlEngine;

// Makes the application's services reachable from QML as singletons of "GuestScreen.Services"
// (Navigator, Flushbar, ProgressIndicator, DisplayScale, Translations, Assets, Design, Preloader, Money,
// DisplayContext). The
// services come from the registry, which keeps ownership.
void registerQmlServices();
// The image providers the views use: "image://tinted/..." for recoloured icons, "image://figma/..." for
// the design overlay, and "image://cached/..." and "image://dish/..." for network pictures through the
// application's image cache (CachedImage names them).
void installImageProviders(QQmlEngine& engine);

// The URL of the root view.
inline constexpr auto rootViewUrl = "qrc:/qt/qml/GuestScreen/Main.qml";
