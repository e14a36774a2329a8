// The labels, copy and show-on-disk rules of a server match finding's card.

#include "app/match_audit/finding_card_rules.h"

#include <gtest/gtest.h>

namespace vlx::match_audit {
namespace {

// Underscores separate words, empty parts between or around them vanish, and just the first
// character of each word is raised while the rest keeps its case. So "tmdbID_missing" gives
// "TmdbID Missing", "4k" stays as it is because a digit has no capital, and "é" shows that letters
// outside ASCII are raised too. A kind made of underscores alone leaves no words and gives an
// empty text.
TEST(YardFindingCard, KindWithoutALabelReadsAsItsWords) {
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("wrong__episode_number"), QStringLiteral("Wrong Episode Number")},
        {QStringLiteral("_season_mismatch_"), QStringLiteral("Season Mismatch")},
        {QStringLiteral("4k_copy_extra"), QStringLiteral("4k Copy Extra")},
        {QStringLiteral("tmdbID_missing"), QStringLiteral("TmdbID Missing")},
        {QStringLiteral("élan_vital"), QStringLiteral("Élan Vital")},
        {QStringLiteral("___"), QString()},
    };
    for (const auto& [kind, words] : cases) EXPECT_EQ(issueKindWords(kind), words) << kind.toStdString();
}

TEST(YardFindingCard, PathRowUsesTheLocalPathWhenKnownElseTheServers) {
    ServerMatchIssue issue;
    issue.filePath = QStringLiteral("/data/tv/Show/S01E01.mkv");
    issue.localFilePath = QStringLiteral("/home/me/TV/Show/S01E01.mkv");
    FindingPathRow row = findingPathRow(issue);
    EXPECT_EQ(row.copiedPath, QStringLiteral("/home/me/TV/Show/S01E01.mkv"));
    EXPECT_EQ(row.copyLabel, QStringLiteral("file path"));
    EXPECT_EQ(row.copyTooltip, QStringLiteral("Copy the path on this machine"));
    EXPECT_TRUE(row.canShowOnDisk);
    EXPECT_EQ(row.showOnDiskTooltip, QStringLiteral("Show the file on disk"));
    EXPECT_EQ(row.folderText, QStringLiteral("/home/me/TV/Show"));
    // The server type matters from here on, since the fallback row names it in front of the
    // folder: "emby" is shown as "on Emby: /data/tv/Show".
    issue.serverType = QStringLiteral("emby");

    // A local path that is missing and one that is present but empty must both count as unknown.
    // Testing has_value() alone would offer to show an empty path on disk.
    for (const std::optional<QString>& absent : {std::optional<QString>{}, std::optional<QString>{QString()}}) {
        issue.localFilePath = absent;
        row = findingPathRow(issue);
        EXPECT_EQ(row.copiedPath, QStringLiteral("/data/tv/Show/S01E01.mkv"));
        EXPECT_EQ(row.copyTooltip, QStringLiteral("Copy the server's path"));
        EXPECT_FALSE(row.canShowOnDisk);
        EXPECT_EQ(row.folderText, QStringLiteral("on Emby: /data/tv/Show"));
        EXPECT_EQ(row.showOnDiskTooltip,
                  QStringLiteral("VLX has not matched this file to one in your library, so it does not know where it "
                                 "is on this machine"));
    }
}

TEST(YardFindingCard, RenameIsOfferedOnlyWithASuggestedName) {
    ServerMatchIssue issue;
    EXPECT_FALSE(offersRename(issue));
    // An empty suggestion is no name to rename to, so having a value is not enough.
    issue.suggestedName = QString();
    EXPECT_FALSE(offersRename(issue));
    issue.suggestedName = QStringLiteral("Show - S01E01.mkv");
    EXPECT_TRUE(offersRename(issue));
}

}  // namespace
}  // namespace vlx::match_audit
