// Duplicate groups found over a library in the real database.
#include "app/trash/duplicates/duplicate_detection.h"
#include "app/core/settings_store.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_movies.h"
#include "app/db/tables/media_items.h"
#include "app/trash/duplicates/duplicate_grouping.h"
#include "tests/catalog/qt_printing.h"
#include "tests/catalog/test_database.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// One library row: an episode when `season` is set, else a film.
struct Row {
    // add() cuts the file name at the last slash and the extension at the last dot, so a test path
    // needs forward slashes and a dot in its name.
    QString path;
    QString name;  // show or film title
    // Decides which table add() writes to. The year is then ignored for an episode, and the
    // episode number for a film.
    std::optional<int> season = {};
    std::optional<int> episode = {};
    std::optional<QString> year = {};
    std::optional<QString> hash = {};
    std::optional<QString> identity = {};
    std::optional<QString> resolution = {};
    // Not a column of the library row: add() saves it in a separate media item that shares the
    // path.
    std::optional<QString> versionTag = {};
    // Saved as the series id of an episode or the film's own id. Setting it also turns the saved
    // match status from Unknown to Matched.
    std::optional<qint64> tvdb = {};
    bool missing = false;
};

// The values are positional, so they depend on the field order of Row. The empty braces skip the
// year; a field inserted before the hash would shift what follows it.
Row ep(const QString& path, const QString& show, int season, int episode, std::optional<QString> hash = {}) {
    return Row{path, show, season, episode, {}, std::move(hash)};
}
// The two empty braces leave season and episode unset, and the unset season is what makes add()
// save a film.
Row film(const QString& path, const QString& title, std::optional<QString> year, std::optional<QString> hash = {}) {
    return Row{path, title, {}, {}, std::move(year), std::move(hash)};
}
// Takes the row by value and returns the changed copy, so one expression in a case table can wrap
// ep() or film() and set a field those helpers don't take.
template <class F>
Row with(Row row, F change) {
    change(row);
    return row;
}

// "<type> <key> [path, path+hard link, ...]"
QString describe(const DuplicateGroup& group) {
    QStringList members;
    // The listed path comes first and its hard links follow it, as in
    // "/lib/a/Heat.mkv+/lib/b/Heat.mkv". Members keep the group's own order, so comparing these
    // strings checks the order as well.
    for (const DuplicateGroupMember& m : group.members) members.append((QStringList{m.path} + m.otherPaths).join(u'+'));
    return duplicateGroupTypeName(group.type) + u' ' + group.key + u" ["_s + members.join(u", "_s) + u']';
}

