#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <optional>

class QQuickWindow;

// The review mode of the guest cards: `guest-screen --guest-cards [basic|classic|modern] --contexts DIR
// [--sim URL]` shows the guest panel, the payment card and the idle carousel for the example
// contexts of DIR (wire format), at the sizes the home screen gives them. Pictures the contexts name as
// "{sim}/images/..." come from the simulator at URL. With GUEST_SCREEN_SNAPSHOT_DIR
// set it saves every state as "guest-<state>-<preset>-<W>x<H>.png" and quits.
class GuestCardsGallery : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString state READ state NOTIFY stateChanged)
    Q_PROPERTY(QVariant context READ context NOTIFY stateChanged)

public:
    struct Options {
        std::optional<QString> preset;
        QString contextsDirectory;
        QString simUrl;
    };

    // The states shown, in order, each with its example context.
    static const QList<QPair<QString, QString>>& states();

    // Takes "--guest-cards" and its options out of the arguments; nothing when it is not there.
    static std::optional<Options> takeOptions(QStringList& args);

    explicit GuestCardsGallery(Options options, QObject* parent = nullptr);

    QVariantMap pageProperties();
    QString state() const { return _state; }
    QVariant context() const { return _context; }

    // Shows the state with its example context.
    Q_INVOKABLE void show(const QString& state);

    // Saves every state into the directory, then returns.
    QCoro::Task<> saveScreenshots(QPointer<QQuickWindow> window, QString directory);

signals:
    void stateChanged();

private:
    QVariant loadContext(const QString& name) const;

    Options _options;
    QString _state;
    QVariant _context;
};
