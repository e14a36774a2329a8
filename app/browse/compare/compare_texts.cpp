/*
 * Reads key=value text into a table and turns single values into display text, with a dash
 * standing in for what is missing. parseKeyValueLines fills the table that wholeNumberIn looks
 * into. formatBitRateText goes through numberOfText to formatBitRate, so the unit thresholds live
 * in one place.
 */
#include "app/browse/compare/compare_texts.h"

#include <cmath>

namespace vlx {

StreamTable parseKeyValueLines(const QString& text) {
    StreamTable table;
    for (const QString& rawLine : text.split(QLatin1Char('\n'))) {
        const QString line = rawLine.trimmed();
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // An index of -1 means no "=", and 0 means an empty key.
        if (equals < 1) continue;
        table.insert(line.left(equals), line.mid(equals + 1));
    }
    return table;
}

std::optional<qint64> wholeNumberIn(const StreamTable& table, const QString& key) {
    bool ok = false;
    const qint64 value = table.value(key).toLongLong(&ok);
    if (!ok) return std::nullopt;
    return value;
}

QString formatBitRate(std::optional<double> bitsPerSecond) {
    if (!bitsPerSecond || !std::isfinite(*bitsPerSecond) || *bitsPerSecond <= 0) return kMissingValueDash;
    const double value = *bitsPerSecond;
    if (value < 1000) return QString::number(static_cast<qint64>(value)) + QStringLiteral(" bps");
    if (value < 1000000) return QString::number(std::llround(value / 1000)) + QStringLiteral(" kbps");
    // Rounds to tenths first: 8540000 gives 85.4, then 85, then "8.5 Mbps".
    return QString::number(std::round(value / 100000) / 10, 'f', 1) + QStringLiteral(" Mbps");
}

std::optional<double> numberOfText(const QString& text) {
    bool ok = false;
    const qint64 whole = text.toLongLong(&ok);
    if (ok) return static_cast<double>(whole);
    const double real = text.toDouble(&ok);
    if (!ok) return std::nullopt;
    return real;
}

QString formatBitRateText(const QString& text) {
    if (text.isEmpty() || text == QLatin1String("N/A")) return kMissingValueDash;
    return formatBitRate(numberOfText(text));
}

QString audioFieldText(const QString& key, const QString& text) {
    bool ok = false;
    const qint64 whole = text.toLongLong(&ok);
    // Integer division drops the remainder, so 44100 gives 44; a rate below 1000 falls through and
    // is shown as written.
    if (ok && key == QLatin1String("sample_rate") && whole >= 1000)
        return QString::number(whole / 1000) + QStringLiteral(" kHz");
    if (ok && key == QLatin1String("bit_rate"))
        return QString::number(std::llround(static_cast<double>(whole) / 1000)) + QStringLiteral(" kbps");
    return text.isEmpty() ? kMissingValueDash : text;
}

QString shortPathText(const QString& path) {
    if (path.size() <= 20) return path;
    // A 30-character path becomes 19 characters, keeping the file name's end.
    return QStringLiteral("…") + path.right(18);
}

}  // namespace vlx