// Runs detection over small libraries built from Row values. The rows are saved through the real
// table functions, and the groups come back as text that a test can compare in one step.
class DuplicateDetectionTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Builds a new library, saves the acknowledged keys and the rows, and runs the search. Keys
    // and rows must both be stored before findDuplicateGroups(), which takes its input from the
    // database and the settings.
    QStringList detect(const std::vector<Row>& rows, const QSet<QString>& acks = {}) {
        // The counter gives each call its own folder, "1", "2" and so on, so a test that calls
        // detect() several times never sees rows or acknowledgements from an earlier call.
        const QString folder = dir.filePath(QString::number(++libraries));
        QDir().mkpath(folder);
        auto database = test::openTestDatabase(folder);
        SettingsStore settings(folder + u"/settings.json"_s);
        storeDuplicateAcks(settings, acks);
        for (const Row& row : rows) add(*database, row);
        auto groups = findDuplicateGroups(*database, settings);
        (void)closeLibraryDatabase(database);
        // An ASSERT can't be used in a function that returns a value. After a failed search the
        // loop below runs over an empty list, and this line still fails the test, even where no
        // groups were expected.
        EXPECT_TRUE(groups.has_value());
        QStringList described;
        for (const DuplicateGroup& group : groups.value_or(std::vector<DuplicateGroup>{}))
            described.append(describe(group));
        return described;
    }

    // Returns void because the ASSERT macros need it. A failed save ends this call only; detect()
    // then goes on with the next row.
    static void add(LibraryDatabase& database, const Row& r) {
        // For "/lib/Show.S01E02.720p.mkv" this gives "Show.S01E02.720p.mkv", and the next line
        // gives ".mkv", because a section of -1 is the part after the last separator.
        const QString fileName = r.path.section(u'/', -1);
        const QString extension = u"."_s + r.path.section(u'.', -1);
        const QString status = r.tvdb ? u"Matched"_s : u"Unknown"_s;
        if (r.season) {
            LibraryEpisode row;
            row.filePath = r.path;
            row.fileName = fileName;
            row.extension = extension;
            row.showName = r.name;
            row.season = r.season;
            row.episode = r.episode;
            row.fileHash = r.hash;
            row.fileIdentity = r.identity;
            row.resolution = r.resolution;
            row.seriesTvdbId = r.tvdb;
            row.matchStatus = status;
            row.isMissing = r.missing;
            ASSERT_TRUE(saveLibraryEpisode(database, row).has_value());
        } else {
            LibraryMovie row;
            row.filePath = r.path;
            row.fileName = fileName;
            row.extension = extension;
            row.title = r.name;
            row.year = r.year;
            row.fileHash = r.hash;
            row.fileIdentity = r.identity;
            row.resolution = r.resolution;
            row.tvdbId = r.tvdb;
            row.matchStatus = status;
            row.isMissing = r.missing;
            ASSERT_TRUE(saveLibraryMovie(database, row).has_value());
        }
        // Uses the same path as the library row saved above, which is what the two records have in
        // common.
        if (r.versionTag) {
            MediaItem item;
            item.originalPath = r.path;
            item.fileName = fileName;
            item.extension = extension;
            item.versionTag = r.versionTag;
            ASSERT_TRUE(saveMediaItem(database, item).has_value());
        }
    }

    QTemporaryDir dir;
    // Raised before use, so the first library folder is "1". GoogleTest builds a new fixture for
    // each test, so counting restarts there.
    int libraries = 0;
};

