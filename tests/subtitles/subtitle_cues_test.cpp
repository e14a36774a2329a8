/*
 * Checks reading and writing of subtitle text with tables of inputs and expected results, from raw
 * bytes up to cues. Bytes are decoded to a text and an encoding, the text goes to a reader chosen
 * by file extension, and the encoding is kept so that the same text can be written back to the
 * same bytes. Tests that need files put them in a temporary directory that is removed with the
 * test. Cue times are in seconds, while the time formatter takes milliseconds.
 */
#include "app/subtitles/files/subtitle_cues.h"
#include "app/subtitles/files/subtitle_file_text.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// Appends one value at a time, so zero bytes stay in the array. UTF-16 cases need this: a plain C
// string holding 'h', 0, 'i', 0 would end after the 'h'.
QByteArray bytesOf(std::initializer_list<int> values) {
    QByteArray bytes;
    for (const int v : values) bytes.append(static_cast<char>(v));
    return bytes;
}

struct DecodeCase {
    const char* name;
    QByteArray bytes;
    QString text;
    SubtitleEncoding encoding;
};

// A mark settles the encoding even when later bytes are bad: after EF BB BF the byte FF becomes
// U+FFFD and the result is still utf8Bom. Without a mark one invalid sequence rules out UTF-8 for
// the whole input. ED A0 80 would be a surrogate in UTF-8, so it is read as three windows-1252
// characters. In UTF-16 a last odd byte is dropped, and empty input counts as plain UTF-8.
TEST(SubtitleDecoding, ReadsMarksThenStrictUtf8ThenWindows1252) {
    const std::vector<DecodeCase> cases{
        {"nothing", {}, {}, SubtitleEncoding::utf8},
        {"mark alone", bytesOf({0xEF, 0xBB, 0xBF}), {}, SubtitleEncoding::utf8Bom},
        {"mark with a bad byte", bytesOf({0xEF, 0xBB, 0xBF, 'a', 0xFF, 'b'}), u"a\uFFFDb"_s, SubtitleEncoding::utf8Bom},
        {"second mark is text", bytesOf({0xEF, 0xBB, 0xBF, 0xEF, 0xBB, 0xBF, 'x'}), u"\uFEFFx"_s,
         SubtitleEncoding::utf8Bom},
        {"FF FE with an odd byte", bytesOf({0xFF, 0xFE, 'h', 0, 'i', 0, 'x'}), u"hi"_s, SubtitleEncoding::utf16le},
        {"FF FE surrogate pair", bytesOf({0xFF, 0xFE, 0x3D, 0xD8, 0x00, 0xDE}), u"\U0001F600"_s,
         SubtitleEncoding::utf16le},
        {"FE FF", bytesOf({0xFE, 0xFF, 0, 'h', 0x00, 0xE9}), u"h\u00E9"_s, SubtitleEncoding::utf16be},
        {"plain UTF-8", QByteArray("caf\xC3\xA9"), u"caf\u00E9"_s, SubtitleEncoding::utf8},
        {"cp1252 0x80 0x81 0xE9", bytesOf({0x80, 0x81, 'c', 'a', 'f', 0xE9}), u"\u20AC\u0081caf\u00E9"_s,
         SubtitleEncoding::cp1252},
        {"cp1252 quotes and unused bytes", bytesOf({0x93, 'x', 0x94, 0x8D, 0x9D}), u"\u201Cx\u201D\u008D\u009D"_s,
         SubtitleEncoding::cp1252},
        {"encoded surrogate is not UTF-8", bytesOf({0xED, 0xA0, 0x80}), u"\u00ED\u00A0\u20AC"_s,
         SubtitleEncoding::cp1252},
    };
    for (const DecodeCase& c : cases) {
        const DecodedSubtitleText decoded = decodeSubtitleBytes(c.bytes);
        EXPECT_EQ(decoded.text, c.text) << c.name;
        EXPECT_EQ(decoded.encoding, c.encoding) << c.name;
    }
}

// The list of cues is compared whole, so a case fails on an extra or missing cue as well as on a
// wrong time or text.
struct CueCase {
    const char* name;
    QString text;
    std::vector<SubtitleCue> cues;
};

