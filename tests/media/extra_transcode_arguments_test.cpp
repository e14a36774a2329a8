// The check of extra transcode arguments: what tunes the encode passes as
// separate arguments, and every way of naming another file, adding an input or
// output, or hiding a filter from the check is left out with a sentence that
// names the piece, while the fine arguments around it stay.
#include "app/media/transcode/extra_transcode_arguments.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

TEST(ExtraTranscodeArguments, TuningOptionsPassAsSeparateArgumentsAndPassAgainJoined) {
    struct Case {
        QString text;
        QStringList arguments;
    };
    const Case cases[] = {
        {u""_s, {}},
        {u"   "_s, {}},
        {u"-ac 2"_s, {u"-ac"_s, u"2"_s}},
        {u"  -crf 20   -preset slow -tune film "_s,
         {u"-crf"_s, u"20"_s, u"-preset"_s, u"slow"_s, u"-tune"_s, u"film"_s}},
        {u"-c:a libopus -b:a 128k -ar 48000"_s, {u"-c:a"_s, u"libopus"_s, u"-b:a"_s, u"128k"_s, u"-ar"_s, u"48000"_s}},
        {u"-vf scale=trunc(iw/2)*2:-2,setsar=1 -r 30000/1001"_s,
         {u"-vf"_s, u"scale=trunc(iw/2)*2:-2,setsar=1"_s, u"-r"_s, u"30000/1001"_s}},
        {u"-filter:a loudnorm=I=-16 -an"_s, {u"-filter:a"_s, u"loudnorm=I=-16"_s, u"-an"_s}},
        {u"-map 0:a:0? -map -0:s -metadata:s:a:0 language=eng"_s,
         {u"-map"_s, u"0:a:0?"_s, u"-map"_s, u"-0:s"_s, u"-metadata:s:a:0"_s, u"language=eng"_s}},
        {u"-movflags +faststart -pix_fmt yuv420p10le -strict -2"_s,
         {u"-movflags"_s, u"+faststart"_s, u"-pix_fmt"_s, u"yuv420p10le"_s, u"-strict"_s, u"-2"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const auto parsed = parseExtraTranscodeArguments(c.text);
        EXPECT_EQ(parsed.refusals, QStringList{});
        EXPECT_EQ(parsed.accepted, c.arguments);
        const auto again = parseExtraTranscodeArguments(parsed.accepted.join(u' '));
        EXPECT_EQ(again.accepted, c.arguments);
        EXPECT_EQ(again.refusals, QStringList{});
    }
}

TEST(ExtraTranscodeArguments, AnythingThatReachesAnotherFileOrHidesFromTheCheckIsLeftOut) {
    struct Case {
        QString text;
        QString named;  // the piece the refusal names
    };
    const Case cases[] = {
        {u"-i /etc/passwd"_s,
         u"\"-i\" is not an FFmpeg option that extra arguments may set (left out with \"/etc/passwd\")"_s},
        {u"/home/me/.bashrc"_s, u"\"/home/me/.bashrc\" is not an option"_s},  // a second output
        {u"-y"_s, u"\"-y\""_s},                                               // overwrite without asking
        {u"-f null"_s, u"\"-f\""_s},
        {u"-filter_complex nullsink"_s, u"\"-filter_complex\""_s},
        {u"-passlogfile /tmp/x"_s, u"\"-passlogfile\""_s},
        {u"-x265-params csv=/tmp/x.csv"_s, u"\"-x265-params\""_s},
        {u"-dump_attachment:t out.ttf"_s, u"\"-dump_attachment:t\""_s},
        {u"-/vf /tmp/filters.txt"_s, u"\"-/vf\""_s},  // an option's value read from a file
        {u"-threads:v 2"_s, u"\"-threads:v\""_s},     // takes no stream specifier
        {u"-c:v:x libx264"_s, u"\"-c:v:x\""_s},
        {u"-crf"_s, u"\"-crf\" needs a value"_s},
        {u"-crf twenty"_s, u"\"twenty\""_s},
        {u"-preset ../slow"_s, u"\"../slow\""_s},
        {u"-map 1:v"_s, u"\"1:v\""_s},  // there is only one input
        {u"-vf movie=/etc/passwd"_s, u"\"movie\""_s},
        {u"-af amovie=in.wav,volume=2"_s, u"\"amovie\""_s},
        {u"-filter:v subtitles=x.srt"_s, u"\"subtitles\""_s},
        {u"-vf =x"_s, u"\"\""_s},
        {u"-vf scale=w=iw:/h=/etc/passwd"_s, u"may not read an option from a file"_s},
        {u"-vf scale='1,movie=x'"_s, u"\"scale='1,movie=x'\""_s},  // quoting could hide a filter
        {u"-vf scale=1:1;movie=x"_s, u"\"scale=1:1;movie=x\""_s},  // a second chain
        {u"-vf [in]scale=1:1"_s, u"\"[in]scale=1:1\""_s},
        {u"-vf scale=1\\,movie=x"_s, u"\"scale=1\\,movie=x\""_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const auto alone = parseExtraTranscodeArguments(c.text);
        EXPECT_EQ(alone.accepted, QStringList{});
        ASSERT_EQ(alone.refusals.size(), 1);
        EXPECT_TRUE(alone.refusals[0].contains(c.named)) << alone.refusals[0].toStdString();
        // Between fine arguments it goes alone: what is around it stays.
        const auto between = parseExtraTranscodeArguments(u"-crf 20 "_s + c.text + u" -ac 2"_s);
        EXPECT_EQ(between.accepted, (QStringList{u"-crf"_s, u"20"_s, u"-ac"_s, u"2"_s}));
        EXPECT_EQ(between.refusals, alone.refusals);
    }
}

TEST(ExtraTranscodeArguments, AControlCharacterLeavesOutTheWholeText) {
    for (const QString& text : {u"-crf 20\n-i x"_s, u"-crf\t20"_s, u"-ac 2 -crf 20\u200b"_s}) {
        const auto parsed = parseExtraTranscodeArguments(text);
        EXPECT_EQ(parsed.accepted, QStringList{});
        EXPECT_EQ(parsed.refusals, QStringList{u"Extra arguments may not hold control characters."_s});
    }
}

}  // namespace
}  // namespace vlx