// Equal hashes give contentDuplicate, equal names namingDuplicate, and hash and name together
// "both", which is keyed by the hash. A shared match id under different names gives sameMatch.
TEST_F(DuplicateDetectionTest, CopiesGroupByContentNameOrMatchAndNearMissesDoNot) {
    const auto tagged = [](Row row, const char* tag) {
        return with(std::move(row), [tag](Row& r) { r.versionTag = QString::fromUtf8(tag); });
    };
    // With the same id on two rows they share a match as well as a name, so a case expecting no
    // group shows that neither route joins them.
    const auto matched = [](Row row, qint64 id) { return with(std::move(row), [id](Row& r) { r.tvdb = id; }); };
    struct Case {
        const char* what;
        std::vector<Row> rows;
        // The full expected list, in order; an empty one means no group at all. Name keys read
        // "show|s1e2" or "title|year", and "|t:" plus a file title is added when a group was split
        // by title.
        QStringList groups;
    };
    // File names can overrule the row: S01E02 and S01E03 stay apart although both rows say episode
    // 2 and share a match. Titles split a group too: two "The Pilot" files and one "Another Story"
    // leave the pair, keyed "show|s1e2|t:the pilot". Different version tags keep films of one name
    // apart, but equal content still groups them. Missing rows and paths under .vlx-trash or
    // _Originals don't count as copies.
    const Case cases[] = {
        {"true copies under different titles",
         {film(u"/lib/Heat.mkv"_s, u"Heat"_s, u"1995"_s, u"h1"_s),
          film(u"/lib/old/Heat copy.mkv"_s, u"Heat copy"_s, {}, u"h1"_s)},
         {u"contentDuplicate hash:h1 [/lib/Heat.mkv, /lib/old/Heat copy.mkv]"_s}},
        {"copies listed in path order, whatever order their rows were added in",
         {film(u"/lib/old/Heat.mkv"_s, u"Heat"_s, u"1995"_s, u"h1"_s),
          film(u"/lib/Heat.mkv"_s, u"Heat"_s, u"1995"_s, u"h1"_s)},
         {u"both hash:h1 [/lib/Heat.mkv, /lib/old/Heat.mkv]"_s}},
        {"three copies of one episode are one group of both kinds",
         {ep(u"/lib/a/Show.S01E02.mkv"_s, u"Show"_s, 1, 2, u"h"_s),
          ep(u"/lib/b/Show.S01E02.mkv"_s, u"Show"_s, 1, 2, u"h"_s),
          ep(u"/lib/c/Show.S01E02.mkv"_s, u"Show"_s, 1, 2, u"h"_s)},
         {u"both hash:h [/lib/a/Show.S01E02.mkv, /lib/b/Show.S01E02.mkv, /lib/c/Show.S01E02.mkv]"_s}},
        {"two copies of one name with different contents",
         {ep(u"/lib/Show.S01E02.720p.mkv"_s, u"Show"_s, 1, 2, u"x"_s),
          ep(u"/lib/Show.S01E02.1080p.mkv"_s, u"Show"_s, 1, 2, u"y"_s)},
         {u"namingDuplicate name:show|s1e2 [/lib/Show.S01E02.1080p.mkv, /lib/Show.S01E02.720p.mkv]"_s}},
        {"files whose tags name other episodes",
         {matched(ep(u"/lib/Show.S01E02.mkv"_s, u"Show"_s, 1, 2, u"x"_s), 7),
          matched(ep(u"/lib/Show.S01E03.mkv"_s, u"Show"_s, 1, 2, u"y"_s), 7)},
         {}},
        {"episodes whose file titles share no word",
         {matched(ep(u"/lib/Show.S01E02.The.Pilot.mkv"_s, u"Show"_s, 1, 2, u"x"_s), 7),
          matched(ep(u"/lib/Show.S01E02.Another.Story.mkv"_s, u"Show"_s, 1, 2, u"y"_s), 7)},
         {}},
        {"split clusters keep the larger one, keyed by its title",
         {ep(u"/lib/Show.S01E02.The.Pilot.mkv"_s, u"Show"_s, 1, 2),
          ep(u"/lib/Show.S01E02.Another.Story.mkv"_s, u"Show"_s, 1, 2),
          ep(u"/lib/x/Show.S01E02.The.Pilot.HDTV.mkv"_s, u"Show"_s, 1, 2)},
         {u"namingDuplicate name:show|s1e2|t:the pilot [/lib/Show.S01E02.The.Pilot.mkv, "
          u"/lib/x/Show.S01E02.The.Pilot.HDTV.mkv]"_s}},
        {"one title in two years",
         {film(u"/lib/Heat.1995.mkv"_s, u"Heat"_s, u"1995"_s), film(u"/lib/Heat.1986.mkv"_s, u"Heat"_s, u"1986"_s)},
         {}},
        {"a missing row takes no part",
         {film(u"/lib/a/Heat.mkv"_s, u"Heat"_s, u"1995"_s),
          with(film(u"/lib/b/Heat.mkv"_s, u"Heat"_s, u"1995"_s), [](Row& r) { r.missing = true; })},
         {}},
        {"two files whose names differ only in letter case",
         {film(u"/lib/Films/A.mkv"_s, u"A"_s, u"2001"_s, u"x"_s),
          film(u"/lib/Films/a.mkv"_s, u"A"_s, u"2001"_s, u"y"_s)},
         {u"namingDuplicate name:a|2001 [/lib/Films/A.mkv, /lib/Films/a.mkv]"_s}},
        {"two films matched to one entry under other titles",
         {matched(film(u"/lib/Alien.mkv"_s, u"Alien"_s, u"1979"_s), 10),
          matched(film(u"/lib/Alien.DC.mkv"_s, u"Alien Special Edition"_s, u"2003"_s), 10),
          film(u"/lib/Alien2.mkv"_s, u"Alien Special Edition"_s, u"2004"_s)},
         {u"sameMatch match:movie:tvdb:10 [/lib/Alien.DC.mkv, /lib/Alien.mkv]"_s}},
        {"several versions of one film",
         {tagged(film(u"/lib/Blade.Runner.DC.mkv"_s, u"Blade Runner"_s, u"1982"_s, u"x"_s), "Director's Cut"),
          tagged(film(u"/lib/Blade.Runner.mkv"_s, u"Blade Runner"_s, u"1982"_s, u"y"_s), "Theatrical")},
         {}},
        {"versions with one content are still copies",
         {tagged(film(u"/lib/Blade.Runner.DC.mkv"_s, u"Blade Runner DC"_s, u"1982"_s, u"x"_s), "Director's Cut"),
          tagged(film(u"/lib/Blade.Runner.mkv"_s, u"Blade Runner"_s, u"1982"_s, u"x"_s), "Theatrical")},
         {u"contentDuplicate hash:x [/lib/Blade.Runner.DC.mkv, /lib/Blade.Runner.mkv]"_s}},
        {"a split cluster of one content is a group of both kinds",
         {ep(u"/lib/a/Show.S01E02.The.Pilot.mkv"_s, u"Show"_s, 1, 2, u"p"_s),
          ep(u"/lib/Show.S01E02.Another.Story.mkv"_s, u"Show"_s, 1, 2, u"q"_s),
          ep(u"/lib/b/Show.S01E02.The.Pilot.mkv"_s, u"Show"_s, 1, 2, u"p"_s)},
         {u"both hash:p [/lib/a/Show.S01E02.The.Pilot.mkv, /lib/b/Show.S01E02.The.Pilot.mkv]"_s}},
        {"episodes matched to one entry under other show names, split by file title",
         {matched(ep(u"/lib/a/Office.S02E01.The.Dundies.mkv"_s, u"Office"_s, 2, 1), 73244),
          matched(ep(u"/lib/b/The.Office.US.S02E01.The.Dundies.mkv"_s, u"The Office US"_s, 2, 1), 73244),
          matched(ep(u"/lib/c/The.Office.UK.S02E01.Merger.mkv"_s, u"The Office UK"_s, 2, 1), 73244)},
         {u"sameMatch match:episode:tvdb:73244:s2e1|t:the dundies [/lib/a/Office.S02E01.The.Dundies.mkv, "
          u"/lib/b/The.Office.US.S02E01.The.Dundies.mkv]"_s}},
        {"files in the trash or among preserved originals",
         {film(u"/lib/Heat.mkv"_s, u"Heat"_s, u"1995"_s, u"h"_s),
          film(u"/lib/.vlx-trash/2026-01-02/Heat.mkv"_s, u"Heat"_s, u"1995"_s, u"h"_s),
          film(u"/lib/old/_Originals/Heat.mkv"_s, u"Heat"_s, u"1995"_s, u"h"_s)},
         {}},
        {"titles in another script keep their own keys",
         {ep(u"/lib/Дом.S01E01.mkv"_s, u"Дом"_s, 1, 1), ep(u"/lib/Мир.S01E01.mkv"_s, u"Мир"_s, 1, 1)},
         {}},
    };
    // EXPECT lets the remaining cases run after a failure, and the printed description tells which
    // case it was.
    for (const Case& c : cases) EXPECT_EQ(detect(c.rows), c.groups) << c.what;
}

