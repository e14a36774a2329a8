/*
 * Tests how the files of one folder settle the series for a new file among them.
 * folderSiblingItems picks the stored items of the folder, consensusSeriesId lets them vote, and
 * the full analysis uses the agreed id in place of a search. Each test stores the siblings through
 * the fixture and then asks about a file that it has not saved itself.
 */
#include "tests/yard/yard_tv_analysis_fixture.h"

#include <algorithm>

namespace {

using vlx::MediaItem;
using vlx::test::YardTvAnalysisTest;

// Sorted, so the comparisons don't depend on the order in which the database returns the rows.
QStringList pathsOf(const std::vector<MediaItem>& items) {
    QStringList paths;
    for (const MediaItem& item : items) paths << item.originalPath;
    std::sort(paths.begin(), paths.end());
    return paths;
}

// The stored paths are near misses of `/media/a_b/`. `_` is a wildcard in SQL LIKE, so `aXb` would
// get in if it were not taken literally; `a_b%` only starts with the same text, `A_B` differs in
// letter case, and `sub/deeper.mkv` lies one level too deep.
TEST_F(YardTvAnalysisTest, SiblingsAreTheItemsDirectlyInTheSameFolder) {
    const auto at = [](const QString& path, const QString& type) {
        MediaItem item = itemAt(path);
        item.type = vlx::StoredYardItemType::fromText(type);
        return item;
    };
    const QString tv = QStringLiteral("TV");
    const qint64 first = save(at(QStringLiteral("/media/a_b/one.mkv"), tv));
    save(at(QStringLiteral("/media/a_b/film.mkv"), QStringLiteral("Movie")));
    save(at(QStringLiteral("/media/aXb/wildcard.mkv"), tv));
    save(at(QStringLiteral("/media/a_b/sub/deeper.mkv"), tv));
    save(at(QStringLiteral("/media/A_B/case.mkv"), tv));
    save(at(QStringLiteral("/media/a_b%/percent.mkv"), tv));

    const QString path = QStringLiteral("/media/a_b/new.mkv");
    // Asking for TV leaves out the film, and asking for no type lets it in.
    EXPECT_EQ(pathsOf(vlx::folderSiblingItems(*database, path, vlx::YardItemType::Tv, std::nullopt)),
              QStringList{QStringLiteral("/media/a_b/one.mkv")});
    EXPECT_EQ(pathsOf(vlx::folderSiblingItems(*database, path, std::nullopt, std::nullopt)),
              (QStringList{QStringLiteral("/media/a_b/film.mkv"), QStringLiteral("/media/a_b/one.mkv")}));
    // The last argument excludes one item by its id. `one.mkv` is the only TV sibling, so nothing
    // remains.
    EXPECT_TRUE(vlx::folderSiblingItems(*database, path, vlx::YardItemType::Tv, first).empty());
}

// A folder with its stored siblings, and the series expected for one more file in it. An empty
// `expected` means that the folder must not decide.
struct FolderConsensusCase {
    const char* label;
    QString folder;
    // Siblings: file name, series, candidate name ("" for none), chosen by the user.
    std::vector<std::tuple<QString, qint64, QString, bool>> siblings;
    QString fileName;
    std::optional<qint64> expected;
};

TEST_F(YardTvAnalysisTest, TheFolderAgreesOnASeriesOnlyWhenItsNamesFit) {
    const QString harbour = QStringLiteral("Harbour Lights");
    const QString showFolder = QStringLiteral("/media/Harbour Lights/");
    const auto sibling = [&](const char* name, qint64 id, const QString& candidate, bool user = false) {
        return std::make_tuple(QString::fromUtf8(name), id, candidate, user);
    };
    // In the first case 81190 has two votes against one. At one vote each, 81189 wins because it
    // was counted first, and a single choice by the user outweighs two ordinary votes. Agreement
    // alone is not enough: two equal votes come to nothing in a folder named `downloads`, or when
    // the first sibling has no candidate to compare names with. In the last case the S01 sibling
    // is passed over in an S02 folder, so only the vote for 81189 counts.
    const FolderConsensusCase cases[] = {
        {"the most common series",
         showFolder,
         {sibling("Harbour.Lights.S01E01.mkv", 81189, harbour), sibling("Harbour.Lights.S01E03.mkv", 81190, harbour),
          sibling("Harbour.Lights.S02E01.mkv", 81190, harbour)},
         QStringLiteral("Harbour.Lights.S01E02.mkv"),
         81190},
        {"equal votes keep the first counted",
         showFolder,
         {sibling("Harbour.Lights.S01E01.mkv", 81189, harbour), sibling("Harbour.Lights.S01E03.mkv", 81190, harbour)},
         QStringLiteral("Harbour.Lights.S01E02.mkv"),
         81189},
        {"the user's choice wins",
         showFolder,
         {sibling("Harbour.Lights.S01E01.mkv", 81189, harbour), sibling("Harbour.Lights.S01E03.mkv", 81189, harbour),
          sibling("Harbour.Lights.S02E01.mkv", 81190, harbour, true)},
         QStringLiteral("Harbour.Lights.S01E02.mkv"),
         81190},
        {"a folder named otherwise",
         QStringLiteral("/media/downloads/"),
         {sibling("Harbour.Lights.S01E01.mkv", 81189, harbour), sibling("Harbour.Lights.S01E03.mkv", 81189, harbour)},
         QStringLiteral("Harbour.Lights.S01E02.mkv"),
         std::nullopt},
        {"the first sibling has no stored candidate",
         showFolder,
         {sibling("Harbour.Lights.S01E01.mkv", 81189, QString()), sibling("Harbour.Lights.S01E03.mkv", 81189, harbour)},
         QStringLiteral("Harbour.Lights.S01E02.mkv"),
         std::nullopt},
        {"a file of another season than its folder's",
         QStringLiteral("/media/Harbour Lights S02/"),
         {sibling("Harbour.Lights.S02E01.mkv", 81189, harbour)},
         QStringLiteral("Harbour.Lights.S01E02.mkv"),
         std::nullopt},
        {"siblings of the folder's season only",
         QStringLiteral("/media/Harbour Lights S02/"),
         {sibling("Harbour.Lights.S01E01.mkv", 81190, harbour), sibling("Harbour.Lights.S02E01.mkv", 81189, harbour)},
         QStringLiteral("Harbour.Lights.S02E02.mkv"),
         81189},
    };
    for (const FolderConsensusCase& c : cases) {
        // Several cases use the same folder, so rows left from an earlier case would vote in the
        // next one.
        ASSERT_TRUE(
            database->run([](vlx::DbSession& session) { return session.write("DELETE FROM media_items", {}, {}); }));
        for (const auto& [name, id, candidate, user] : c.siblings) {
            MediaItem other = itemAt(c.folder + name);
            other.tvdbId = id;
            // Without a candidate name the sibling still has its series id but no candidate list.
            // The last arg() call fills %2 and %3 in one pass; %3 is either empty or the extra
            // `_userMatch` field.
            if (!candidate.isEmpty())
                other.candidatesJson = QStringLiteral(R"([{"id":%1,"name":"%2","_tvdbOnly":true%3}])")
                                           .arg(id)
                                           .arg(candidate, user ? QStringLiteral(R"(,"_userMatch":true)") : QString());
            // A choice by the user is recorded on the item as well as in its candidate list.
            other.manualOverride = user;
            save(other);
        }
        EXPECT_EQ(vlx::consensusSeriesId(*database, itemAt(c.folder + c.fileName)), c.expected) << c.label;
    }
}

// Both siblings carry 81189, so the new episode takes it over. The count of zero series searches
// shows that the id came from the folder, while the title `Fog Bell` is not in the file name and
// had to be looked up.
TEST_F(YardTvAnalysisTest, AnEpisodeTakesItsFoldersSeriesWithoutASearch) {
    for (const char* name : {"Harbour.Lights.S01E01.mkv", "Harbour.Lights.S01E03.mkv"}) {
        MediaItem other = itemAt(QStringLiteral("/media/Harbour Lights/") + QString::fromUtf8(name));
        other.tvdbId = 81189;
        other.candidatesJson = harbourCandidates();
        save(other);
    }
    const MediaItem analysed = analyse(itemAt(QStringLiteral("/media/Harbour Lights/Harbour.Lights.S01E02.mkv")),
                                       namingIn(QStringLiteral("en-US")));
    EXPECT_EQ(analysed.tvdbId, 81189);
    EXPECT_EQ(analysed.newName, QStringLiteral("Harbour Lights - S01E02 - Fog Bell.mkv"));
    EXPECT_EQ(analysed.status, QStringLiteral("Ready"));
    EXPECT_TRUE(log.contains(QStringLiteral("Applied Consensus ID: 81189"))) << log.join(u'\n').toStdString();
    EXPECT_EQ(stack.service.requestCount("search_series"), 0u);

    // The folder and its siblings are the same, but the manual override keeps the consensus from
    // being applied. analyse empties the log first, so the line found above can't affect this
    // check.
    MediaItem chosenByHand = itemAt(QStringLiteral("/media/Harbour Lights/Harbour.Lights.S01E02.mkv"));
    chosenByHand.manualOverride = true;
    chosenByHand.type = vlx::YardItemType::Tv;
    analyse(chosenByHand, namingIn(QStringLiteral("en-US")));
    EXPECT_FALSE(log.contains(QStringLiteral("Applied Consensus ID: 81189")));
}

}  // namespace
