#pragma once

#include "Router.h"

// The images endpoint of the Figma REST API for the design overlay: the personal access token in the
// "X-Figma-Token" header, one rendered PNG per requested node, linked from the answer and served here.
class FigmaService {
public:
    explicit FigmaService(QString token);

    void registerRoutes(Router& router);

    // The PNG served for a frame (tests compare the bytes).
    static QByteArray renderFrame(const QString& fileKey, const QString& nodeId);

private:
    HttpReply images(const HttpRequest& request, const QString& fileKey) const;

    const QString _token;
};
