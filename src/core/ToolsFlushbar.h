#pragma once

#include <QColor>
#include <QObject>
#include <QTimer>

// A toast at the top of the screen, shown for a fixed time; a tap closes it. One at a time: a new
// toast replaces the one on screen.
class ToolsFlushbar : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(QColor color READ color NOTIFY changed)
    Q_PROPERTY(bool visible READ isVisible NOTIFY changed)

public:
    static inline QColor errorColor{231, 76, 60};
    // The start sequence replaces the message colour with the application's own.
    static inline QColor messageColor{60, 182, 112};

    explicit ToolsFlushbar(
        std::chrono::milliseconds displayTime = std::chrono::seconds(7), QObject* parent = nullptr);

    void showError(const QString& text) { show(text, errorColor); }
    void showMessage(const QString& text) { show(text, messageColor); }
    void show(const QString& text, const QColor& color);
    Q_INVOKABLE void close();

    QString text() const { return _text; }
    QColor color() const { return _color; }
    bool isVisible() const { return _visible; }

signals:
    void changed();

private:
    QString _text;
    QColor _color;
    bool _visible = false;
    QTimer _timer;
};
