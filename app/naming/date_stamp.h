#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

#include <tl/expected.hpp>

namespace vlx {

// The styles of a date stamp name: "2024-03-05", "20240305", "2024.03.05",
// or the date alone.
enum class DateStampStyle { Iso, Compact, Dotted, DateOnly };
std::optional<DateStampStyle> dateStampStyleFromName(const QString& name);

// A file name made of a date (and time), an optional label and an extension:
// "2024-03-05_07-08-09_holiday.jpg". The label is slugified; the extension
// is reduced to lower-case letters and digits (".dat" when nothing is left);
// the whole passes through the file-name cleaner.
QString formatDateStamp(const QDateTime& time, bool includeTime, const QString& extension, DateStampStyle style,
                        const std::optional<QString>& label = std::nullopt);

// ".jpg" from "JPG" or ".Jp g"; ".dat" when nothing usable is left.
QString safeExtension(const QString& extension);

}  // namespace vlx