// Paths with one file identity are folded into a single member, shown under the path that sorts
// first and not the one added first.
TEST_F(DuplicateDetectionTest, HardLinksAreOneCopyListedUnderTheFirstPath) {
    const auto linked = [](Row row, const char* identity) {
        return with(std::move(row), [identity](Row& r) { r.identity = QString::fromLatin1(identity); });
    };
    // Hash and name both match here, but the two paths are one file on disk, so there is no second
    // copy to report.
    EXPECT_EQ(detect({linked(film(u"/lib/b/Heat.mkv"_s, u"Heat"_s, u"1995"_s, u"h"_s), "803:1f"),
                      linked(film(u"/lib/a/Heat.mkv"_s, u"Heat"_s, u"1995"_s, u"h"_s), "803:1f")}),
              QStringList{});
    // The count belongs to the latest search, so it has to be read before the next detect() call.
    EXPECT_EQ(lastFoldedPathCount(), 1);

    // Paths a and b share 803:1f and become one member, while c and d stay separate. Four paths
    // give three members, so one path was folded.
    EXPECT_EQ(detect({linked(film(u"/lib/b/Heat.mkv"_s, u"Heat"_s, u"1995"_s, u"h"_s), "803:1f"),
                      linked(film(u"/lib/a/Heat.mkv"_s, u"Heat"_s, u"1995"_s, u"h"_s), "803:1f"),
                      linked(film(u"/lib/c/Heat.mkv"_s, u"Heat"_s, u"1995"_s, u"h"_s), "803:20"),
                      linked(film(u"/lib/d/Heat.mkv"_s, u"Heat"_s, u"1995"_s, u"h"_s), "")}),
              QStringList{u"both hash:h [/lib/a/Heat.mkv+/lib/b/Heat.mkv, /lib/c/Heat.mkv, /lib/d/Heat.mkv]"_s});
    EXPECT_EQ(lastFoldedPathCount(), 1);

    EXPECT_EQ(detect({film(u"/lib/a/Heat.mkv"_s, u"Heat"_s, u"1995"_s, u"h"_s),
                      film(u"/lib/c/Heat.mkv"_s, u"Heat"_s, u"1995"_s, u"h"_s)}),
              QStringList{u"both hash:h [/lib/a/Heat.mkv, /lib/c/Heat.mkv]"_s});
    // Back to 0 after two searches that each gave 1, so the count is set afresh by each search and
    // not added up.
    EXPECT_EQ(lastFoldedPathCount(), 0);
}

