#pragma once

#include <QDateTime>
#include <QString>
#include <QTime>

#include <chrono>
#include <optional>

namespace vlx {

// The shared formatters: every screen shows sizes, durations and times through
// these, so that one value reads the same everywhere. All are pure; the
// relative-time functions take "now" as an argument (or read the system clock
// in their short forms). None fails.
//
// Numbers with decimals round the exact binary value, exact ties away from
// zero (2.5 with no decimals gives "3"). The dash for "no value" is U+2014.

// "512 B", "1.5 KB", "3.2 MB", "1.00 GB"; terabytes still show as gigabytes.
QString formatByteSize(qint64 bytes);

// Like formatByteSize, but kilobytes without decimals: "2 KB".
QString formatByteCount(qint64 bytes);

// Kilobytes (below a kilobyte too) and megabytes without decimals, gigabytes
// with two: "0 KB", "1024 KB", "640 MB", "1.50 GB".
QString formatWholeByteSize(qint64 bytes);

// Up to terabytes; no value, NaN, infinity and negative values give the dash.
QString formatBytesOrDash(std::optional<double> bytes);

// "just now", "5 minutes ago", "1 hour ago", "3 days ago"; with `future` set
// "in under a minute", "in 2 hours".
QString formatRelativeTime(const QDateTime& time, const QDateTime& now, bool future = false);
QString formatRelativeTime(const QDateTime& time, bool future = false);

// "just now", "12 min ago", "3 h ago", "2 d ago"; no time gives the empty text.
QString formatAgoCompact(const std::optional<QDateTime>& time, const QDateTime& now);
QString formatAgoCompact(const std::optional<QDateTime>& time);

// "under a second", "45s", "3m 20s", "1h 5m".
QString formatShortDuration(std::chrono::microseconds duration);

// "under a minute left", "about 7 min left", "about 2 h 5 min left", "about 11 h left".
QString formatTimeLeft(std::chrono::microseconds duration);

// A probe's seconds text: "3725.4" gives "1h 2m 5s", "59.9" gives "0m 59s";
// other text is returned unchanged, the empty text gives the dash.
QString formatDurationSeconds(const QString& seconds);

// A probe's frame-rate fraction: "24000/1001" gives "23.976 fps", "25/1" gives
// "25 fps"; other text is returned unchanged, the empty text gives the dash.
QString formatFrameRate(const QString& fraction);

// "12:05 AM", "1:07 PM".
QString formatTimeAmPm(const QTime& time);

}  // namespace vlx
