/*
 * Checks that subtitle files in older encodings are recognised, shifted and written back without
 * loss. An outside converter makes the expected bytes, so the decoder and encoder are not merely
 * tested against each other. Each sample is built from a template with one of two time sets, the
 * second being the first moved by two seconds. The path is text to converter to disk to reader,
 * then back to bytes both unchanged and shifted. Further tests cover text that resembles an
 * unmarked encoding and text that its encoding cannot hold.
 */
#include "app/subtitles/files/subtitle_cues.h"
#include "app/subtitles/files/subtitle_file_text.h"
#include "app/subtitles/files/subtitle_shift.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// The text in `charset` as the system's iconv writes it.
QByteArray iconvBytes(const QString& text, const QString& charset) {
    QProcess iconv;
    iconv.start(u"iconv"_s, {u"-f"_s, u"UTF-8"_s, u"-t"_s, charset});
    // Every failure here gives an empty array, which callers must check. A machine without iconv,
    // or whose iconv lacks a charset, therefore fails the test and does not skip it.
    if (!iconv.waitForStarted(10'000)) return {};
    iconv.write(text.toUtf8());
    // Tells iconv that its input has ended. Without this it would keep waiting for more and the
    // wait below would run out.
    iconv.closeWriteChannel();
    // A normal exit with code 0 is required because iconv can leave partial output behind when it
    // meets a character it cannot convert.
    if (!iconv.waitForFinished(10'000) || iconv.exitStatus() != QProcess::NormalExit || iconv.exitCode() != 0)
        return {};
    return iconv.readAllStandardOutput();
}

// A short write counts as a failure. The file is closed when the QFile goes out of scope, so the
// bytes are on disk before the caller reads them.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Two cues; %1-%4 are the four times.
const QString kSrtTimes[2][4] = {{u"00:00:01,000"_s, u"00:00:02,500"_s, u"00:01:00,000"_s, u"00:01:02,000"_s},
                                 {u"00:00:03,000"_s, u"00:00:04,500"_s, u"00:01:02,000"_s, u"00:01:04,000"_s}};
// The second row is the first plus 2.0 s in each column, such as 0:00:01.50 and 0:00:03.50. It
// must stay in step with the shift asked for in the round-trip test.
const QString kAssTimes[2][4] = {{u"0:00:01.50"_s, u"0:00:03.00"_s, u"0:00:10.00"_s, u"0:00:12.25"_s},
                                 {u"0:00:03.50"_s, u"0:00:05.00"_s, u"0:00:12.00"_s, u"0:00:14.25"_s}};

// The time set must be 0 or 1, as it indexes the table directly. All six values are filled in by
// one arg call, so a percent sign in a sample text is not taken for a place marker. The CR LF ends
// and the tag must survive in the written bytes, although the cue reader drops both.
QString srt(const QString& first, const QString& second, int timeSet) {
    const auto& t = kSrtTimes[timeSet];
    return u"1\r\n%1 --> %2\r\n%5\r\n\r\n2\r\n%3 --> %4\r\n<i>%6</i>\r\n"_s.arg(t[0], t[1], t[2], t[3], first, second);
}

// Uses LF alone, so together with the SRT template both kinds of line end pass through the writer.
QString ass(const QString& first, const QString& second, int timeSet) {
    const auto& t = kAssTimes[timeSet];
    return u"[Events]\nDialogue: 0,%1,%2,D,,0,0,0,,{\\i1}%5\nDialogue: 0,%3,%4,D,,0,0,0,,%6\\Nfin\n"_s.arg(
        t[0], t[1], t[2], t[3], first, second);
}

// The same times as the SRT table, with a point before the milliseconds as WebVTT requires.
const QString kVttTimes[2][4] = {{u"00:00:01.000"_s, u"00:00:02.500"_s, u"00:01:00.000"_s, u"00:01:02.000"_s},
                                 {u"00:00:03.000"_s, u"00:00:04.500"_s, u"00:01:02.000"_s, u"00:01:04.000"_s}};

// WebVTT gives no cues here; a shift moves its timed lines and leaves the
// header, the note and the cue settings.
QString vtt(const QString& first, const QString& second, int timeSet) {
    const auto& t = kVttTimes[timeSet];
    return u"WEBVTT\n\nNOTE %6\n\n%1 --> %2 align:start\n%5\n\n%3 --> %4\n<i>%6</i>\n"_s.arg(t[0], t[1], t[2], t[3],
                                                                                             first, second);
}

// The expected encoding is the one the reader reports and need not be the charset iconv used:
// ISO-8859-1 text is reported as cp1252, and EUC-KR as cp949, which contains it.
struct LegacyFileCase {
    const char* name;
    QString charset;  // iconv's name
    QString extension;
    QString first;
    QString second;
    SubtitleEncoding encoding;
};

// Files written by iconv are read with their cues and encoding, written back
// byte for byte after no change, and a shift changes only the times: the
// shifted file is what iconv makes of the shifted text.
TEST(SubtitleLegacyEncodings, RealFilesRoundTripInTheirEncoding) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Some charsets differ little, and the sample texts decide between them. Curly quotes in
    // windows-1254 use bytes from 0x80 to 0x9F, which ISO-8859-9 leaves to control codes, so the
    // Turkish text with them must be cp1254 and the one with a straight apostrophe iso8859_9.
    // Replacing the quotes in such a sample can change its right answer.
    const std::vector<LegacyFileCase> cases{
        {"windows-1251 Russian", u"WINDOWS-1251"_s, u"srt"_s, u"Привет, как дела? Всё хорошо."_s,
         u"Спасибо, до встречи завтра."_s, SubtitleEncoding::cp1251},
        {"windows-1253 Greek", u"WINDOWS-1253"_s, u"srt"_s, u"Άννα, καλημέρα, τι κάνεις;"_s,
         u"Καλά, ευχαριστώ. Άλλη μια φορά."_s, SubtitleEncoding::cp1253},
        {"Shift_JIS Japanese", u"SHIFT_JIS"_s, u"srt"_s, u"こんにちは、元気ですか？"_s,
         u"はい、ありがとうございます。"_s, SubtitleEncoding::shiftJis},
        {"GB18030 Chinese", u"GB18030"_s, u"srt"_s, u"你好，你今天怎么样？"_s, u"我很好，谢谢你。"_s,
         SubtitleEncoding::gb18030},
        {"windows-1250 Polish", u"WINDOWS-1250"_s, u"srt"_s, u"Zażółć gęślą jaźń, dzień dobry."_s,
         u"Dziękuję bardzo, śliczna łąka. Świetnie!"_s, SubtitleEncoding::cp1250},
        {"EUC-KR Korean", u"EUC-KR"_s, u"ass"_s, u"안녕하세요, 잘 지내세요?"_s, u"네, 감사합니다."_s,
         SubtitleEncoding::cp949},
        {"windows-1252 French", u"WINDOWS-1252"_s, u"srt"_s, u"Café “deux” €"_s, u"À bientôt, Noël."_s,
         SubtitleEncoding::cp1252},
        {"ISO-8859-1 German", u"ISO-8859-1"_s, u"ass"_s, u"Grüße aus München"_s, u"Schön."_s, SubtitleEncoding::cp1252},
        {"UTF-16 LE with a mark", u"UTF-16LE"_s, u"srt"_s, u"Привет café"_s, u"日本"_s, SubtitleEncoding::utf16le},
        {"UTF-16 BE with a mark", u"UTF-16BE"_s, u"ass"_s, u"Καλημέρα"_s, u"中文"_s, SubtitleEncoding::utf16be},
        {"UTF-16 LE without a mark", u"UTF-16LE"_s, u"srt"_s, u"Привет café"_s, u"日本"_s,
         SubtitleEncoding::utf16leNoMark},
        {"UTF-16 BE without a mark", u"UTF-16BE"_s, u"ass"_s, u"Καλημέρα"_s, u"中文"_s,
         SubtitleEncoding::utf16beNoMark},
        {"windows-1254 Turkish with quotes", u"WINDOWS-1254"_s, u"srt"_s, u"“Günaydın”, nasılsın? Işık söndü."_s,
         u"Teşekkürler, İstanbul’da görüşürüz."_s, SubtitleEncoding::cp1254},
        {"ISO-8859-9 Turkish", u"ISO-8859-9"_s, u"ass"_s, u"Günaydın, nasılsın? Işık söndü."_s,
         u"Teşekkürler, İstanbul'da görüşürüz."_s, SubtitleEncoding::iso8859_9},
        {"windows-1257 Lithuanian with quotes", u"WINDOWS-1257"_s, u"srt"_s, u"„Labas rytas“, kaip sekasi? Ačiū."_s,
         u"Žmonės čia gyvena ilgai, šiandien gražu."_s, SubtitleEncoding::cp1257},
        {"ISO-8859-13 Latvian", u"ISO-8859-13"_s, u"srt"_s, u"Labrīt, kā jums klājas? Šodien ir ļoti skaista diena."_s,
         u"Paldies par palīdzību, mīļais draugs."_s, SubtitleEncoding::iso8859_13},
        // Windows-1258 holds some tones only as combining marks after the letter.
        {"windows-1258 Vietnamese", u"WINDOWS-1258"_s, u"srt"_s, u"Đây là bà và cô ơi, chào ông."_s,
         u"Tôi ăn cơm vơ\u0301i bà."_s, SubtitleEncoding::cp1258},
        {"ISO-2022-JP Japanese", u"ISO-2022-JP"_s, u"srt"_s, u"こんにちは、元気ですか？"_s,
         u"はい、ありがとうございます。"_s, SubtitleEncoding::iso2022jp},
        {"windows-1251 Russian WebVTT", u"WINDOWS-1251"_s, u"vtt"_s, u"Добрый вечер, где здесь вокзал?"_s,
         u"Сначала налево, потом прямо."_s, SubtitleEncoding::cp1251},
        {"EUC-JP Japanese WebVTT", u"EUC-JP"_s, u"vtt"_s, u"おはようございます、今日はいい天気ですね。"_s,
         u"駅はどこですか？"_s, SubtitleEncoding::eucJp},
        {"windows-1252 French WebVTT", u"WINDOWS-1252"_s, u"vtt"_s, u"Où est la gare, s’il vous plaît ?"_s,
         u"Tout droit, puis à gauche."_s, SubtitleEncoding::cp1252},
    };
    for (const LegacyFileCase& c : cases) {
        // The three builders share one signature, so one can be picked as a function pointer. An
        // extension other than srt or vtt gets the ASS template.
        const auto make = c.extension == u"srt"_s ? srt : c.extension == u"vtt"_s ? vtt : ass;
        // iconv writes no mark for an explicit byte order; the mark is text.
        const QString mark = c.encoding == SubtitleEncoding::utf16le || c.encoding == SubtitleEncoding::utf16be
                                 ? u"\uFEFF"_s
                                 : QString();
        const QString original = make(c.first, c.second, 0);
        const QByteArray originalBytes = iconvBytes(mark + original, c.charset);
        const QByteArray shiftedBytes = iconvBytes(mark + make(c.first, c.second, 1), c.charset);
        ASSERT_FALSE(originalBytes.isEmpty()) << c.name;
        ASSERT_FALSE(shiftedBytes.isEmpty()) << c.name;
        const QString path = dir.filePath(QString::fromLatin1(c.name) + u'.' + c.extension);
        ASSERT_TRUE(writeFile(path, originalBytes)) << c.name;

        const auto read = readSubtitleFile(path);
        ASSERT_TRUE(read.has_value()) << c.name;
        EXPECT_EQ(read->encoding, c.encoding) << c.name << " read as " << textForm(read->encoding).toStdString();
        // The original is compared without a mark, so the reader must take the mark off, and the
        // byte comparison below shows that the writer puts it back.
        EXPECT_EQ(read->text, original) << c.name;
        const auto cues = readCuesForExtension(read->text, c.extension);
        // WebVTT files give no cues, so the cue comparison below is between empty lists for them;
        // their real check is the text and the shifted bytes.
        ASSERT_EQ(cues.size(), c.extension == u"vtt"_s ? 0u : 2u) << c.name;
        EXPECT_EQ(cues, readCuesForExtension(original, c.extension)) << c.name;

        EXPECT_EQ(writeSubtitleText(read->text, read->encoding), originalBytes) << c.name;
        const ShiftedSubtitleText shifted = shiftSubtitleText(read->text, c.extension, 2.0);
        // Lines are counted, not times: each sample has two timed lines, and the start and end on
        // one line count once.
        EXPECT_EQ(shifted.changedLines, 2) << c.name;
        EXPECT_EQ(writeSubtitleText(shifted.text, read->encoding), shiftedBytes) << c.name;
    }
}

// HZ, which iconv does not write: plain ASCII that switches to GB2312 with
// "~{" and back with "~}", so it would pass as UTF-8.
TEST(SubtitleLegacyEncodings, HzTextIsReadBeforeItPassesAsUtf8) {
    // Between the switches each pair of ASCII bytes is one character, so these twenty bytes are
    // ten characters. The pair ":C" appears twice, once for each 好 in the expected text.
    const QByteArray bytes("1\r\n00:00:01,000 --> 00:00:02,500\r\n~{Dc:C#,=qLlLlFx:\\:C!#~}\r\n");
    const DecodedSubtitleText read = decodeSubtitleBytes(bytes);
    EXPECT_EQ(read.encoding, SubtitleEncoding::hzGb2312) << textForm(read.encoding).toStdString();
    const auto cues = parseSrtCues(read.text);
    ASSERT_EQ(cues.size(), 1u);
    EXPECT_EQ(cues[0].text, u"你好，今天天气很好。"_s);
    EXPECT_EQ(writeSubtitleText(read.text, read.encoding), bytes);
}

// Bytes that only look like those are read as before: plain ASCII with a
// tilde and brace stays UTF-8, and odd-sized text with NULs is no UTF-16.
TEST(SubtitleLegacyEncodings, LookAlikesOfUnmarkedEncodingsReadAsBefore) {
    // Opens like HZ text but has no closing "~}", so it must not be taken for it.
    const QByteArray ascii("1\r\n00:00:01,000 --> 00:00:02,500\r\nHello ~{there}, friend\r\n");
    EXPECT_EQ(decodeSubtitleBytes(ascii).encoding, SubtitleEncoding::utf8);
    // The length is given because the literal holds zero bytes. Six bytes plus one make seven,
    // which cannot be whole UTF-16 units.
    const QByteArray odd = QByteArray("1\0\r\0\n\0", 6) + 'x';
    EXPECT_NE(decodeSubtitleBytes(odd).encoding, SubtitleEncoding::utf16leNoMark);
    // A lone surrogate is no UTF-16 text.
    QByteArray broken;
    // One hundred good units come before the bad one, so the reader must reject the text for a
    // single fault however likely the rest looks. The bytes 00 D8 form the high surrogate D800,
    // and the "b" after it is not the low half it needs.
    for (int i = 0; i < 100; ++i) broken.append("a\0", 2);
    broken.append("\x00\xD8", 2);
    broken.append("b\0", 2);
    EXPECT_NE(decodeSubtitleBytes(broken).encoding, SubtitleEncoding::utf16leNoMark);
}

// A changed text with a character its code page has no place for is written
// as UTF-8 with a mark, and reads back whole.
TEST(SubtitleLegacyEncodings, TextTheCodePageCannotHoldFallsBackToMarkedUtf8) {
    struct FallbackCase {
        const char* name;
        SubtitleEncoding encoding;
        QString added;
    };
    const std::vector<FallbackCase> cases{
        {"Russian gains Japanese", SubtitleEncoding::cp1251, u"日本語"_s},
        {"Japanese gains Polish", SubtitleEncoding::shiftJis, u"łąka"_s},
        {"Polish gains Greek", SubtitleEncoding::cp1250, u"Καλά"_s},
        {"Greek gains an emoji", SubtitleEncoding::cp1253, u"Καλά \U0001F600"_s},
    };
    for (const FallbackCase& c : cases) {
        // The first cue is plain ASCII, which each of these encodings can hold, so the added text
        // alone causes the fallback.
        const QString text = srt(u"first"_s, c.added, 0);
        const QByteArray bytes = writeSubtitleText(text, c.encoding);
        EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF")) << c.name;
        // Text and encoding are compared together. The whole text has to move to UTF-8, since a
        // file with two encodings could not be read back.
        EXPECT_EQ(decodeSubtitleBytes(bytes), (DecodedSubtitleText{text, SubtitleEncoding::utf8Bom})) << c.name;
    }
}

}  // namespace
}  // namespace vlx