// A file without a title fits with any title, which is accepted in a group of five but not in one
// of six.
TEST_F(DuplicateDetectionTest, LargeNameGroupsNeedATitleOnEveryFile) {
    std::vector<Row> five;
    // The last name has nothing besides its episode tag, so it yields no title. The others share
    // "pilot", since resolution and codec words aren't part of a title.
    for (const QString& name : {u"Show.S01E02.Pilot.mkv"_s, u"Show.S01E02.Pilot.720p.mkv"_s,
                                u"Show.S01E02.Pilot.1080p.mkv"_s, u"Show.S01E02.Pilot.x264.mkv"_s, u"S01E02.mkv"_s})
        five.push_back(ep(u"/lib/"_s + name, u"Show"_s, 1, 2));
    const QStringList fiveGroups = detect(five);
    // Has to stop the test here, because front() below must not be called on an empty list.
    ASSERT_EQ(fiveGroups.size(), 1);
    // Checks just the ends of the sorted list: "S01E02" comes before "Show" because '0' sorts
    // before 'h', and the x264 name comes last.
    EXPECT_TRUE(fiveGroups.front().startsWith(u"namingDuplicate name:show|s1e2 [/lib/S01E02.mkv, "_s))
        << fiveGroups.front().toStdString();
    EXPECT_TRUE(fiveGroups.front().endsWith(u"/lib/Show.S01E02.Pilot.x264.mkv]"_s)) << fiveGroups.front().toStdString();

    std::vector<Row> six = five;
    // The added file has a title of its own. What rules out the larger group is the untitled
    // S01E02.mkv, still among the six.
    six.push_back(ep(u"/lib/Show.S01E02.Pilot.HDTV.mkv"_s, u"Show"_s, 1, 2));
    EXPECT_EQ(detect(six), QStringList{});
}

