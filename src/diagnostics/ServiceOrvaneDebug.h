#pragma once

#include <QObject>
#include <QString>

// The debug switches of the display, kept in the settings store: the debug overlay, the standard
// build configuration source, file logging and the slowing of chosen HTTP requests. Every setter takes
// effect at once; `changed` lets the views follow.
class ServiceOrvaneDebug : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool debugEnabled READ isDebugEnabled NOTIFY changed)
    Q_PROPERTY(bool useDefaultConfig READ isUseDefaultConfig WRITE setUseDefaultConfig NOTIFY changed)
    Q_PROPERTY(bool savedLogsInFile READ isSavedLogsInFile NOTIFY changed)
    Q_PROPERTY(bool slowRequests READ isSlowRequests WRITE setSlowRequests NOTIFY changed)
    Q_PROPERTY(QString slowRequestsUrl READ getSlowRequestsUrl WRITE setSlowRequestsUrl NOTIFY changed)
    Q_PROPERTY(QString slowRequestsMs READ getSlowRequestsMs WRITE setSlowRequestsMs NOTIFY changed)
    // The delay the HTTP layer applies now, in milliseconds; 0 while slowing is off. The root view shows
    // a marker while it is on.
    Q_PROPERTY(int slowRequestsDelayMs READ slowRequestsDelayMs NOTIFY changed)

public:
    static constexpr auto keyDebugEnabled = "ServiceOrvaneDebug.keyDebugEnabled";
    static constexpr auto keyUseDefaultConfig = "ServiceOrvaneDebug.keyUseDefaultConfig";
    static constexpr auto keyCachedLogsInFile = "ServiceDebug.keyCachedLogsInFile";
    static constexpr auto keySlowRequests = "ServiceDebug.keySlowRequests";
    static constexpr auto keySlowRequestsUrl = "ServiceDebug.keySlowRequestsUrl";
    static constexpr auto keySlowRequestsMs = "ServiceDebug.keySlowRequestsMs";
    static constexpr auto keyDebugUrl = "ServiceOrvaneAdapter.keyDebugUrl";
    static constexpr auto keyDebugSecret = "ServiceOrvaneAdapter.keyDebugSecret";
    // The longest delay applied, whatever is typed: the setting is applied again at every start, and an
    // unbounded delay kept the display from ever connecting.
    static constexpr int maxSlowRequestsMs = 60000;

    explicit ServiceOrvaneDebug(QObject* parent = nullptr);

    // Applies the stored switches once the settings store is open: the slow requests, and the standard
    // configuration switch as the design service's source.
    void init();

    // Off while the start sequence runs, whatever is stored; the end of the start clears it.
    bool debugForcedOff() const { return _debugForcedOff; }
    void setDebugForcedOff(bool value);

    bool isDebugEnabled() const;
    Q_INVOKABLE void setDebugEnabled(bool value);

    bool isUseDefaultConfig() const;
    void setUseDefaultConfig(bool value);

    bool isSavedLogsInFile() const;
    // Stores the opposite of the current value and switches the log file output accordingly.
    Q_INVOKABLE void switchSavedLogsInFile();

    bool isSlowRequests() const;
    void setSlowRequests(bool value);
    QString getSlowRequestsUrl() const;
    void setSlowRequestsUrl(const QString& fragment);
    QString getSlowRequestsMs() const;
    void setSlowRequestsMs(const QString& milliseconds);
    // Hands the stored slow-request switch to the HTTP layer: on only with a fragment and a positive
    // whole number of milliseconds, at most maxSlowRequestsMs.
    void updateSlowRequests();
    int slowRequestsDelayMs() const;

signals:
    void changed();

private:
    bool _debugForcedOff = true;
};
