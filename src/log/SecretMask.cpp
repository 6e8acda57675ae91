#include "SecretMask.h"

namespace {
QStringList& registered()
{
    static QStringList list;
    return list;
}
} // namespace

void SecretMask::add(const QString& secret)
{
    if (secret.size() < minimumLength || registered().contains(secret))
        return;
    // Longer secrets first, so a secret that contains another is masked whole.
    auto& list = registered();
    auto at
        = std::find_if(list.begin(), list.end(), [&](const QString& s) { return s.size() < secret.size(); });
    list.insert(at, secret);
}

void SecretMask::remove(const QString& secret)
{
    registered().removeAll(secret);
}

QString SecretMask::apply(QString text)
{
    for (const QString& secret : registered())
        text.replace(secret, QLatin1String(mask));
    return text;
}

QStringList SecretMask::secrets()
{
    return registered();
}

void SecretMask::clear()
{
    registered().clear();
}
