#pragma once

#include "AssetBundle.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QString>

#include <memory>

// One row of the translation table: its key and its text per language.
struct TranslateRow {
    QString key;
    QHash<QString, QString> texts;
};

struct ReadTranslateFileResult {
    QList<TranslateRow> rows;
    // "Неверный формат [line]" and a line feed for every line that could not be read.
    QString error;
};

// Reads the translation table "assets/translate.txt": UTF-8 lines of tab-separated cells; the line
// starting with "Ключ" names the languages of the columns after the key; "\n" in a cell is a line feed.
class TranslatorService {
public:
    static inline const QString assetKey = QStringLiteral("assets/translate.txt");

    explicit TranslatorService(std::shared_ptr<const AssetBundle> assets);

    // Throws AssetBundle::NotFound when the file cannot be read.
    QCoro::Task<ReadTranslateFileResult> readTranslate();
    static ReadTranslateFileResult parse(const QByteArray& bytes);

private:
    std::shared_ptr<const AssetBundle> _assets;
};
