#pragma once

#include <QString>

// The translated texts the request framework shows. The application registers the implementation that
// reads the translations; without one, the built-in Russian texts apply.
class RequestTexts {
public:
    virtual ~RequestTexts() = default;
    virtual QString errorConnection() const = 0;
    virtual QString errorUnknown() const = 0;
    virtual QString authErrorTitle() const = 0;
};

class DefaultRequestTexts : public RequestTexts {
public:
    QString errorConnection() const override;
    QString errorUnknown() const override;
    QString authErrorTitle() const override;
};

// The registered texts, else the built-in ones.
const RequestTexts& requestTexts();
