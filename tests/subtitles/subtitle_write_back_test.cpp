#include "app/subtitles/files/subtitle_cues.h"

#include <gtest/gtest.h>

using namespace vlx;

// A shifted subtitle goes back to disk in the encoding it was read in; only
// a Windows-1252 text that gained a character the code page lacks becomes
// UTF-8 with a mark, and then as a whole.
TEST(SubtitleWriteBack, TextIsWrittenInTheEncodingItWasReadIn) {
    struct Case {
        const char* name;
        QString text;
        SubtitleEncoding encoding;
        QByteArray bytes;
    };
    const QString arrow = QStringLiteral("caf\u00e9 \u2192");
    const QString clef = QString::fromUcs4(U"\U0001D11E");
    const std::vector<Case> cases{
        {"é and € as single bytes", QStringLiteral("caf\u00e9 \u20ac5"), SubtitleEncoding::cp1252,
         QByteArray("caf\xE9 \x80" "5")},
        {"unassigned 1252 bytes", QString(QChar(0x81)) + QChar(0x9D), SubtitleEncoding::cp1252, QByteArray("\x81\x9D")},
        {"an arrow turns the whole text to UTF-8", arrow, SubtitleEncoding::cp1252, "\xEF\xBB\xBF" + arrow.toUtf8()},
        {"an emoji too", QStringLiteral("ok ") + QString::fromUcs4(U"\U0001F600"), SubtitleEncoding::cp1252,
         QByteArray("\xEF\xBB\xBFok \xF0\x9F\x98\x80")},
        {"a C1 control the table lacks", QString(QChar(0x85)), SubtitleEncoding::cp1252, QByteArray("\xEF\xBB\xBF\xC2\x85")},
        {"empty utf16le", QString(), SubtitleEncoding::utf16le, QByteArray("\xFF\xFE")},
        {"empty utf8", QString(), SubtitleEncoding::utf8, QByteArray()},
        {"empty utf8Bom", QString(), SubtitleEncoding::utf8Bom, QByteArray("\xEF\xBB\xBF")},
        {"surrogate pair, high byte first", clef, SubtitleEncoding::utf16be, QByteArray("\xFE\xFF\xD8\x34\xDD\x1E", 6)},
        {"surrogate pair, low byte first", clef, SubtitleEncoding::utf16le, QByteArray("\xFF\xFE\x34\xD8\x1E\xDD", 6)},
    };
    for (const Case& c : cases) EXPECT_EQ(writeSubtitleText(c.text, c.encoding), c.bytes) << c.name;
}
