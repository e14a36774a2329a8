// Which stored chosen name belongs to an item, and whether a name would make
// two items of a real library share one folder.
#include "app/naming/chosen_name_clash.h"
#include "app/db/tables/library_movies.h"
#include "app/db/tables/series_episode_caches.h"
#include "tests/browse/show_rows.h"
#include "tests/catalog/qt_printing.h"
#include "tests/catalog/test_database.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// Checks three steps around a name the user picks: finding the stored row that belongs to an item,
// testing a new name against the library, and wording the message about a clash. The lookup works
// on rows held in memory, while the clash check reads a database that the fixture opens in a
// temporary folder and fills through its add helpers. Rows built here serve both, with the kind
// and the two ids deciding which item a name belongs to. The cases sit in tables of inputs and
// expected results.
TitleOverrideRow chosen(const QString& kind, std::optional<qint64> tvdb, std::optional<qint64> tmdb,
                        const QString& name) {
    TitleOverrideRow row;
    row.kind = kind;
    row.tvdbId = tvdb;
    row.tmdbId = tmdb;
    row.name = name;
    row.origin = u"typed"_s;
    row.updatedAt = QDateTime(QDate(2026, 1, 1), QTime(8, 0));
    return row;
}

TEST(LookupChosenName, TheTvdbIdWinsAndATmdbRowOfAnotherTvdbItemDoesNotApply) {
    const std::vector<TitleOverrideRow> rows{
        chosen(u"show"_s, 5, std::nullopt, u"A"_s), chosen(u"show"_s, 6, 50, u"B"_s),
        chosen(u"show"_s, std::nullopt, 51, u"C"_s), chosen(u"movie"_s, 8, std::nullopt, u"M"_s)};
    struct Case {
        const char* kind;
        std::optional<qint64> tvdb;
        std::optional<qint64> tmdb;
        std::optional<QString> name;
    };
    // A TVDB match comes first, so 5 with 50 gives A although B holds TMDB id 50. With 7 and 50 no
    // row has TVDB id 7, and B is refused because its own TVDB id is 6; without a TVDB id in the
    // question nothing contradicts B, so it applies. C has no TVDB id at all and therefore answers
    // for 7 and for 0 alike. Id 8 exists only as a movie, so a show with that number finds
    // nothing.
    const std::vector<Case> cases{
        {"show", 5, std::nullopt, u"A"_s},
        {"show", 5, 50, u"A"_s},
        {"show", 7, 50, std::nullopt},
        {"show", std::nullopt, 50, u"B"_s},
        {"show", 7, 51, u"C"_s},
        {"show", 0, 51, u"C"_s},
        {"movie", 8, std::nullopt, u"M"_s},
        {"show", 8, std::nullopt, std::nullopt},
        {"show", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto found = lookupChosenName(rows, QString::fromLatin1(c.kind), c.tvdb, c.tmdb);
        EXPECT_EQ(found ? std::optional(found->name) : std::nullopt, c.name)
            << c.kind << " " << c.tvdb.value_or(-1) << " " << c.tmdb.value_or(-1);
    }
}

class ChosenNameClashTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QDir().mkpath(dir.filePath(u"appdata"_s));
        database = test::openTestDatabase(dir.filePath(u"appdata"_s));
    }
    void TearDown() override { (void)closeLibraryDatabase(database); }

    void addEpisode(const QString& path, const QString& show, std::optional<qint64> tvdb) {
        const QString status = tvdb ? u"Matched"_s : u"Unknown"_s;
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_EQ(test::addEpisodeRows(*database, {{path, show, tvdb, std::nullopt, status}}).size(), 1U);
    }
    void addFilm(const QString& title, std::optional<QString> year, qint64 tmdb) {
        LibraryMovie row;
        // The id in the path keeps films of one title apart: "Heat" with id 100 becomes
        // "/films/Heat 100.mkv".
        row.filePath = u"/films/%1 %2.mkv"_s.arg(title).arg(tmdb);
        row.fileName = row.filePath.section(u'/', -1);
        row.extension = u"mkv"_s;
        row.title = title;
        row.year = std::move(year);
        row.tmdbId = tmdb;
        ASSERT_TRUE(saveLibraryMovie(*database, row).has_value());
    }
    void addChosen(const TitleOverrideRow& row) {
        ASSERT_TRUE(test::addChosenNameRow(*database, row.kind, row.tvdbId, row.tmdbId, row.name, row.updatedAt));
    }

    QTemporaryDir dir;
    std::shared_ptr<LibraryDatabase> database;
};

