#pragma once

#include "app/subtitles/files/subtitle_cues.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace vlx {

// The older code pages subtitle files still come in (Cyrillic, Greek, Central
// European, Turkish, Baltic, Vietnamese, Hebrew, Arabic, Japanese, Chinese,
// Korean). uchardet names a candidate and ICU, through QStringDecoder,
// decodes it.

// The text of bytes that are neither marked nor UTF-8, in the code page
// uchardet names, when that code page is one of ours, the bytes decode
// without error, hold no C1 control characters and encode back to the very
// same bytes. None for Western Latin answers (ISO-8859-1, -15, Windows-1252
// and the other Latin variants): uchardet often calls short Western text one
// of those, and Windows-1252 reads it as well. An ISO-8859-9 or -13 answer
// whose text would hold C1 controls is read in its Windows sibling (1254,
// 1257), which uchardet does not tell from it.
std::optional<DecodedSubtitleText> decodeDetectedLegacyText(const QByteArray& bytes);
// The text of plain ASCII bytes that switch sets by escapes (ISO-2022-JP, HZ),
// when uchardet names one of those and it decodes without error; such files
// pass as UTF-8 too, so this is asked first. Saved again, the escapes may
// stand elsewhere for the same text.
std::optional<DecodedSubtitleText> decodeDetectedEscapedText(const QByteArray& bytes);
// UTF-16 without a byte-order mark, told by its NUL bytes: true for little-
// endian, false for big-endian, none when the bytes are not such text (odd
// size, no such NUL pattern, or broken surrogates).
std::optional<bool> unmarkedUtf16LittleEndian(const QByteArray& bytes);
// The text in one of those code pages; none when a character has no place in
// it (a near match that would read back differently counts as none).
std::optional<QByteArray> encodeLegacyText(const QString& text, SubtitleEncoding encoding);
// The value name of one of those code pages ("cp1251", "shiftJis"); empty for
// the others.
QString legacyEncodingValueName(SubtitleEncoding encoding);

}  // namespace vlx
