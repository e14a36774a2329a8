#pragma once

#include "app/media/transcode/surgery/track_keep_rules.h"
#include "app/media/transcode/transcode_handling.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace vlx {

// One timed cue of a subtitle file: seconds from the start of the media and
// the text without mark-up, trimmed. Readers give cues in text order and
// neither sort, merge nor check them (an end before its start stays).
struct SubtitleCue {
    double start = 0;
    double end = 0;
    QString text;
    bool operator==(const SubtitleCue&) const = default;
};

// How a file's bytes were decoded, so a changed text can be written back the
// same way. The values after cp1252 are the older code pages uchardet can
// name (legacy_text_encoding.h).
enum class SubtitleEncoding {
    utf8,
    utf8Bom,
    utf16le,
    utf16be,
    cp1252,
    cp1250,
    iso8859_2,
    cp1251,
    iso8859_5,
    koi8r,
    ibm866,
    cp1253,
    iso8859_7,
    cp1255,
    cp1256,
    iso8859_6,
    shiftJis,
    eucJp,
    gb18030,
    big5,
    eucKr,
    cp949,
    cp1254,
    iso8859_9,
    cp1257,
    iso8859_13,
    iso8859_4,
    cp1258,
    iso2022jp,
    hzGb2312,
    utf16leNoMark,
    utf16beNoMark,
};

struct DecodedSubtitleText {
    QString text;
    SubtitleEncoding encoding = SubtitleEncoding::utf8;
    bool operator==(const DecodedSubtitleText&) const = default;
};

// The "Default subtitle" choice of the track clean-up (`DefaultSubtitlePolicy`).
inline constexpr DefaultSubtitlePolicy kDefaultSubtitlePolicyDefault = DefaultSubtitlePolicy::forcedOnly;

// Value names ("utf8Bom", "forcedOnly", "burnIn") and text forms
// ("SubtitleEncoding.utf8Bom").
QString valueName(SubtitleEncoding value);
QString valueName(DefaultSubtitlePolicy value);
QString valueName(SubtitleHandling value);
QString textForm(SubtitleEncoding value);
QString textForm(DefaultSubtitlePolicy value);
QString textForm(SubtitleHandling value);

// Bytes of a subtitle file to text: by byte-order mark (UTF-8, UTF-16 LE/BE),
// else strict UTF-8, else the older code page uchardet names when the bytes
// read cleanly in it and differently from Windows-1252, else Windows-1252.
// Never fails.
DecodedSubtitleText decodeSubtitleBytes(const QByteArray& bytes);
// The text in `encoding`, with its byte-order mark where it has one. A text
// that Windows-1252 or an older code page cannot hold is written as UTF-8
// with a byte-order mark.
QByteArray writeSubtitleText(const QString& text, SubtitleEncoding encoding);

// Cues of an SRT text: an index line, a timing line with two-digit hours and
// a comma before three-digit milliseconds, then text up to the first empty
// line. CR LF reads as LF. Tags "<...>" are removed.
std::vector<SubtitleCue> parseSrtCues(const QString& text);
// Cues of the "Dialogue:" lines of an ASS or SSA text; override blocks
// "{...}" removed, hard breaks "\N" read as spaces.
std::vector<SubtitleCue> parseAssCues(const QString& text);
// The reader for a lower-case extension without its point: "srt", "ass" and
// "ssa" have one, every other gives no cues.
std::vector<SubtitleCue> readCuesForExtension(const QString& text, const QString& extension);
// Start times in seconds of every timing in the text, also of cues the
// readers skip (no index, empty text, position after the time). "srt", "ass"
// and "ssa" only; any other extension gives none.
std::vector<double> cueStartTimes(const QString& text, const QString& extension);
// The plain dialogue of an SRT text for keyword checks is the content
// analysis's `subtitleDialogueText` (app/identify/content_analysis).
// Milliseconds as SRT writes them: "01:02:03,004"; three hour digits from
// 100 hours on; a negative time is 0.
QString formatSrtTime(qint64 milliseconds, const QString& separator = QStringLiteral(","));

}  // namespace vlx
