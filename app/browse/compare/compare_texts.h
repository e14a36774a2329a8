#pragma once

#include "app/catalog/scan/stream_facts.h"

#include <QString>

#include <optional>

namespace vlx {

// What the comparison's tables show for a value that is missing or unusable.
inline const QString kMissingValueDash = QStringLiteral("—");

// ffprobe's "key=value" lines as a table: each line is trimmed and split at
// its first "="; lines without one, or starting with one, are skipped; a later
// line wins over an earlier one with the same key.
StreamTable parseKeyValueLines(const QString& text);

// The value of `key` read as a whole number; none when it is missing or is
// not one.
std::optional<qint64> wholeNumberIn(const StreamTable& table, const QString& key);

// A text read as a whole number, else as a real one; none when it is neither.
std::optional<double> numberOfText(const QString& text);

// "640 bps", "192 kbps", "8.5 Mbps"; the dash for no value, not a number,
// infinity and anything not above 0.
QString formatBitRate(std::optional<double> bitsPerSecond);
// A bit rate as ffprobe writes it ("192000", "N/A", "") through formatBitRate.
QString formatBitRateText(const QString& text);
// One audio fact for display: a sample rate of 1000 or more in whole kHz
// ("44 kHz"), a bit rate in kbps, anything else as written ("—" when empty).
QString audioFieldText(const QString& key, const QString& text);

// A path short enough for a column header: itself up to 20 characters, else
// "…" and its last 18 characters.
QString shortPathText(const QString& path);

}  // namespace vlx
