/*
 * Checks the small decisions around subtitle sync one by one, without a database or a decode:
 * which codecs are pictures, which failures may be cached, how a manual nudge is limited and which
 * missing file is reported. The functions share no state, so the tests can run in any order. Only
 * the manual alignment test touches the disk.
 */
#include "app/subtitles/files/subtitle_sync_rules.h"
#include "app/media/transcode/surgery/picture_subtitles.h"

#include "tests/support/fixtures.h"
#include "tests/support/refusal_text.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

MediaTrack withCodec(const QString& codec) {
    MediaTrack track;
    track.kind = u"subtitle"_s;
    track.codec = codec;
    return track;
}

// The transcode planner's rule, which the subtitle side shares.
TEST(SubtitleSyncRules, TextAndPictureTracks) {
    // Mixed case is deliberate, as the codec name must match in any spelling.
    for (const QString& codec : {u"MOV_TEXT"_s, u"subrip"_s, u"srt"_s, u"ass"_s, u"SSA"_s, u"webvtt"_s, u"text"_s}) {
        EXPECT_FALSE(isPictureSubtitle(withCodec(codec))) << codec.toStdString();
    }
    // A track with no codec name counts as a picture, so it is not taken for text.
    for (const QString& codec : {u"hdmv_pgs_subtitle"_s, u"dvd_subtitle"_s, u"dvb_subtitle"_s, QString()}) {
        EXPECT_TRUE(isPictureSubtitle(withCodec(codec))) << codec.toStdString();
    }
}

TEST(SubtitleSyncRules, FailuresThatAFixCuresAreNotCached) {
    EXPECT_TRUE(shouldCacheSyncResult(std::nullopt));
    EXPECT_FALSE(shouldCacheSyncResult(u"Subtitle file not found"_s));
    EXPECT_FALSE(shouldCacheSyncResult(u"FFmpeg not available"_s));
    EXPECT_TRUE(shouldCacheSyncResult(u"No speech found in the audio"_s));
}

TEST(SubtitleSyncRules, NudgesClampAndRound) {
    // 29.98 plus 0.1 is 30.08, which is cut back to the limit of 30; the lower limit is -30.
    EXPECT_DOUBLE_EQ(nudgedAlignmentOffset(29.98, 0.1), 30.0);
    EXPECT_DOUBLE_EQ(nudgedAlignmentOffset(30.0, 1), 30.0);
    EXPECT_DOUBLE_EQ(nudgedAlignmentOffset(-29.5, -1), -30.0);
    EXPECT_DOUBLE_EQ(nudgedAlignmentOffset(0.0, 0.1), 0.1);
    // 1.03 minus 0.1 is 0.93, which comes out as 0.95, the nearest multiple of 0.05.
    EXPECT_DOUBLE_EQ(nudgedAlignmentOffset(1.03, -0.1), 0.95);
}

TEST(SubtitleSyncRules, ManualAlignmentNamesTheSubtitleFirst) {
    QTemporaryDir dir;
    const QString subtitle = test::writeFile(dir.path(), u"a.srt"_s, "1");
    const QString video = test::writeFile(dir.path(), u"a.mkv"_s, "v");
    const QString gone = dir.filePath(u"gone.srt"_s);
    const QString goneVideo = dir.filePath(u"gone.mkv"_s);
    // Both files are missing here, and only the subtitle is named.
    EXPECT_EQ(refusalText(checkManualAlignmentFiles(gone, goneVideo)), u"Subtitle file not found: "_s + gone);
    EXPECT_EQ(refusalText(checkManualAlignmentFiles(subtitle, goneVideo)), u"Video file not found: "_s + goneVideo);
    // A folder exists on disk but is still refused as a subtitle file.
    EXPECT_EQ(refusalText(checkManualAlignmentFiles(dir.path(), video)), u"Subtitle file not found: "_s + dir.path());
    EXPECT_EQ(refusalText(checkManualAlignmentFiles(subtitle, video)), std::nullopt);
}

}  // namespace
}  // namespace vlx
