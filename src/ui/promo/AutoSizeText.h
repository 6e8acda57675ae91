#pragma once

#include "TextStyle.h"

#include <QFont>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class AutoSizeText;

// Texts that share one font size: every member takes the smallest size that any member needed.
class AutoSizeGroup : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double fontSize READ fontSize NOTIFY fontSizeChanged)

public:
    explicit AutoSizeGroup(QObject* parent = nullptr);

    // 0 while the group has no member.
    double fontSize() const { return _fontSize; }

    void setNeeded(const AutoSizeText* member, double size);
    void remove(const AutoSizeText* member);

signals:
    void fontSizeChanged();

private:
    void update();

    QHash<const AutoSizeText*, double> _needed;
    double _fontSize = 0;
};

// A one-line text that shrinks to fit its width: from maxFontSize down in steps of 1, not below
// minFontSize (the caller cuts it with an ellipsis if it still does not fit). In a group it is drawn at
// the group's size. QML binds its Text's font to `font`.
class AutoSizeText : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY inputChanged)
    Q_PROPERTY(TextStyle textStyle READ textStyle WRITE setTextStyle NOTIFY inputChanged)
    Q_PROPERTY(double maxFontSize READ maxFontSize WRITE setMaxFontSize NOTIFY inputChanged)
    Q_PROPERTY(double minFontSize READ minFontSize WRITE setMinFontSize NOTIFY inputChanged)
    Q_PROPERTY(double availableWidth READ availableWidth WRITE setAvailableWidth NOTIFY inputChanged)
    Q_PROPERTY(AutoSizeGroup* group READ group WRITE setGroup NOTIFY inputChanged)
    Q_PROPERTY(double neededFontSize READ neededFontSize NOTIFY fontChanged)
    Q_PROPERTY(double fontSize READ fontSize NOTIFY fontChanged)
    Q_PROPERTY(QFont font READ font NOTIFY fontChanged)

public:
    explicit AutoSizeText(QObject* parent = nullptr);
    ~AutoSizeText() override;

    const QString& text() const { return _text; }
    void setText(const QString& text);
    const TextStyle& textStyle() const { return _style; }
    void setTextStyle(const TextStyle& style);
    double maxFontSize() const { return _maxFontSize; }
    void setMaxFontSize(double size);
    double minFontSize() const { return _minFontSize; }
    void setMinFontSize(double size);
    double availableWidth() const { return _availableWidth; }
    void setAvailableWidth(double width);
    AutoSizeGroup* group() const { return _group; }
    void setGroup(AutoSizeGroup* group);

    double neededFontSize() const { return _neededFontSize; }
    double fontSize() const;
    QFont font() const;

    // The first size from maxSize down in steps of 1 (above minSize) at which the text fits the width on
    // one line; minSize when none does.
    static double fittedSize(
        const QString& text, const TextStyle& style, double maxSize, double minSize, double width);

signals:
    void inputChanged();
    void fontChanged();

private:
    void refit();

    QString _text;
    TextStyle _style;
    double _maxFontSize = 12;
    double _minFontSize = 10;
    double _availableWidth = 0;
    QPointer<AutoSizeGroup> _group;
    double _neededFontSize = 0;
};
