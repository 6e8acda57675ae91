/*
 * Turns a tab-separated table into rows of texts per language. parse keeps the languages of the
 * latest header line and matches the cells of later rows to them by position, so rows before the
 * first header get no texts. Unreadable lines are collected in the error text and do not stop the
 * parsing.
 */
#include "TranslatorService.h"

#include <QStringDecoder>

namespace {
QString withLineFeeds(QString text)
{
    return text.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
}

QString keyOf(QString cell)
{
    // Spaces inside the key go too: "order Title" becomes orderTitle. The trimming also takes a
    // carriage return off the end.
    return cell.remove(QLatin1Char(' ')).remove(QLatin1Char('\t')).trimmed();
}
} // namespace

TranslatorService::TranslatorService(std::shared_ptr<const AssetBundle> assets) : _assets(std::move(assets))
{
}

QCoro::Task<ReadTranslateFileResult> TranslatorService::readTranslate()
{
    co_return parse(_assets->load(assetKey));
}

ReadTranslateFileResult TranslatorService::parse(const QByteArray& bytes)
{
    ReadTranslateFileResult result;
    QStringList languages;
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes);
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        // Bytes that are no UTF-8 leave replacement characters: such a line cannot be read.
        if (line.contains(QChar::ReplacementCharacter)) {
            result.error += QStringLiteral("Неверный формат [%1]\n").arg(line);
            continue;
        }
        const QStringList cells = line.split(QLatin1Char('\t'));
        if (line.startsWith(QStringLiteral("Ключ"))) {
            languages.clear();
            for (qsizetype i = 1; i < cells.size(); ++i)
                languages.append(withLineFeeds(cells[i].toLower().trimmed()));
            continue;
        }
        const QString key = keyOf(cells.first());
        if (key.isEmpty())
            continue;
        TranslateRow row{key, {}};
        for (qsizetype i = 0; i < languages.size(); ++i) {
            // Cell 0 is the key, so language i is in cell i + 1; a row that is too short gives
            // empty texts.
            QString cell = i + 1 < cells.size() ? withLineFeeds(cells[i + 1]) : QString();
            // With CR LF line ends the last cell still carries the carriage return.
            if (cell.endsWith(QLatin1Char('\r')))
                cell.chop(1);
            row.texts.insert(languages[i], cell);
        }
        result.rows.append(row);
    }
    return result;
}
