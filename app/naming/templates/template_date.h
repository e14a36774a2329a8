#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <optional>

namespace vlx {

// A date written with a date pattern of {date:P} and {fdate:P}. The pattern
// is read against an allow-list: the letter runs yyyy, yy, M to MMMM, d, dd,
// EEE, EEEE (weekday), H, HH, m, mm, s, ss and SSS (milliseconds), text in
// single quotes ('' for a quote itself) and any character that is not an
// ASCII letter. A pattern with any other letter run, or an unclosed quote,
// gives none, so the placeholder stays as the user wrote it rather than
// turning into a half-formatted name.
std::optional<QString> formatTemplateDate(const QString& pattern, const QDateTime& when,
                                          const QLocale& locale = QLocale());

}  // namespace vlx
