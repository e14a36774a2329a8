// The review queue's small rules and the words of its notices.
#include "app/subtitles/files/review/review_rules.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

TEST(ReviewRulesTest, LanguagesAndConventions) {
    // Spaces are trimmed and case is folded, so " EN " becomes "en". Words that name no real
    // language, such as "auto", give no value after the same treatment.
    EXPECT_EQ(reviewLanguage(u" EN "_s), u"en"_s);
    for (const QString& none : {u""_s, u" unknown "_s, u"AUTO"_s, u"auto"_s}) {
        EXPECT_FALSE(reviewLanguage(none).has_value()) << none.toStdString();
    }
    EXPECT_EQ(namingConventionForServer(u"Plex"_s), u"plex_standard"_s);
    EXPECT_EQ(namingConventionForServer(u"JELLYFIN"_s), u"jellyfin"_s);
    EXPECT_EQ(namingConventionForServer(u"emby"_s), u"emby"_s);
    EXPECT_EQ(namingConventionForServer(u"kodi"_s), u"kodi"_s);
    // A server type without a convention of its own falls back to the Plex one.
    EXPECT_EQ(namingConventionForServer(u"generic"_s), u"plex_standard"_s);
}

TEST(ReviewRulesTest, ApprovalAndRejectionNotices) {
    EXPECT_EQ(approvalNotice(std::nullopt).title, u"That subtitle is no longer in the review queue"_s);
    // The values are the subtitle's path, the backup's path if one was made, whether the file was
    // kept as it is, and whether it had changed since it was generated. Notices show only the file
    // name, not the folder.
    ApprovalOutcome kept{u"/v/Film.en.srt"_s, std::nullopt, true, true};
    EXPECT_EQ(approvalNotice(kept).title, u"Subtitle kept: Film.en.srt"_s);
    EXPECT_EQ(approvalNotice(kept).detail,
              u"The file had been changed since it was generated, and nothing was changed in review, so it was kept "
              "as it is."_s);
    ApprovalOutcome plain{u"/v/Film.en.srt"_s, std::nullopt, false, false};
    EXPECT_TRUE(approvalNotice(plain).detail.isEmpty());
    ApprovalOutcome changed{u"/v/Film.en.srt"_s, u"/v/Film.en.srt.bak"_s, false, true};
    EXPECT_EQ(approvalNotice(changed).detail,
              u"The file had been changed since it was generated. The reviewed version replaced it, and the changed "
              "version is kept as \"Film.en.srt.bak\". Undo in Track Record puts it back."_s);
    // Differs from the case above in the last flag: with a backup but no outside change, the
    // notice speaks of the reviewer's own edits.
    ApprovalOutcome edited{u"/v/Film.en.srt"_s, u"/v/Film.en.srt.2.bak"_s, false, false};
    EXPECT_EQ(approvalNotice(edited).detail,
              u"Your edits replaced the generated file. The version before them is kept as \"Film.en.srt.2.bak\", and "
              "Undo in Track Record puts it back."_s);
    EXPECT_EQ(rejectionNotice({}).detail, u"There was no subtitle file beside the video to remove."_s);
    EXPECT_EQ(rejectionNotice({u"/v/Film.en.srt"_s, u"/t/Film.en.srt"_s}).detail,
              u"\"Film.en.srt\" went to the VLX trash. Undo it from Track Record to put it back."_s);
}

TEST(ReviewRulesTest, ThePreviewIsShortOrNone) {
    EXPECT_EQ(reviewCardPreview(u"a\nb"_s), u"a\nb"_s);
    // Eight lines are cut after the sixth, and the ellipsis joins that line instead of starting a
    // new one.
    EXPECT_EQ(reviewCardPreview(u"1\n2\n3\n4\n5\n6\n7\n8"_s), u"1\n2\n3\n4\n5\n6…"_s);
    // A single line of 300 characters is cut to 200 plus the ellipsis, which makes 201. At 500
    // characters there is no preview at all.
    EXPECT_EQ(reviewCardPreview(QString(300, u'x'))->size(), 201);
    EXPECT_FALSE(reviewCardPreview(QString(500, u'x')).has_value());
}

TEST(ReviewRulesTest, RescanNotices) {
    const RescanNotice failed = rescanResultNotice(tl::make_unexpected(u"disk gone"_s));
    EXPECT_EQ(failed.title, u"Rescan failed"_s);
    EXPECT_EQ(failed.level, RescanNoticeLevel::error);
    EXPECT_EQ(failed.text, u"Could not rescan subtitles"_s);
    // A recognised cause is added in plain words, while "disk gone" above gets only the general
    // sentence. The raw error text and its path are not shown.
    EXPECT_EQ(rescanResultNotice(tl::make_unexpected(u"Permission denied: /tv"_s)).text,
              u"Could not rescan subtitles — you don't have permission to read or write that file."_s);
    const RescanNotice one = rescanResultNotice(SubtitleRescanResult{1, 1});
    EXPECT_EQ(one.title, u"Found 1 subtitle"_s);
    EXPECT_EQ(one.text, u"Marked 1 item as having a subtitle (scanned 1)."_s);
    // The first number is how many items were scanned and the second how many were found, so {9,
    // 3} speaks of 3, in the plural.
    EXPECT_EQ(rescanResultNotice(SubtitleRescanResult{9, 3}).title, u"Found 3 subtitles"_s);
    // Finding nothing is an ordinary outcome, so its level is information and not error.
    const RescanNotice none = rescanResultNotice(SubtitleRescanResult{0, 0});
    EXPECT_EQ(none.title, u"No new subtitles found"_s);
    EXPECT_EQ(none.text, u"Checked 0 items with no recorded subtitle; none had a sidecar file on disk."_s);
    EXPECT_EQ(none.level, RescanNoticeLevel::information);
}

}  // namespace
}  // namespace vlx
