#pragma once

#include <QString>

// Rich text of `text` with every occurrence of `search` (ignoring case) on a red background, bold when
// asked; the plain text when there is nothing to search for (views then show it as plain text).
QString highlightedHtml(const QString& text, const QString& search, bool bold = true);
