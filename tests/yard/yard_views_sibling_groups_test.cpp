#include "app/db/library_database.h"
#include "app/identify/metadata/metadata_transport.h"
#include "app/yard/views/related_sibling_groups.h"
#include "tests/catalog/test_database.h"
#include "tests/identify/metadata_fixture.h"
#include "tests/yard/yard_views_fixture.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vlx::test {
namespace {

// The capital D matters: the library test stores a file under "/srv/downloads/" that must not
// count as a neighbour.
const QString kFolder = QStringLiteral("/srv/Downloads/");

MediaItem tvFile(qint64 id, const QString& fileName) {
    return yardTvItem(id, fileName, kFolder);
}

// An unlabelled group shows up as an empty string, so it cannot pass for a named one.
QStringList labels(const RelatedSiblingGrouping& grouping) {
    QStringList shown;
    for (const RelatedFilesGroup& group : grouping.groups) shown << group.groupLabel.value_or(QString());
    return shown;
}

QList<qint64> idsOf(const RelatedFilesGroup& group) {
    QList<qint64> ids;
    for (const MediaItem& item : group.candidates) ids << item.id;
    return ids;
}

// The real metadata client against the local stand-in of the service.
class YardSiblingGroupsTest : public ::testing::Test {
protected:
    MetadataStack stack;
    const MediaItem item = tvFile(1, QStringLiteral("Example Show S01E01.mkv"));

    // Lookups are switched on for each test here, so a test that finds no requests proves a
    // decision of the code and not a setting left off.
    YardSiblingGroupsTest() { stack.settings.setBool(QString::fromLatin1(kUseTvdbKey), true); }

    // Reads the setting when it is called: after the lookups are switched off, a new call gives an
    // empty function.
    SeriesSearch search() { return seriesSearchOf(*stack.proxy, stack.settings); }

    // Queues the reply to one search, so a test that expects two searches calls this twice.
    void answerSearchWith(const FakeMetadataService::Json& results) {
        const FakeMetadataService::Json body{{"ok", true}, {"results", results}};
        stack.service.queueReply({200, body.dump()}, "search_series");
    }

