#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>

#include <optional>

class QQuickWindow;
class WidgetAlert;

// The review mode of the control kit: `guest-screen --gallery [basic|classic|modern] [light|dark] [staff]`
// shows every control in the chosen (else the configured) preset and theme, with buttons that open the
// example dialogs. With GUEST_SCREEN_SNAPSHOT_DIR set it saves the gallery, the dialogs and the progress
// view in both colour themes as "<what>-<preset>-<W>x<H>.png" and quits.
class Gallery : public QObject {
    Q_OBJECT

public:
    struct Options {
        std::optional<QString> preset;
        std::optional<QString> colorTheme;
        // "staff": the staff dialogs (pairing, settings PIN, status) instead of the kit.
        bool staffDialogs = false;
    };

    // Takes "--gallery" and the words after it out of the arguments; nothing when it is not there.
    static std::optional<Options> takeOptions(QStringList& args);

    explicit Gallery(QObject* parent = nullptr);

    // The properties of the gallery page: this object as its "actions".
    QVariantMap pageProperties();

    // An error alert with every part: error label, title, debug text, both buttons and the countdown.
    Q_INVOKABLE void openAlert();
    // A cancelable confirmation with a message and a secondary button.
    Q_INVOKABLE void openConfirm();

    static WidgetAlert exampleAlert();
    static WidgetAlert exampleConfirmation();

    // Saves the screenshots into the directory, then returns.
    QCoro::Task<> saveScreenshots(QPointer<QQuickWindow> window, QString directory);

    // Saves the window as "<what>-<preset>-<W>x<H>.png" in the directory; false (logged) on failure.
    static bool save(QQuickWindow* window, const QString& directory, const QString& what);
};
