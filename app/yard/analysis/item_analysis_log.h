#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace vlx {

// An analysis log as the item keeps it: every line followed by a line break.
inline QString analysisLogText(const QStringList& lines) {
    QString text;
    for (const QString& line : lines) text += line + QLatin1Char('\n');
    return text;
}

// "null" for an absent value, as the analysis logs print it.
inline QString logValue(const std::optional<QString>& value) {
    return value ? *value : QStringLiteral("null");
}

}  // namespace vlx