// A cue needs an index line, a timing line and some text, and it runs to the next line that is
// really empty; a line of three spaces is still text. Text that is empty after its tags are
// removed gives a cue with no text, but a cue with nothing under its timing gives none. Times are
// not checked against each other, so 99:59:59,999 is kept as 359999.999 s with an end of 0.001 s.
TEST(SubtitleReaders, SrtCasesGiveTheDocumentedCues) {
    const std::vector<CueCase> cases{
        {"two cues, two lines and a tag",
         u"1\n00:00:01,000 --> 00:00:02,500\n<i>Hello</i>\nthere\n\n2\n00:00:03,000 --> 00:00:04,000\nBye\n"_s,
         {{1.0, 2.5, u"Hello\nthere"_s}, {3.0, 4.0, u"Bye"_s}}},
        {"CR LF like LF",
         u"1\r\n00:00:01,000 --> 00:00:02,000\r\nOne\r\nTwo\r\n\r\n2\r\n00:00:05,000 --> 00:00:06,000\r\nThree\r\n"_s,
         {{1.0, 2.0, u"One\nTwo"_s}, {5.0, 6.0, u"Three"_s}}},
        {"blank line inside a cue does not end it",
         u"1\n00:00:01,000 --> 00:00:02,000\nA\n   \nB\n\nrest\n"_s,
         {{1.0, 2.0, u"A\n   \nB"_s}}},
        {"tag-only text is an empty cue",
         u"1\n00:00:01,000 --> 00:00:02,000\n<b></b>\n\n2\n00:00:03,000 --> 00:00:04,000\n\n"_s,
         {{1.0, 2.0, QString()}}},
        {"line of only a number stays",
         u"7\n00:00:01,000 --> 00:00:02,000\nCount\n42\n"_s,
         {{1.0, 2.0, u"Count\n42"_s}}},
        {"99 hours and an end before its start",
         u"1\n99:59:59,999 --> 00:00:00,001\nLate\n"_s,
         {{99 * 3600 + 59 * 60 + 59.999, 0.001, u"Late"_s}}},
        {"points, one or three hour digits, positions: no cue",
         u"1\n00:00:01.000 --> 00:00:02.000\nA\n\n2\n0:00:01,000 --> 0:00:02,000\nB\n\n"
         u"3\n100:00:01,000 --> 100:00:02,000\nC\n\n4\n00:00:01,000 --> 00:00:02,000 X1:10\nD\n"_s,
         {}},
        {"cue without index skipped, next read",
         u"00:00:01,000 --> 00:00:02,000\nNo index\n\n2\n00:00:03,000 --> 00:00:04,000\nIndexed\n"_s,
         {{3.0, 4.0, u"Indexed"_s}}},
        {"blanks around the arrow and after the index",
         u"12  \n00:00:01,000-->00:00:02,000  \nTight\n"_s,
         {{1.0, 2.0, u"Tight"_s}}},
        {"entities kept, braces kept",
         u"1\n00:00:01,000 --> 00:00:02,000\n&amp; {x}\n"_s,
         {{1.0, 2.0, u"&amp; {x}"_s}}},
        {"no final line break after the timing", u"1\n00:00:01,000 --> 00:00:02,000"_s, {}},
        {"cues without an empty line between run together",
         u"1\n00:00:01,000 --> 00:00:02,000\nA\n2\n00:00:03,000 --> 00:00:04,000\nB\n"_s,
         {{1.0, 2.0, u"A\n2\n00:00:03,000 --> 00:00:04,000\nB"_s}}},
    };
    for (const CueCase& c : cases) EXPECT_EQ(parseSrtCues(c.text), c.cues) << c.name;
}

// The text is whatever follows the ninth comma, which is why the comma in "Hello, world" survives.
// A capital \N becomes a space, while a small \n stays as written. Times are hours, minutes and
// seconds: 1:02:03.04 is 3600 + 120 + 3.04 = 3723.04. An override block alone gives an empty cue,
// but text of blanks alone gives no cue.
TEST(SubtitleReaders, AssAndSsaCasesGiveTheDocumentedCues) {
    // Two cases use this header and two do without it, so the reader must not depend on an
    // [Events] section or a Format line.
    const QString header =
        u"[Script Info]\nTitle: x\n\n[Events]\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n"_s;
    const std::vector<CueCase> cases{
        {"italic block, comma and hard break",
         header + u"Dialogue: 0,0:00:01.50,0:00:03.00,Default,,0,0,0,,{\\i1}Hello,\\Nworld\r\n"_s,
         {{1.5, 3.0, u"Hello, world"_s}}},
        {"SSA marked flag",
         u"Dialogue: Marked=0,1:02:03.04,1:02:05.00,Default,NTP,0000,0000,0000,,Hi\\nthere\n"_s,
         {{3723.04, 3725.0, u"Hi\\nthere"_s}}},
        {"override block only is an empty cue",
         header + u"Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,{\\pos(1,2)}\n"_s,
         {{1.0, 2.0, QString()}}},
        {"comments, other case and empty text skipped",
         u"Comment: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,no\ndialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,no\n"
         u"Dialogue: 0,0:00:04.00,0:00:05.00,Default,,0,0,0,,   \nDialogue: 0,100:00:00.00,100:00:01.00,D,,0,0,0,,Long\n"_s,
         {{360000.0, 360001.0, u"Long"_s}}},
    };
    for (const CueCase& c : cases) EXPECT_EQ(parseAssCues(c.text), c.cues) << c.name;
}

