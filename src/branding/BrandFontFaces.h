#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

class TextStyle;

// The installed faces that stand in for each design family name ("Pragmatica" may be drawn by a
// regular and a narrow face). Filled when fonts are registered; read whenever a style becomes a QFont.
class BrandFontFaces {
public:
    struct Face {
        QString family; // the family name the font registry knows the file by
        int width = 100; // the face's own width class in percent (condensed faces are below 100)
    };

    // Adds a face for the design family and makes the font registry resolve that name to it.
    static void add(const QString& designFamily, const Face& face);
    // The installed families for a design family: the face nearest to the width first.
    static QStringList familiesFor(const QString& designFamily, int width = 100);
    // The style's family and its fallback as installed faces, with size, spacing, weight and stretch.
    static QFont fontFor(const TextStyle& style);
    static void clear(); // tests only
};
