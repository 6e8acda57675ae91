/*
 * Plugs into the QML engine as an image provider of the QImage kind, so requestImage is the method
 * Qt calls.
 */
#pragma once

#include <QQuickImageProvider>

// "image://figma/<generation>": the frame ToolsFigma downloaded last.
class FigmaImageProvider : public QQuickImageProvider {
public:
    FigmaImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) { }

    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;
};