// Start times are found more loosely than cues. The SRT sample has a timing without an index, one
// without an end and one with three hour digits, and each is counted. In 100:00:01,000 the match
// begins at the second digit, so it reads as 00:00:01,000 and gives 1.0. In ASS text the Comment
// line at 9 s is left out.
TEST(SubtitleReaders, StartTimesCountEveryTimingAndOnlyKnownExtensions) {
    const QString srt = u"00:00:01,000 --> 00:00:02,000 X1:5\nA\n\n1\n00:00:03,500-->\n\n100:00:01,000 --> x\n"_s;
    EXPECT_EQ(cueStartTimes(srt, u"srt"_s), (std::vector<double>{1.0, 3.5, 1.0}));
    const QString ass =
        u"Dialogue: 0,0:00:01.50,0:00:03.00,D,,0,0,0,,A\nComment: 0,0:00:09.00,0:00:10.00,,,,,,,x\n"
        u"Dialogue: 12,1:00:00.25,1:00:01.00,D,,0,0,0,,B\n"_s;
    EXPECT_EQ(cueStartTimes(ass, u"ssa"_s), (std::vector<double>{1.5, 3600.25}));
    EXPECT_TRUE(cueStartTimes(u"WEBVTT\n\n00:01.000 --> 00:02.000\nHi\n"_s, u"vtt"_s).empty());
    EXPECT_TRUE(readCuesForExtension(u"WEBVTT\n\n00:01.000 --> 00:02.000\nHi\n"_s, u"vtt"_s).empty());
    // The extension is matched without regard to case, as files named .SRT are common.
    EXPECT_EQ(readCuesForExtension(u"1\n00:00:01,000 --> 00:00:02,000\nX\n"_s, u"SRT"_s).size(), 1u);
}

// Takes milliseconds: 3,723,004 is 1 h, 2 min, 3 s and 4 ms. Negative times become zero, and hours
// grow past two digits instead of wrapping. The SRT reader gives no cue for three hour digits, so
// times from 100 hours up can be written but not read back as cues.
TEST(SubtitleReaders, SrtTimeFormat) {
    EXPECT_EQ(formatSrtTime(3'723'004), u"01:02:03,004"_s);
    EXPECT_EQ(formatSrtTime(-5), u"00:00:00,000"_s);
    EXPECT_EQ(formatSrtTime(360'000'000), u"100:00:00,000"_s);
    EXPECT_EQ(formatSrtTime(1500, u"."_s), u"00:00:01.500"_s);
}

// The labels are collected in the order the choices are returned, so this pins the order as well
// as the wording.
TEST(SubtitleEnumerations, TextFormsAndStoredNames) {
    EXPECT_EQ(textForm(SubtitleEncoding::utf8Bom), u"SubtitleEncoding.utf8Bom"_s);
    EXPECT_EQ(textForm(DefaultSubtitlePolicy::forcedOnly), u"DefaultSubtitlePolicy.forcedOnly"_s);
    EXPECT_EQ(textForm(SubtitleHandling::burnIn), u"SubtitleHandling.burnIn"_s);
    QStringList labels;
    for (const DefaultSubtitlePolicy p : defaultSubtitlePolicyChoices()) labels << defaultSubtitlePolicyLabel(p);
    EXPECT_EQ(labels, (QStringList{u"Forced only"_s, u"First kept"_s, u"None"_s}));
}

