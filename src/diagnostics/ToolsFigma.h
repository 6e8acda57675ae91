#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QString>

#include <optional>
#include <utility>

// The design frame laid over the running display for comparison: the stored frame link and overlay
// switch, and the frame downloaded as PNG through the Figma images endpoint. Every change of the
// switch, the loading state or the image posts EventFigmaUpdate and emits `changed`.
class ToolsFigma : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool enabled READ isFigmaEnabled WRITE setFigmaEnabled NOTIFY changed)
    Q_PROPERTY(QString storedUrl READ getFigmaUrl NOTIFY changed)
    Q_PROPERTY(bool loading READ isLoading NOTIFY changed)
    Q_PROPERTY(bool hasImage READ hasImage NOTIFY changed)
    // Changes with every new image, so views reload it from the image provider.
    Q_PROPERTY(int imageGeneration READ imageGeneration NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)

public:
    static constexpr auto figmaEnabledKey = "ToolsFigma.figmaEnabledKey";
    static constexpr auto figmaUrlKey = "ToolsFigma.figmaUrlKey";

    // The images API lives below the base address (a deployment setting).
    explicit ToolsFigma(QString apiBaseUrl = {}, QObject* parent = nullptr);

    // The personal access token of the deployment (a secret; it only travels in a request header).
    void init(const QString& figmaToken);

    bool isFigmaEnabled() const;
    void setFigmaEnabled(bool value);
    QString getFigmaUrl() const;
    // Stores the link and downloads its frame; the result of a link replaced meanwhile is dropped
    // (nothing is returned for it).
    QCoro::Task<std::optional<QByteArray>> setFigmaUrl(QString link);
    // The same for a view, which does not wait.
    Q_INVOKABLE void editFigmaUrl(const QString& link);

    // The frame of the link as PNG; throws std::runtime_error with the failure's text.
    QCoro::Task<QByteArray> loadFromUrl(QString link) const;
    // File key (second path segment) and node id ("node-id"), or nothing.
    static std::optional<std::pair<QString, QString>> extractFileKeyAndNodeId(const QString& link);

    const QString& url() const { return _url; }
    bool isLoading() const { return _loading; }
    bool hasImage() const { return _image.has_value(); }
    const std::optional<QByteArray>& image() const { return _image; }
    int imageGeneration() const { return _imageGeneration; }
    QString errorText() const { return _error.value_or(QString()); }

signals:
    void changed();

private:
    void announce();

    QString _apiBaseUrl;
    QString _figmaToken;
    QString _url;
    bool _loading = false;
    std::optional<QByteArray> _image;
    int _imageGeneration = 0;
    std::optional<QString> _error;
};
