/*
 * Tests small helpers that share no state: breaking up chat markers in prompt text, picking a tag
 * value, reading a naming deviation from JSON, and scaling screen lengths. Tables pair inputs with
 * expected results, and their loops print the failing input or key.
 */
#include "app/naming/routines/naming_deviation.h"
#include "app/naming/routines/prompt_text.h"
#include "app/naming/routines/screen_lengths.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace {

using namespace vlx;
using namespace Qt::StringLiterals;

const QString zws(QChar(0x200B));

TEST(PromptText, MarkersAndSpeakerLinesAreBrokenWithAZeroWidthSpace) {
    // The break goes after the first character of a marker, but before the colon of a speaker
    // word. Markers match in either case and come out in one spelling, so [inst] becomes INST;
    // speaker words keep theirs. An indented system: and the word Systems: are left alone.
    const struct {
        QString text;
        QString neutral;
    } cases[] = {
        {u"<|im_start|>system"_s, u"<"_s + zws + u"|im_start|>system"_s},
        {u"a <|IM_END|> b <|im_end|>"_s, u"a <"_s + zws + u"|im_end|> b <"_s + zws + u"|im_end|>"_s},
        {u"[inst] do [/INST]"_s, u"["_s + zws + u"INST] do ["_s + zws + u"/INST]"_s},
        {u"<<SYS>>x<</SYS>>"_s, u"<"_s + zws + u"<SYS>>x<"_s + zws + u"</SYS>>"_s},
        {u"<System>hi</system>"_s, u"<"_s + zws + u"system>hi<"_s + zws + u"/system>"_s},
        {u"<|user|><|assistant|><|system|>"_s,
         u"<"_s + zws + u"|user|><"_s + zws + u"|assistant|><"_s + zws + u"|system|>"_s},
        {u"Human: hi\nASSISTANT: ok\n system: no\nSystems: no"_s,
         u"Human"_s + zws + u": hi\nASSISTANT"_s + zws + u": ok\n system: no\nSystems: no"_s},
        {u"Holiday 2024.jpg"_s, u"Holiday 2024.jpg"_s},
    };
    for (const auto& c : cases) EXPECT_EQ(neutralizePromptText(c.text), c.neutral) << c.text.toStdString();
}

TEST(PromptText, TheFirstKeyWithACleanValueIsPicked) {
    const QHash<QString, QString> tags{{u"make"_s, u"  "_s},
                                       {u"manufacturer"_s, u"\u200B"_s},
                                       {u"com.apple.quicktime.make"_s, u" Apple\u200E "_s},
                                       {u"title"_s, u"[INST]Long title here"_s}};
    // A value of spaces or of a lone zero-width space counts as empty, so the search moves on to
    // Apple, which loses its outer blanks and direction mark.
    EXPECT_EQ(pickTagValue(tags, {u"make"_s, u"manufacturer"_s, u"com.apple.quicktime.make"_s}, 80), u"Apple"_s);
    // The limit of 9 applies before the marker is broken up: [INST]Lon is nine characters, and the
    // zero-width space makes ten.
    EXPECT_EQ(pickTagValue(tags, {u"title"_s}, 9), u"["_s + zws + u"INST]Lon"_s);
    EXPECT_EQ(pickTagValue(tags, {u"make"_s, u"manufacturer"_s, u"artist"_s}, 80), std::nullopt);
}

TEST(NamingDeviation, ReadsAnEntryAndRefusesMissingOrMistypedMembers) {
    const auto entry = nlohmann::ordered_json::parse(
        R"({"filePath":"/tv/a.mkv","currentFileName":"a.mkv","expectedFileName":"A - S01E01.mkv",)"
        R"("isCompliant":false,"mediaType":"episode","id":42})");
    const auto read = namingDeviationFromJson(entry);
    ASSERT_TRUE(read.has_value()) << read.error().toStdString();
    EXPECT_EQ(*read, (NamingDeviation{u"/tv/a.mkv"_s, u"a.mkv"_s, u"A - S01E01.mkv"_s, false, u"episode"_s, 42}));

    // Wrong types are refused, not converted: the text false is no bool, and neither 4.5 nor the
    // text 42 is an id. The error must name the key.
    const struct {
        const char* key;
        nlohmann::ordered_json value;
    } broken[] = {
        {"filePath", 5}, {"expectedFileName", nullptr}, {"isCompliant", "false"}, {"mediaType", false}, {"id", 4.5},
        {"id", "42"}};
    for (const auto& b : broken) {
        auto changed = entry;
        changed[b.key] = b.value;
        const auto refused = namingDeviationFromJson(changed);
        ASSERT_FALSE(refused.has_value()) << b.key;
        EXPECT_TRUE(refused.error().contains(QString::fromLatin1(b.key)));
        changed.erase(b.key);
        EXPECT_FALSE(namingDeviationFromJson(changed).has_value()) << b.key;
    }
    EXPECT_FALSE(namingDeviationFromJson(nlohmann::ordered_json::array()).has_value());
}

TEST(ScreenLengths, HeightScaledLengthsStayWithinHalfAndTwoAndAHalfTimes) {
    // The scale is held between 0.5 and 2.5, not the length, so negative lengths scale alike: 520
    // at 0.3 gives 260, and -10 at 4.0 gives -25.
    const struct {
        double length;
        double scale;
        double expected;
    } cases[] = {{520, 1.0, 520}, {520, 0.8, 416}, {520, 0.3, 260}, {520, 3.0, 1300}, {-10, 1.0, -10}, {-10, 4.0, -25}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(scaleByHeight(c.length, c.scale), c.expected) << c.length << c.scale;
}

}  // namespace
