#pragma once

#include <QString>
#include <QStringList>

// Process-wide list of secret values (passwords, tokens, keys) that must never leave the process in
// clear text. Every log line and crash report passes through apply(), which replaces each known secret
// by the mask. Values shorter than minimumLength are ignored: masking them would garble ordinary text.
class SecretMask {
public:
    static constexpr auto mask = "********";
    static constexpr int minimumLength = 6;

    static void add(const QString& secret);
    static void remove(const QString& secret);
    static QString apply(QString text);
    static QStringList secrets();
    static void clear(); // tests only
};