// Leaving a group out takes two things together: its key is acknowledged and its files differ in
// resolution. The three checks drop neither condition, then the first, then the second.
TEST_F(DuplicateDetectionTest, OnlyReviewedResolutionVariantsAreLeftOut) {
    const auto at = [](Row row, const char* resolution) {
        return with(std::move(row), [resolution](Row& r) { r.resolution = QString::fromLatin1(resolution); });
    };
    const std::vector<Row> variants{at(film(u"/lib/Heat.1080p.mkv"_s, u"Heat"_s, u"1995"_s), "1080p"),
                                    at(film(u"/lib/Heat.2160p.mkv"_s, u"Heat"_s, u"1995"_s), "2160p")};
    const std::vector<Row> sameResolution{at(film(u"/lib/one/Heat.mkv"_s, u"Heat"_s, u"1995"_s), "1080p"),
                                          at(film(u"/lib/two/Heat.mkv"_s, u"Heat"_s, u"1995"_s), "1080p")};
    // Must equal the key that detection builds, here lower-case title and year, without the type
    // name that describe() puts in front.
    const QSet<QString> reviewed{u"name:heat|1995"_s};
    EXPECT_EQ(detect(variants, reviewed), QStringList{});
    EXPECT_EQ(detect(variants).size(), 1);
    // The key is acknowledged, yet both files are 1080p, so they are still reported as plain
    // copies.
    EXPECT_EQ(detect(sameResolution, reviewed),
              QStringList{u"namingDuplicate name:heat|1995 [/lib/one/Heat.mkv, /lib/two/Heat.mkv]"_s});
}

// Compares a loaded candidate with its saved episode as a whole value, then uses a sparse film to
// show that unset columns stay unset instead of becoming zero or empty text.
TEST_F(DuplicateDetectionTest, CandidatesCarryEveryFactOfTheirRow) {
    auto database = test::openTestDatabase(dir.path());
    LibraryEpisode episode;
    episode.filePath = u"/lib/Show/Show.S01E02.mkv"_s;
    episode.fileName = u"Show.S01E02.mkv"_s;
    episode.extension = u".mkv"_s;
    episode.showName = u"Show"_s;
    episode.season = 1;
    episode.episode = 2;
    // This time the id comes from TMDB and no TVDB id is set, so the match key expected below
    // names tmdb.
    episode.seriesTmdbId = 1400;
    episode.matchStatus = u"Matched"_s;
    episode.fileSize = 734'003'200;
    episode.resolution = u"1080p"_s;
    episode.fileHash = u"ab12"_s;
    episode.qualityVerdict = u"good"_s;
    episode.qualityScore = 81.5;
    episode.videoCodec = u"hevc"_s;
    episode.bitrateKbps = 6500;
    episode.fileIdentity = u"803:1f"_s;
    episode.linkCount = 2;
    episode.tracksJson = uR"({"subtitles":[]})"_s;
    episode.integrityStatus = u"OK"_s;
    ASSERT_TRUE(saveLibraryEpisode(*database, episode).has_value());
    LibraryMovie film;
    film.filePath = u"/lib/Heat.mkv"_s;
    film.fileName = u"Heat.mkv"_s;
    film.extension = u".mkv"_s;
    film.title = u"Heat"_s;
    film.year = u"1995"_s;
    ASSERT_TRUE(saveLibraryMovie(*database, film).has_value());

    // The query needs a session, so it runs inside the database's run(). The candidates are read
    // after the database is closed.
    auto candidates = database->run([](DbSession& s) { return loadDuplicateCandidates(s); });
    (void)closeLibraryDatabase(database);
    ASSERT_TRUE(candidates.has_value());
    // Guards front() and back() below. The episode is expected first and the film second.
    ASSERT_EQ(candidates->size(), 2u);

    DuplicateGroupMember expected;
    expected.path = episode.filePath;
    expected.fileName = episode.fileName;
    expected.kind = u"episode"_s;
    // Read from the struct after the save, so the test relies on the save having put the stored
    // row's id there. The film's id is checked the same way.
    expected.id = episode.id;
    expected.size = 734'003'200;
    expected.resolution = u"1080p"_s;
    expected.contentHash = u"ab12"_s;
    expected.show = u"Show"_s;
    expected.season = 1;
    expected.episode = 2;
    expected.qualityVerdict = u"good"_s;
    expected.qualityScore = 81.5;
    expected.videoCodec = u"hevc"_s;
    expected.bitrateKbps = 6500;
    expected.fileIdentity = u"803:1f"_s;
    expected.linkCount = 2;
    expected.tracksJson = uR"({"subtitles":[]})"_s;
    expected.integrityStatus = u"OK"_s;
    // Kind, id source, series id, then season and episode. Two rows with equal keys form a
    // sameMatch group, whose key is this text after "match:".
    expected.matchKey = u"episode:tmdb:1400:s1e2"_s;
    EXPECT_EQ(candidates->front(), expected);

    const DuplicateGroupMember& heat = candidates->back();
    EXPECT_EQ(heat.kind, u"movie"_s);
    EXPECT_EQ(heat.id, film.id);
    EXPECT_EQ(heat.title, u"Heat"_s);
    EXPECT_EQ(heat.year, u"1995"_s);
    EXPECT_EQ(heat.show, std::nullopt);
    EXPECT_EQ(heat.size, std::nullopt);
    EXPECT_EQ(heat.qualityScore, std::nullopt);
    // The film was saved without any outside id, so it can't take part in grouping by match.
    EXPECT_EQ(heat.matchKey, std::nullopt);
}

