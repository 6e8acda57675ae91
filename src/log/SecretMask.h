#pragma once

#include <QString>
#include <QStringList>

// Process-wide list of secret values (passwords, tokens, keys) that must never leave the process in
// clear text. Every log line and crash report passes through apply(), which replaces each known secret
// by the mask. Values shorter than minimumLength are ignored: masking them would garble ordinary text.
//
// Values that stay for the whole run are added; values held by a record that gets replaced (a token
// renewed every few minutes, a broker password issued at each connect) belong to an owner and are
// replaced with it, so the list stays as long as what the process holds, however long it runs.
class SecretMask {
public:
    static constexpr auto mask = "********";
    static constexpr int minimumLength = 6;

    static void add(const QString& secret);
    // The values the owner holds from now on (none: it holds nothing). The values it held until now stay
    // masked until its next replacement, for lines still on their way out; older values are dropped.
    static void replace(const QString& owner, const QStringList& values);
    static void remove(const QString& secret);
    static QString apply(QString text);
    // Every value masked now, longest first.
    static QStringList secrets();
    static void clear(); // tests only
};
