#pragma once

#include <QList>
#include <QObject>
#include <QSizeF>

#include <functional>

// Turns design units into logical pixels. The layout is designed for 1024 × 768 and 768 × 768; the
// reference closest to the window's proportions is chosen and the factors are screen / reference.
class ServiceDisplayScale : public QObject {
    Q_OBJECT
    Q_PROPERTY(double scaleWidth READ scaleWidth NOTIFY scaleChanged)
    Q_PROPERTY(double scaleHeight READ scaleHeight NOTIFY scaleChanged)
    Q_PROPERTY(double scaleFont READ scaleFont NOTIFY scaleChanged)
    Q_PROPERTY(bool isWideScreen READ isWideScreen NOTIFY scaleChanged)

public:
    using Listener = std::function<void()>;

    explicit ServiceDisplayScale(QObject* parent = nullptr);

    // Computes the factors for a window of the given logical size. A window that is not shown yet
    // (mounted false) only logs an error and changes nothing.
    void init(QSizeF logicalSize, double devicePixelRatio, bool mounted = true);
    // The root view calls this whenever its window changes size.
    Q_INVOKABLE void initFromWindow(double width, double height, double devicePixelRatio, bool mounted)
    {
        init({width, height}, devicePixelRatio, mounted);
    }

    double scaleW(double value) const { return value * _scaleWidth; }
    double scaleH(double value) const { return value * _scaleHeight; }
    double scaleF(double value) const { return value * _scaleFont; }

    double scaleWidth() const { return _scaleWidth; }
    double scaleHeight() const { return _scaleHeight; }
    double scaleFont() const { return _scaleFont; }
    bool isWideScreen() const;
    QSizeF defaultSize() const { return _defaultSize; }

    int addListener(Listener listener);
    void removeListener(int id);

    static QSizeF defaultSizeFor(QSizeF physicalSize, double devicePixelRatio);

signals:
    void scaleChanged();

private:
    bool hasListener(int id) const;

    QList<std::pair<int, Listener>> _listeners;
    int _nextListenerId = 1;
    QSizeF _defaultSize{1024, 768};
    double _scaleWidth = 1;
    double _scaleHeight = 1;
    double _scaleFont = 1;
};

// Design units through the registered ServiceDisplayScale (C++ views and helpers).
double h(double value);
double w(double value);
double f(double value);