// Real files in every encoding: written, read back from disk, every cue and
// the encoding kept, and the bytes identical after a second write.
TEST(SubtitleFiles, RoundTripKeepsEveryCueAndTheEncoding) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The accented letter, curly quotes and euro sign all have a place in windows-1252 but lie
    // outside ASCII, so a wrong decoder would change the text.
    const QString srt =
        u"1\r\n00:00:01,000 --> 00:00:02,500\r\nCaf\u00E9 \u201Cdeux\u201D \u20AC\r\nligne\r\n\r\n"
        u"2\r\n00:01:00,000 --> 00:01:02,000\r\n<i>fin</i>\r\n"_s;
    const QString ass = u"[Events]\nDialogue: 0,0:00:01.50,0:00:03.00,D,,0,0,0,,{\\i1}Gr\u00FC\u00DFe,\\Nmonde\n"_s;
    // Greek letters have no place in windows-1252, which forces the writer to fall back to UTF-8
    // with a mark.
    const QString greek = u"1\n00:00:01,000 --> 00:00:02,000\n\u039A\u03B1\u03BB\u03B7\u03BC\u03AD\u03C1\u03B1\n"_s;
    // The encoding asked of the writer and the one the reader must report are separate fields
    // because they differ when the writer falls back.
    struct FileCase {
        const char* name;
        QString text;
        QString extension;
        SubtitleEncoding written;
        SubtitleEncoding readBack;
    };
    const std::vector<FileCase> cases{
        {"srt cp1252", srt, u"srt"_s, SubtitleEncoding::cp1252, SubtitleEncoding::cp1252},
        {"srt utf16le", srt, u"srt"_s, SubtitleEncoding::utf16le, SubtitleEncoding::utf16le},
        {"srt utf16be", srt, u"srt"_s, SubtitleEncoding::utf16be, SubtitleEncoding::utf16be},
        {"ass utf8", ass, u"ass"_s, SubtitleEncoding::utf8, SubtitleEncoding::utf8},
        {"ass utf8 bom", ass, u"ass"_s, SubtitleEncoding::utf8Bom, SubtitleEncoding::utf8Bom},
        {"greek cannot be cp1252", greek, u"srt"_s, SubtitleEncoding::cp1252, SubtitleEncoding::utf8Bom},
    };
    for (const FileCase& c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name) + u'.' + c.extension);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const QByteArray bytes = writeSubtitleText(c.text, c.written);
        file.write(bytes);
        // Closing flushes the buffered bytes to disk; the reader opens the path on its own and
        // could otherwise find an empty file.
        file.close();
        const auto read = readSubtitleFile(path);
        ASSERT_TRUE(read.has_value()) << c.name;
        EXPECT_EQ(read->encoding, c.readBack) << c.name;
        EXPECT_EQ(read->text, c.text) << c.name;
        const auto cues = readCuesForExtension(read->text, c.extension);
        // Both sides go through the same reader, so a difference here comes from the encoding and
        // not from cue parsing. The next check keeps two empty lists from passing as equal.
        EXPECT_EQ(cues, readCuesForExtension(c.text, c.extension)) << c.name;
        EXPECT_FALSE(cues.empty()) << c.name;
        // Uses the encoding that was read, not the one asked for. For the Greek file that is
        // utf8Bom, which must give the same marked bytes again.
        EXPECT_EQ(writeSubtitleText(read->text, read->encoding), bytes) << c.name;
    }
    EXPECT_FALSE(readSubtitleFile(dir.filePath(u"missing.srt"_s)).has_value());
}

// Files are made at their size with a hole, so nothing large is written.
TEST(SubtitleFileText, AFileLargerThanAnySubtitleIsRefusedUnread) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The limit itself is still accepted and one byte more is refused. The last size is decimal,
    // 200,000,000 bytes, well above 32 MiB, which is 33,554,432.
    const struct {
        const char* name;
        qint64 size;
        bool read;
    } cases[] = {
        {"at the limit", kLargestSubtitleFileBytes, true},
        {"one byte over", kLargestSubtitleFileBytes + 1, false},
        {"200 MB", qint64{200} * 1000 * 1000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name) + u".srt"_s);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(c.size));
        file.close();
        const auto bytes = readSubtitleBytes(path);
        EXPECT_EQ(bytes.has_value(), c.read);
        // The error may be read only when there is no value, so the two results are checked in
        // separate branches.
        if (bytes) {
            EXPECT_EQ(bytes->size(), c.size);
        } else {
            EXPECT_TRUE(bytes.error().contains(u"is larger than 32 MiB, too large to be a subtitle"_s))
                << bytes.error().toStdString();
            EXPECT_FALSE(readSubtitleFile(path).has_value());
        }
    }
}

// A large file reads in one pass; a nested-group regular expression would
// exhaust the stack here.
TEST(SubtitleReaders, LargeFileReadsEveryCue) {
    QString text;
    constexpr int kCues = 60'000;
    for (int i = 0; i < kCues; ++i) {
        // The first arg call puts the cue number in both places marked %1; the second fills the
        // two times. Cue i starts at i seconds and lasts 900 ms, so neighbouring cues never
        // overlap.
        text += u"%1\n%2 --> %3\nLine one of cue %1\nLine two\n\n"_s.arg(i + 1).arg(formatSrtTime(i * 1000LL),
                                                                                    formatSrtTime(i * 1000LL + 900));
    }
    const auto cues = parseSrtCues(text);
    // Stops the test on a wrong count, because back() on an empty vector is undefined. The last
    // cue has i = 59,999, so it is number 60,000 and runs from 59999.0 to 59999.9.
    ASSERT_EQ(cues.size(), static_cast<size_t>(kCues));
    EXPECT_EQ(cues.back(), (SubtitleCue{kCues - 1.0, kCues - 1 + 0.9, u"Line one of cue %1\nLine two"_s.arg(kCues)}));
}

}  // namespace
}  // namespace vlx
