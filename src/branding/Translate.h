#pragma once

#include "ToolsEventBus.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

// The texts of the application. The language is fixed to "ru". For QML: `texts` and `upperTexts` map
// every key name (e.g. "orderTitle") to its text, plain or in capitals as the design asks; both change
// with EventDesignUpdate (a new build configuration or design).
class Translate : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString language READ language CONSTANT)
    Q_PROPERTY(QVariantMap texts READ texts NOTIFY textsChanged)
    Q_PROPERTY(QVariantMap upperTexts READ upperTexts NOTIFY textsChanged)

public:
    explicit Translate(QObject* parent = nullptr);

    // Reads the translation table (it must be readable; its rows are not used for the texts) and starts
    // following design updates.
    QCoro::Task<> init();
    std::optional<QString> getTranslate(const QString& key) const;

    QString language() const { return QStringLiteral("ru"); }
    QVariantMap texts() const;
    QVariantMap upperTexts() const;
    // "Баллов", "Балл" or "Балла" for an amount of points given as decimal text ("1.5"; a QML number
    // arrives in that form). A text that is no number takes the form for fractions.
    Q_INVOKABLE QString pluralBonus(const QString& amount) const;

signals:
    void textsChanged();

private:
    // The table's rows do not reach the texts (see init), so nothing fills this today.
    QHash<QString, QString> _texts;
    EventBusSubscription _designSubscription;
};
