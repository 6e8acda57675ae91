#pragma once

#include <QObject>
#include <QString>

#include <chrono>
#include <functional>

class ToolsNavigator;

// One modal progress view above the whole application, shared by every request that asks for it.
// It is shown while at least one entry is open; an entry goes away 100 ms after it is hidden.
class ToolsProgressIndicator : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool shown READ isShown NOTIFY shownChanged)
    Q_PROPERTY(QString builder READ builder NOTIFY builderChanged)

public:
    struct DialogParams {
        int key;
        bool isCancelable;
        std::function<void()> onCancel;
    };

    explicit ToolsProgressIndicator(ToolsNavigator* navigator,
        std::chrono::milliseconds hideDelay = std::chrono::milliseconds(100), QObject* parent = nullptr);

    int show(bool isCancelable = true, std::function<void()> onCancel = {});
    void hide(int key);
    // The user tried to dismiss the view: the oldest entry is cancelled when it allows that.
    Q_INVOKABLE void dismissAttempt();

    bool isShown() const { return _shown; }
    int entryCount() const { return static_cast<int>(_entries.size()); }
    // The QML component drawn as the progress view.
    QString builder() const { return _builder; }
    void setBuilder(const QString& component);

signals:
    void shownChanged();
    void builderChanged();

private:
    void update();

    ToolsNavigator* _navigator;
    std::chrono::milliseconds _hideDelay;
    QList<DialogParams> _entries;
    int _nextKey = 1;
    bool _shown = false;
    QString _builder = QStringLiteral("ProgressDefault");
};
