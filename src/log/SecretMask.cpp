/*
 * Collects secret values in one process-wide registry and replaces them in text by a fixed mask.
 * Values are either permanent or held per owner; a change to either kind rebuilds one merged list
 * and its searchers, which apply works from. A value must be registered before text containing it
 * goes through apply, since text already returned is not revisited.
 */
#include "SecretMask.h"

#include <QHash>
#include <QStringMatcher>

#include <algorithm>

namespace {

struct Owned {
    QStringList current;
    QStringList previous;
};

struct Registry {
    QStringList permanent;
    QHash<QString, Owned> owned;
    // Everything above, without duplicates, longest first so that a secret that contains another is
    // masked whole.
    QStringList ordered;
    // A searcher for each of them, prepared once: every log line is searched for every secret.
    QList<QStringMatcher> searchers;

    void rebuild()
    {
        QStringList all = permanent;
        for (const Owned& values : std::as_const(owned))
            all << values.current << values.previous;
        // Values given to replace arrive unfiltered, so the length limit is applied here.
        all.removeIf([](const QString& value) { return value.size() < SecretMask::minimumLength; });
        all.removeDuplicates();
        std::stable_sort(
            all.begin(), all.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
        ordered = std::move(all);
        searchers.clear();
        for (const QString& secret : std::as_const(ordered))
            searchers.append(QStringMatcher(secret));
    }
};

Registry& registry()
{
    static Registry instance;
    return instance;
}

} // namespace

void SecretMask::add(const QString& secret)
{
    Registry& r = registry();
    if (secret.size() < minimumLength || r.permanent.contains(secret))
        return;
    r.permanent.append(secret);
    r.rebuild();
}

void SecretMask::replace(const QString& owner, const QStringList& values)
{
    Registry& r = registry();
    Owned& held = r.owned[owner];
    // Unchanged values are no replacement: shifting them would push out the previous ones too
    // early.
    if (held.current == values)
        return;
    // Replacing A by B and then by C leaves C current and B previous; this owner no longer keeps A
    // masked.
    held.previous = std::exchange(held.current, values);
    if (held.current.isEmpty() && held.previous.isEmpty())
        r.owned.remove(owner);
    r.rebuild();
}

void SecretMask::remove(const QString& secret)
{
    Registry& r = registry();
    r.permanent.removeAll(secret);
    for (Owned& values : r.owned) {
        values.current.removeAll(secret);
        values.previous.removeAll(secret);
    }
    r.rebuild();
}

QString SecretMask::apply(QString text)
{
    for (const QStringMatcher& searcher : std::as_const(registry().searchers)) {
        // Masks every occurrence. Later searchers see the text already masked, so a shorter secret
        // inside a longer one finds nothing left there.
        if (searcher.indexIn(text) >= 0)
            text.replace(searcher.pattern(), QLatin1String(mask));
    }
    return text;
}

QStringList SecretMask::secrets()
{
    return registry().ordered;
}

void SecretMask::clear()
{
    Registry& r = registry();
    r.permanent.clear();
    r.owned.clear();
    r.ordered.clear();
    r.searchers.clear();
}
