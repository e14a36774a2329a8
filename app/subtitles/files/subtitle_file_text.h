#pragma once

#include "app/base/result.h"
#include "app/subtitles/files/subtitle_cues.h"

#include <QByteArray>
#include <QString>

namespace vlx {

// The largest subtitle file that is read. A film's subtitle is well under a
// megabyte and heavily typeset ASS files stay a few megabytes; read whole,
// decoded and rewritten, a file past this would take gigabytes of memory.
inline constexpr qint64 kLargestSubtitleFileBytes = qint64{32} * 1024 * 1024;

// All bytes of a subtitle file. A file larger than kLargestSubtitleFileBytes
// is refused unread, with a message that says so. Blocking.
Result<QByteArray> readSubtitleBytes(const QString& path);

// All bytes of a subtitle file (readSubtitleBytes), decoded by
// decodeSubtitleBytes. Fails only when the file cannot be read or is too
// large. Blocking.
Result<DecodedSubtitleText> readSubtitleFile(const QString& path);

}  // namespace vlx
