#pragma once

#include "TextStyle.h"
#include "ToolsRichText.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QRectF>
#include <QSizeF>

// Lays out the marked-up name of a promotion: the largest whole font size between half the style's
// size and its size at which the name fits its box, its lines broken and aligned, and the rounded boxes
// drawn behind its colour stretches. QML draws the runs and boxes at the positions given here.
class PromoNameLayout {
public:
    struct Input {
        QList<TextSpan> spans;
        // Per span: the colour of the box behind it; transparent or invalid for none.
        QList<QColor> highlightColors;
        TextStyle style; // its size is the largest size tried
        Qt::Alignment alignment = Qt::AlignLeft;
        int maxLines = 1;
        QSizeF available;
        double textScale = 1;
    };
    struct Run {
        QString text;
        double x = 0;
        QColor color;
        QString link;
    };
    struct Line {
        double y = 0;
        double height = 0;
        QList<Run> runs;
    };
    struct Highlight {
        QRectF rect;
        QColor color;
    };
    struct Result {
        double fontSize = 0;
        QFont font;
        QList<Line> lines; // at most maxLines
        QList<Highlight> highlights;
        double height = 0;
    };

    // Corner radius of the boxes behind colour stretches.
    static constexpr double highlightRadius = 4;

    static Result layout(const Input& input);

    // The largest whole size between minSize and maxSize at which the name fits; the size itself when the
    // style's own size, clamped to that range, fits; ⌊minSize⌋ when nothing fits. Multiplied by textScale.
    static double _calculateFontSize(const QList<TextSpan>& spans, const TextStyle& style, QSizeF available,
        int maxLines, double minSize, double maxSize, double textScale);
    // Whether the name, at that size, keeps to maxLines lines, the available height and width.
    static bool _checkTextFits(const QList<TextSpan>& spans, const TextStyle& style, double size,
        QSizeF available, int maxLines, double textScale);
};