    // Lists the names asked for, in order of arrival, and passes over requests for other actions.
    QStringList searchedNames() const {
        QStringList names;
        for (const auto& request : stack.service.requests()) {
            if (request.action == "search_series")
                names << QString::fromStdString(request.params["query"].get<std::string>());
        }
        return names;
    }
};

TEST_F(YardSiblingGroupsTest, OwnShowComesFirstAndOtherVersionsAndUnparsedFilesFollow) {
    // This file parses to the item's own show but is already Ready with a series, so it must not
    // be offered again. The film below has a fitting name too and is left out for its type.
    MediaItem matched = tvFile(5, QStringLiteral("Example Show S01E05.mkv"));
    matched.status = YardStatus::Ready;
    matched.tvdbId = 500;
    matched.candidatesJson = QStringLiteral(R"([{"id":500,"name":"Example Show"}])");
    MediaItem film = tvFile(6, QStringLiteral("Example Show S01E06.mkv"));
    film.type = YardItemType::Movie;
    const std::vector<MediaItem> siblings = {tvFile(2, QStringLiteral("Example Show (UK) S01E01.mkv")),
                                             tvFile(3, QStringLiteral("---.mkv")),
                                             tvFile(4, QStringLiteral("Example Show - E02.mkv")),
                                             matched,
                                             film,
                                             tvFile(7, QStringLiteral("Example Show (UK) S01E02.mkv"))};
    // The empty last argument means that there is no series search, so the groups rest on the file
    // names alone.
    const RelatedSiblingGrouping grouping = groupRelatedSiblings(item, siblings, QStringLiteral("Example Show"), {});
    EXPECT_EQ(grouping.currentShow, QStringLiteral("Example Show"));
    EXPECT_EQ(labels(grouping), (QStringList{QStringLiteral("Example Show"), QStringLiteral("Example Show (UK)"),
                                             QStringLiteral("Other (unparsed show)")}));
    // File 4 stands third in the input, yet its group comes first because it is the item's own
    // show. Within a group the input order stays, as 2 and 7 show, and the unparsed file goes
    // last.
    EXPECT_EQ(idsOf(grouping.groups[0]), (QList<qint64>{4}));
    EXPECT_EQ(idsOf(grouping.groups[1]), (QList<qint64>{2, 7}));
    EXPECT_EQ(idsOf(grouping.groups[2]), (QList<qint64>{3}));
    EXPECT_EQ(grouping.groups[1].fileNames, (QStringList{QStringLiteral("Example Show (UK) S01E01.mkv"),
                                                         QStringLiteral("Example Show (UK) S01E02.mkv")}));
    EXPECT_TRUE(searchedNames().isEmpty());
}

TEST_F(YardSiblingGroupsTest, NamesOfOneSeriesBecomeOneGroupAheadOfTheUnresolved) {
    answerSearchWith({{{"tvdb_id", 500}, {"name", "Example Show"}}});
    // The id is spelled "tvdbId" here and "tvdb_id" in the first reply; both must be read as
    // series 500, or the two groups would stay apart.
    answerSearchWith({{{"tvdbId", 500}, {"name", "Example Show"}}});
    const std::vector<MediaItem> siblings = {tvFile(3, QStringLiteral("---.mkv")),
                                             tvFile(2, QStringLiteral("Example Show S01E02.mkv")),
                                             tvFile(4, QStringLiteral("Example Show (UK) S01E01.mkv"))};
    const RelatedSiblingGrouping grouping =
        groupRelatedSiblings(item, siblings, QStringLiteral("Example Show"), search());
    // Both names lead to 500, so files 2 and 4 share one group under the first name. The unparsed
    // file came first in the input but still ends up last.
    EXPECT_EQ(labels(grouping), (QStringList{QStringLiteral("Example Show"), QStringLiteral("Other (unparsed show)")}));
    EXPECT_EQ(idsOf(grouping.groups[0]), (QList<qint64>{2, 4}));
    // One search for each show name, and none for the unparsed group.
    EXPECT_EQ(searchedNames(), (QStringList{QStringLiteral("Example Show"), QStringLiteral("Example Show (UK)")}));
}

TEST_F(YardSiblingGroupsTest, OnlyOneGroupOrLookUpsOffAskNothing) {
    const std::vector<MediaItem> oneShow = {tvFile(2, QStringLiteral("Example Show S01E02.mkv")),
                                            tvFile(3, QStringLiteral("Example Show S01E03.mkv"))};
    // With a single group there is nothing to merge, so the search is left unused although one is
    // given.
    EXPECT_EQ(groupRelatedSiblings(item, oneShow, QStringLiteral("Example Show"), search()).groups.size(), 1u);

    stack.settings.setBool(QString::fromLatin1(kUseTvdbKey), false);
    // An empty function stands for "no lookups", which spares the grouping a check of the
    // settings.
    EXPECT_FALSE(seriesSearchOf(*stack.proxy, stack.settings));
    const std::vector<MediaItem> twoShows = {tvFile(2, QStringLiteral("Example Show S01E02.mkv")),
                                             tvFile(4, QStringLiteral("Example Show (UK) S01E01.mkv"))};
    EXPECT_EQ(labels(groupRelatedSiblings(item, twoShows, QStringLiteral("Example Show"), search())),
              (QStringList{QStringLiteral("Example Show"), QStringLiteral("Example Show (UK)")}));
    EXPECT_TRUE(searchedNames().isEmpty());
}

TEST_F(YardSiblingGroupsTest, AFailedSearchIsLoggedAndKeepsItsGroupApart) {
    // Has to exist before the merge runs, since it is what catches the message.
    LogCapture log;
    // The reply holds an id and no name; the id is all that the merge compares.
    answerSearchWith({{{"tvdb_id", 500}}});
    // The keys are in lower case, yet the search is expected to receive "Example Show (UK)" as
    // written, so the name asked for comes from the files and not from the key.
    const std::vector<KeyedSiblingGroup> groups = {
        {QStringLiteral("example show"), {tvFile(2, QStringLiteral("Example Show S01E02.mkv"))}},
        {QStringLiteral("example show (uk)"), {tvFile(4, QStringLiteral("Example Show (UK) S01E01.mkv"))}},
    };
    // The first name goes to the real client and the second fails. The return type is written out
    // because the two returns differ in type and the lambda could not deduce one.
    const SeriesSearch failing = [&](const QString& name) -> Lookup<std::vector<SearchHitRecord>> {
        if (name == QStringLiteral("Example Show")) return stack.proxy->seriesSearchHits(name);
        NetworkFailure failure;
        failure.text = QStringLiteral("connection refused");
        return tl::make_unexpected(failure);
    };
    const auto merged = mergeGroupsBySeries(groups, failing);
    // A failed search proves nothing about the series, so the group is kept under its own key and
    // in its place rather than dropped or merged.
    ASSERT_EQ(merged.size(), 2u);
    EXPECT_EQ(merged[0].key, QStringLiteral("example show"));
    EXPECT_EQ(merged[1].key, QStringLiteral("example show (uk)"));
    EXPECT_TRUE(log.contains(
        QStringLiteral("Detected-show-version TVDB search failed for \"Example Show (UK)\": connection refused")));
}

// The marker goes with a hyphen or a dash and with "E" or "e", while "(UK)" stays because it marks
// another version of the show. A blank name gives "Other"; its capital keeps it apart from a show
// of that name, whose key would be "other".
TEST(YardSiblingGroupKey, IsTheTrimmedLowerCasedNameWithoutAnEpisodeMarker) {
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("  Example Show  "), QStringLiteral("example show")},
        {QStringLiteral("Example Show - E12"), QStringLiteral("example show")},
        {QStringLiteral("Example Show – e3"), QStringLiteral("example show")},
        {QStringLiteral("Example Show (UK)"), QStringLiteral("example show (uk)")},
        {QStringLiteral("   "), QStringLiteral("Other")},
    };
    for (const auto& [name, key] : cases) EXPECT_EQ(siblingGroupKey(name), key) << name.toStdString();
}