// Acknowledged keys are kept in one setting as a JSON array of strings. Anything else stored there
// reads as no keys, so no group is hidden because of it.
TEST(DuplicateAcks, UnreadableValuesGiveNoKeysAndStoredKeysReadBack) {
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath(u"settings.json"_s));
    const QString key = u"duplicate_group_acks"_s;
    // One wrong element spoils the whole list: ["a", 2] gives no keys, not just "a". An object or
    // a bare string is valid JSON but not an array, and is refused too.
    for (const QString& stored : {u""_s, u"not json"_s, uR"({"a":1})"_s, uR"(["a", 2])"_s, u"\"a\""_s}) {
        settings.setString(key, stored);
        EXPECT_TRUE(loadDuplicateAcks(settings).isEmpty()) << stored.toStdString();
    }
    // A setting that is absent must behave like an unreadable one.
    settings.remove(key);
    EXPECT_TRUE(loadDuplicateAcks(settings).isEmpty());
    // The quotation mark inside the second key checks that it is escaped when written and restored
    // when read.
    const QSet<QString> keys{u"name:heat|1995"_s, u"hash:ab\"c"_s};
    ASSERT_TRUE(storeDuplicateAcks(settings, keys));
    EXPECT_EQ(loadDuplicateAcks(settings), keys);
    // A QSet has no fixed order, so the keys must be sorted before writing for this text to be
    // stable: "hash:" comes before "name:".
    EXPECT_EQ(settings.getString(key), uR"(["hash:ab\"c","name:heat|1995"])"_s);
}

// Similarity is the number of shared words against the number of distinct words in both titles. An
// unknown title counts as similar to any other.
TEST(DuplicateFileTitles, TitlesShareEnoughWordsOrOneIsUnknown) {
    struct Case {
        QString a;
        QString b;
        bool similar;
    };
    // "the pilot" and "pilot" share 1 of 2 words, which is enough, as is 2 of 4. With 2 of 8 the
    // titles count as different, so the limit lies above a quarter and at most at a half.
    const Case cases[] = {
        {u"the pilot"_s, u"the pilot"_s, true},      {u""_s, u"the pilot"_s, true},
        {u"the pilot"_s, u"pilot"_s, true},          {u"the pilot part one"_s, u"the pilot"_s, true},  // 2 of 4
        {u"a b c d e"_s, u"a b x y z"_s, false},                                                       // 2 of 8
        {u"the pilot"_s, u"another story"_s, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fileTitlesSimilar(c.a, c.b), c.similar) << c.a.toStdString() << " / " << c.b.toStdString();
    // The title is what follows the episode tag, in lower case, with underscores and dots turned
    // into spaces and the resolution and codec left off.
    EXPECT_EQ(duplicateFileTitle(u"Show.S01E02.The_Pilot-1080p.x264.mkv"_s), u"the pilot"_s);
    // With no episode tag, the title starts after the year.
    EXPECT_EQ(duplicateFileTitle(u"Heat.1995.Directors.Cut.mkv"_s), u"directors cut"_s);
    // With neither tag nor year to start from, the whole name without its extension is the title.
    EXPECT_EQ(duplicateFileTitle(u"Home Movie.mkv"_s), u"home movie"_s);
}

}  // namespace
}  // namespace vlx
