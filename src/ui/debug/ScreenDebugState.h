#pragma once

#include "Events.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

// What the debug menu shows and does beyond the plain switches of ServiceOrvaneDebug: the design
// preset and colour theme chips, loading a build configuration from an address and key, going back to
// the built-in configuration, and the reset of the pairing. One per open menu.
class ScreenDebugState : public QObject {
    Q_OBJECT
    // "Default" while no override is set, else the forced preset or theme.
    Q_PROPERTY(QString presetChip READ presetChip NOTIFY changed)
    Q_PROPERTY(QString themeChip READ themeChip NOTIFY changed)
    // The button "Использовать встроенный конфиг" is offered.
    Q_PROPERTY(bool builtInConfigOffered READ builtInConfigOffered NOTIFY changed)
    // The fields' contents when the menu opens. The stored key is not among them: it never leaves C++
    // (an empty key field means "the stored key, for its own address only").
    Q_PROPERTY(QString storedConfigUrl READ storedConfigUrl CONSTANT)
    Q_PROPERTY(QString storedSlowRequestsUrl READ storedSlowRequestsUrl CONSTANT)
    Q_PROPERTY(QString storedSlowRequestsMs READ storedSlowRequestsMs CONSTANT)

public:
    static inline const QString defaultChip = QStringLiteral("Default");

    // Closing the application ends the use of the built-in configuration (a restart loads it).
    explicit ScreenDebugState(QObject* parent = nullptr, std::function<void()> closeApplication = {});

    QString presetChip() const;
    QString themeChip() const;
    bool builtInConfigOffered() const;
    QString storedConfigUrl() const { return _storedConfigUrl; }
    QString storedSlowRequestsUrl() const { return _storedSlowRequestsUrl; }
    QString storedSlowRequestsMs() const { return _storedSlowRequestsMs; }

    Q_INVOKABLE void choosePreset(const QString& chip);
    Q_INVOKABLE void chooseTheme(const QString& chip);
    // Stores the standard-configuration switch and rebuilds the design from it.
    Q_INVOKABLE void setUseDefaultConfig(bool value);
    Q_INVOKABLE void loadConfig(const QString& url, const QString& secret);
    // Fetches and applies the configuration at the address; only a configuration that was fetched and
    // applied is stored with its address and key. Without a typed key the stored key goes along, but only
    // to the origin (host and port) it was stored for: an address typed on the screen never receives a
    // key meant for another server. True on success.
    QCoro::Task<bool> loadConfigFrom(QString url, QString secret);
    // The key a load from `url` sends when none is typed: the stored one for its own origin, else none.
    static QString storedSecretFor(const QString& url);
    Q_INVOKABLE void useBuiltInConfig();
    QCoro::Task<> useBuiltInConfigTask();
    // "Сбросить": asks for confirmation, then forgets the token and unlinks the display exactly as the
    // status dialog does (pairing, session and context forgotten, listener stopped, the pairing dialog
    // that cannot be cancelled).
    Q_INVOKABLE void resetApp();
    static QCoro::Task<> resetAppFlow();
    Q_INVOKABLE void openLogs();

signals:
    void changed();
    // The fields are cleared (the built-in configuration is back).
    void configFieldsCleared();

private:
    QString _storedConfigUrl;
    QString _storedSlowRequestsUrl;
    QString _storedSlowRequestsMs;
    std::function<void()> _closeApplication;
    // Ends with the menu: a closed menu hears no design update.
    EventBusSubscription _designUpdates;
};
