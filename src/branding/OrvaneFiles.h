#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>

namespace orvane {

// Writes "[ORVANE SDK] " and the text to standard output (not through the logger; known secrets are
// still masked).
void log(const QString& text);

// The bytes at the link, made absolute against the base when it is relative. Throws an
// AppBuilderException naming the address on an error status or when nothing could be fetched.
QCoro::Task<QByteArray> loadFile(QString base, QString link);

// Writes the bytes to the path (its folder must exist), replacing any earlier content; returns the path.
// Throws an AppBuilderException when the file cannot be written.
QString saveFile(const QByteArray& bytes, const QString& path);

} // namespace orvane