TEST_F(ChosenNameClashTest, ANameClashesWithAnotherItemThatGoesByItNow) {
    addEpisode(u"/tv/Doctor Who/Season 1/e1.mkv"_s, u"Doctor Who"_s, 1);
    addEpisode(u"/tv/Doctor Who/Season 2/e2.mkv"_s, u"Who Knows"_s, std::nullopt);  // not matched yet
    addEpisode(u"/tv/Elsewhere/e3.mkv"_s, u"Lost Things"_s, std::nullopt);
    addEpisode(u"/tv/Office/e4.mkv"_s, u"The Office"_s, 2);
    addEpisode(u"/tv/Three/e5.mkv"_s, u"Three Folder"_s, 3);
    // Show 3 now has two names, "Three Folder" from its episode row and "Series Three" from the
    // cached series. The cases below ask for the second, so the cache must be read as well.
    CachedSeriesTableData series;
    series.tvdbId = 3;
    series.name = u"Series Three"_s;
    ASSERT_TRUE(saveCachedSeries(*database, series).has_value());
    // The spaces around the year are part of the test: a request for "1995" must still match this
    // film.
    addFilm(u"Heat"_s, u" 1995 "_s, 100);
    addFilm(u"Alien"_s, std::nullopt, 200);
    addChosen(chosen(u"show"_s, 2, std::nullopt, u"Office Pick"_s));
    addChosen(chosen(u"show"_s, 9, std::nullopt, u"Ghost Pick"_s));  // its show is not in the library
    addChosen(chosen(u"movie"_s, std::nullopt, 100, u"Heat Pick"_s));

    struct Case {
        const char* kind;
        std::optional<qint64> tvdb;
        std::optional<qint64> tmdb;
        std::optional<QString> year;
        const char* name;
        std::optional<QString> clash;
    };
    // Names match regardless of letter case, and the clash is reported in the other item's own
    // spelling: "lost things" gives "Lost Things". For films the year must agree too, also when
    // the match is a chosen name: "heat pick" clashes for 1995, the year of film 100, but not for
    // 2000.
    const std::vector<Case> cases{
        {"show", 1, {}, {}, "doctor who!", std::nullopt},        // its own name
        {"show", 1, {}, {}, "who knows", std::nullopt},          // unmatched files in its own folder
        {"show", 1, {}, {}, "lost things", u"Lost Things"_s},    // unmatched files elsewhere
        {"show", 1, {}, {}, "Office", u"The Office"_s},          // a leading article does not count
        {"show", 1, {}, {}, "Series Three", u"Series Three"_s},  // the service's name of another series
        {"show", 3, {}, {}, "Series Three", std::nullopt},       // its own service name
        {"show", 1, {}, {}, "office pick", u"Office Pick"_s},    // another show's chosen name
        {"show", 1, {}, {}, "ghost pick", std::nullopt},         // a chosen name of nothing in the library
        {"show", 1, {}, {}, "!!!", std::nullopt},                // nothing to compare
        {"movie", {}, 300, u"1995"_s, "heat", u"Heat"_s},        // same title, same year
        {"movie", {}, 300, u"2001"_s, "heat", std::nullopt},     // another year
        {"movie", {}, 300, {}, "alien", u"Alien"_s},             // both without a year
        {"movie", {}, 100, {}, "heat", std::nullopt},            // itself
        {"movie", {}, 300, u"1995"_s, "heat pick", u"Heat Pick"_s},
        {"movie", {}, 300, u"2000"_s, "heat pick", std::nullopt},
    };
    for (const Case& c : cases) {
        const ChosenNameRequest request{
            QString::fromLatin1(c.kind), u"Service"_s, c.tvdb, c.tmdb, std::nullopt, c.year};
        // Two layers come back: the outer one tells whether the database call worked, the inner
        // optional holds the clashing name or nothing. The outer one has to be checked before it
        // is dereferenced.
        auto clash = database->run(
            [&](DbSession& session) { return checkNameClash(session, request, QString::fromLatin1(c.name)); });
        ASSERT_TRUE(clash.has_value());
        EXPECT_EQ(*clash, c.clash) << c.kind << " " << c.name;
    }
}

TEST(NameClashMessage, NamesTheOtherItemWhenItIsSpelledDifferently) {
    EXPECT_EQ(
        nameClashMessage(u"show"_s, u"Office"_s, u"The Office"_s),
        u"Another show in your library already goes by \"Office\" (\"The Office\"). Two shows with one name would "
        u"share a folder when files are organised or renamed. Choose a different name."_s);
    // With identical spellings the name in brackets is left out, unlike "Office" and "The Office"
    // above. The film wording also mentions the year, since a shared title alone is no clash.
    EXPECT_EQ(nameClashMessage(u"movie"_s, u"Heat"_s, u"Heat"_s),
              u"Another film from the same year already goes by \"Heat\". Two films with one name and year would share "
              u"a folder when files are organised or renamed. Choose a different name."_s);
}

}  // namespace
}  // namespace vlx
