#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// The text forms of times in the link's log lines, and the reading of message creation times.
namespace linktimes {

// "2026-12-15T11:23:55.123", with "Z" for a UTC time; "null" when absent.
QString isoText(const std::optional<QDateTime>& time);
// "2026-12-15 11:23:55.123", with "Z" for a UTC time; "null" when absent.
QString plainText(const std::optional<QDateTime>& time);
// An ISO-8601 date and time; throws JsonParseError naming the text when it is not one.
QDateTime parseIso(const QString& text);

} // namespace linktimes