TEST(YardSiblingGroupsInLibrary, GroupsTheTvItemsOfTheItemsOwnFolder) {
    // Declared before the database so that it is destroyed after it; the folder must outlast the
    // open file in it.
    QTemporaryDir dir;
    auto database = openTestDatabase(dir.path());
    // Saves one item and returns the id it holds after saving, which replaces the 0 it was made
    // with. The path is set by hand because tvFile would put each file into kFolder.
    auto stored = [&](const QString& path, const QString& type) {
        MediaItem item = tvFile(0, QFileInfo(path).fileName());
        item.originalPath = path;
        item.type = StoredYardItemType::fromText(type);
        EXPECT_TRUE(saveMediaItem(*database, item).has_value());
        return item.id;
    };
    // The first three belong together. The next three each miss by one thing: the type, a deeper
    // folder, and a folder that differs in case alone.
    const qint64 own = stored(kFolder + QStringLiteral("Example Show S01E01.mkv"), QStringLiteral("TV"));
    const qint64 next = stored(kFolder + QStringLiteral("Example Show S01E02.mkv"), QStringLiteral("TV"));
    const qint64 uk = stored(kFolder + QStringLiteral("Example Show (UK) S01E01.mkv"), QStringLiteral("TV"));
    stored(kFolder + QStringLiteral("Example Show S01E03.mkv"), QStringLiteral("Movie"));
    stored(kFolder + QStringLiteral("Deeper/Example Show S01E04.mkv"), QStringLiteral("TV"));
    stored(QStringLiteral("/srv/downloads/Example Show S01E05.mkv"), QStringLiteral("TV"));

    // The item itself is left out of its own group, so that group holds just the next episode.
    const auto found = relatedSiblingGroups(*database, own, QStringLiteral("Example Show"), {});
    EXPECT_EQ(labels(found), (QStringList{QStringLiteral("Example Show"), QStringLiteral("Example Show (UK)")}));
    ASSERT_EQ(found.groups.size(), 2u);
    EXPECT_EQ(idsOf(found.groups[0]), (QList<qint64>{next}));
    EXPECT_EQ(idsOf(found.groups[1]), (QList<qint64>{uk}));
    // For an id that is not stored the answer is empty throughout; even the show name passed in
    // does not come back as currentShow.
    const auto missing = relatedSiblingGroups(*database, own + 100, QStringLiteral("Example Show"), {});
    EXPECT_TRUE(missing.groups.empty());
    EXPECT_TRUE(missing.currentShow.isEmpty());
}

}  // namespace
}  // namespace vlx::test
