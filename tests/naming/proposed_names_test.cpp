// Proposals of Switching Yard items, made from real `media_items` rows and the chosen names
// of a real encrypted library, saved and read back.
#include "app/naming/proposed_names.h"
#include "app/db/queries/switching_yard_queries.h"
#include "app/db/row_writes.h"
#include "tests/catalog/test_database.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QTemporaryDir>

#include "tests/catalog/qt_printing.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// Each test gets its own library in a temporary directory. Items take a full round trip: they are
// saved, read back, proposed, saved and read again, so an assertion on readBack sees what the
// database holds and not what is left in memory.
class ProposedNames : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QDir().mkpath(dir.filePath(u"appdata"_s));
        database = test::openTestDatabase(dir.filePath(u"appdata"_s));
        // One text carries the folder layout for both kinds: episodes go to a show and season
        // folder, films to a folder named after the title. Tests that need another layout replace
        // the whole text.
        options.layoutText = u"tv=show_season;movie=title_folder"_s;
    }
    void TearDown() override { (void)closeLibraryDatabase(database); }

    // Stores a name the user picked for a show or film. Tests pass the one id that fits the kind,
    // TheTVDB for shows and TMDB for films, and the item must carry the same id for the name to
    // apply.
    void chooseName(const char* kind, std::optional<qint64> tvdbId, std::optional<qint64> tmdbId, const QString& name) {
        TitleOverridesCompanion chosen;
        chosen.kind = QString::fromLatin1(kind);
        chosen.tvdbId = tvdbId;
        chosen.tmdbId = tmdbId;
        chosen.name = name;
        chosen.origin = u"typed"_s;
        chosen.updatedAt = QDateTime(QDate(2026, 3, 1), QTime(12, 0));
        auto stored = database->run([&](DbSession& session) {
            return insertRow(session, TitleOverrides::definition(), TitleOverrides::cells(chosen), InsertMode::Plain);
        });
        ASSERT_TRUE(stored.has_value());
    }

    // Takes a copy and returns it after the save, because callers need the row id that saving puts
    // into the item. An item that already has an id, such as one from readBack, updates its own
    // row.
    MediaItem stored(MediaItem item) {
        EXPECT_TRUE(saveMediaItem(*database, item).has_value());
        return item;
    }
    MediaItem readBack(qint64 id) {
        auto row = database->run([id](DbSession& session) { return mediaItemById(session, id); });
        // The outer value tells whether the query ran, the inner one whether a row has that id.
        // The check does not stop the test, so the next line falls back to an empty item instead
        // of reading a missing one.
        EXPECT_TRUE(row.has_value() && row->has_value());
        return row && *row ? **row : MediaItem{};
    }
    // Proposes the stored row again with the library's chosen names, saves it and reads it back.
    bool proposeStored(qint64 id, bool force = false) {
        MediaItem item = readBack(id);
        // The chosen names are read again on each call, so a name stored between two calls takes
        // effect. The result is whether the proposal changed the item; the item is saved either
        // way, which lets tests prove that a false result left the row as it was.
        const bool changed = proposeItemName(item, readChosenNames(*database, u"Test"_s), options, force);
        EXPECT_TRUE(saveMediaItem(*database, item).has_value());
        return changed;
    }

    static MediaItem episodeItem() {
        MediaItem item;
        item.originalPath = u"/media/in/the.expanse.s01e02.mkv"_s;
        item.fileName = u"the.expanse.s01e02.mkv"_s;
        item.extension = u".mkv"_s;
        item.type = YardItemType::Tv;
        item.status = YardStatus::Ready;
        // An earlier proposal has to be present, since an item without one is skipped. It lacks
        // the episode title, so a new proposal can be told apart from it.
        item.newName = u"The Expanse - S01E02.mkv"_s;
        item.tvdbId = 280619;
        item.season = 1;
        item.episode = 2;
        item.episodeTitle = u"Dulcinea"_s;
        // The padding around the first name shows that it is trimmed, and the second entry that
        // later candidates are not used.
        item.candidatesJson = uR"([{"id":280619,"name":" The Expanse "},{"name":"Other"}])"_s;
        return item;
    }
    static MediaItem filmItem() {
        MediaItem item;
        item.originalPath = u"/media/in/heat.1995.mkv"_s;
        item.fileName = u"heat.1995.mkv"_s;
        item.extension = u".mkv"_s;
        item.type = YardItemType::Movie;
        item.status = YardStatus::Ready;
        item.newName = u"Heat (1995).mkv"_s;
        item.tmdbId = 949;
        // The padded genre comes out trimmed once the parts are written again after a chosen name
        // is applied.
        item.namePartsJson = uR"({"title":"Heat","year":"1995","genre":" Crime ","releaseYear":"1995"})"_s;
        return item;
    }

    // Members are destroyed in reverse order, so the database handle is released before the
    // directory that holds its file is removed.
    QTemporaryDir dir;
    std::shared_ptr<LibraryDatabase> database;
    ProposeOptions options;
};

TEST_F(ProposedNames, AChosenShowNameRenamesAndMovesTheEpisodeAndIsRecorded) {
    chooseName("show", 280619, std::nullopt, u"  The Expanse (US)  "_s);
    const qint64 id = stored(episodeItem()).id;

    EXPECT_TRUE(proposeStored(id));
    MediaItem item = readBack(id);
    EXPECT_EQ(item.newName, u"The Expanse (US) - S01E02 - Dulcinea.mkv"_s);
    EXPECT_EQ(item.destinationPath, u"TV Shows/The Expanse (US)/Season 01"_s);
    // The recorded chosen name is what a later run compares with, so this value decides whether
    // the item is proposed again.
    EXPECT_EQ(readNameParts(item.namePartsJson)->chosen, u"The Expanse (US)"_s);

    // The same chosen name again changes nothing unless forced.
    EXPECT_FALSE(proposeStored(id));
    item = readBack(id);
    // The stale name stays on the unforced run because the recorded chosen name still equals the
    // stored one. Only the forced run rebuilds it.
    item.newName = u"Stale.mkv"_s;
    stored(item);
    EXPECT_FALSE(proposeStored(id));
    EXPECT_TRUE(proposeStored(id, true));
    EXPECT_EQ(readBack(id).newName, u"The Expanse (US) - S01E02 - Dulcinea.mkv"_s);
}

TEST_F(ProposedNames, ItemsTheUserNamedOrThatWereNeverProposedAreLeftAlone) {
    chooseName("show", 280619, std::nullopt, u"Chosen"_s);
    MediaItem typed = episodeItem();
    typed.customNameApplied = true;
    typed.newName = u"My own name.mkv"_s;
    MediaItem unproposed = episodeItem();
    unproposed.newName.reset();
    const qint64 typedId = stored(typed).id;
    const qint64 unproposedId = stored(unproposed).id;

    // Even force does not override a name the user typed, nor does it start a first proposal for
    // an item that has none.
    EXPECT_FALSE(proposeStored(typedId, true));
    EXPECT_FALSE(proposeStored(unproposedId, true));
    EXPECT_EQ(readBack(typedId).newName, u"My own name.mkv"_s);
    EXPECT_EQ(readBack(unproposedId).newName, std::nullopt);
    EXPECT_EQ(readBack(unproposedId).namePartsJson, std::nullopt);
}

TEST_F(ProposedNames, AnEpisodeFallsBackToItsCandidateThenItsFileName) {
    MediaItem fromCandidate = episodeItem();
    fromCandidate.newName = u"x.mkv"_s;
    MediaItem fromFile = episodeItem();
    // With no chosen name and unreadable candidates, the show name comes from the file name:
    // the.expanse.s01e02.mkv gives The Expanse.
    fromFile.candidatesJson = u"not json"_s;
    fromFile.newName = u"x.mkv"_s;
    // Here every source fails: no chosen name, an empty candidate list, and a file name and path
    // holding nothing but the episode code. The item then keeps its earlier proposal even when
    // forced.
    MediaItem nameless = episodeItem();
    nameless.candidatesJson = u"[]"_s;
    nameless.fileName = u"s01e02.mkv"_s;
    nameless.originalPath = u"/s01e02.mkv"_s;
    const qint64 candidateId = stored(fromCandidate).id;
    const qint64 fileId = stored(fromFile).id;
    const qint64 namelessId = stored(nameless).id;

    EXPECT_TRUE(proposeStored(candidateId, true));
    EXPECT_EQ(readBack(candidateId).newName, u"The Expanse - S01E02 - Dulcinea.mkv"_s);
    // A proposal without a chosen name or a film title writes no name parts.
    EXPECT_EQ(readBack(candidateId).namePartsJson, std::nullopt);
    EXPECT_TRUE(proposeStored(fileId, true));
    EXPECT_EQ(readBack(fileId).newName, u"The Expanse - S01E02 - Dulcinea.mkv"_s);
    EXPECT_FALSE(proposeStored(namelessId, true));
    EXPECT_EQ(readBack(namelessId).newName, u"The Expanse - S01E02.mkv"_s);
}

TEST_F(ProposedNames, EpisodeTitlesThatOnlyRepeatTheCodeOrCoverSeveralEpisodesAreDropped) {
    struct Case {
        const char* title;
        std::optional<int> episodeEnd;
        const char* mode;
        QString expected;
    };
    // The first title is just the show name and a code, so it is dropped, while Show's Day merely
    // begins with the show name and stays. With an end of 3 the code becomes S01E02E03, and the
    // mode decides whether Pilot follows it: none drops it, all keeps it.
    const std::vector<Case> cases{
        {"Show - E05", std::nullopt, "first", u"Show - S01E02.mkv"_s},
        {"Show's Day", std::nullopt, "first", u"Show - S01E02 - Show's Day.mkv"_s},
        {"Pilot", 3, "none", u"Show - S01E02E03.mkv"_s},
        {"Pilot", 3, "all", u"Show - S01E02E03 - Pilot.mkv"_s},
    };
    // The chosen name is Show, which is what the first title has to be compared with to be seen as
    // a repeat.
    chooseName("show", 280619, std::nullopt, u"Show"_s);
    for (const Case& c : cases) {
        MediaItem item = episodeItem();
        item.episodeTitle = QString::fromUtf8(c.title);
        item.episodeEnd = c.episodeEnd;
        options.multiEpisodeTitleMode = QString::fromLatin1(c.mode);
        const qint64 id = stored(item).id;
        proposeStored(id, true);
        EXPECT_EQ(readBack(id).newName, c.expected) << c.title << " " << c.mode;
    }
}

TEST_F(ProposedNames, AFilmIsNamedFromItsPartsOrItsChosenName) {
    const qint64 plainId = stored(filmItem()).id;
    EXPECT_TRUE(proposeStored(plainId, true));
    EXPECT_EQ(readBack(plainId).destinationPath, u"Movies/Heat (1995)"_s);
    EXPECT_EQ(readBack(plainId).newName, u"Heat (1995).mkv"_s);

    chooseName("movie", std::nullopt, 949, u"Heat: Director's Definitive"_s);
    options.layoutText = u"movie=genre_title"_s;
    // No force is needed, as the chosen name differs from what the row has recorded, which is
    // nothing so far.
    EXPECT_TRUE(proposeStored(plainId));
    const MediaItem chosen = readBack(plainId);
    // The colon is left out of the file and folder names, but the recorded parts below keep the
    // name exactly as chosen. The year comes from the parts.
    EXPECT_EQ(chosen.newName, u"Heat Director's Definitive (1995).mkv"_s);
    EXPECT_EQ(chosen.destinationPath, u"Movies/Crime/Heat Director's Definitive (1995)"_s);
    const auto parts = readNameParts(chosen.namePartsJson);
    ASSERT_TRUE(parts);
    // The film's own title is kept beside the chosen one and is not overwritten by it.
    EXPECT_EQ(parts->title, u"Heat"_s);
    EXPECT_EQ(parts->chosen, u"Heat: Director's Definitive"_s);
    EXPECT_EQ(parts->genre, u"Crime"_s);
}

TEST_F(ProposedNames, AFilmWhosePartsHoldNoUsableTitleKeepsItsProposal) {
    // Four ways to have no title: blank, absent, made up of characters that leave no file name,
    // and JSON that is not an object. Each returns false and keeps the old name, even when forced.
    for (const QString& parts :
         {u"{\"title\":\"   \",\"year\":\"1995\"}"_s, u"{\"year\":\"1995\"}"_s, u"{\"title\":\"///\"}"_s, u"[]"_s}) {
        MediaItem item = filmItem();
        item.namePartsJson = parts;
        const qint64 id = stored(item).id;
        EXPECT_FALSE(proposeStored(id, true)) << parts.toStdString();
        EXPECT_EQ(readBack(id).newName, u"Heat (1995).mkv"_s) << parts.toStdString();
    }
}

TEST_F(ProposedNames, UnreadableChosenNamesAreLoggedAndGiveNothing) {
    // Closing the library first makes the read fail. TearDown closes it a second time and ignores
    // the result.
    ASSERT_TRUE(closeLibraryDatabase(database).has_value());
    test::LogCapture log;
    EXPECT_FALSE(readChosenNames(*database, u"Regenerate names"_s));
    // The text passed by the caller opens the log line, so the log tells which action failed to
    // read the names.
    EXPECT_TRUE(log.contains(u"Regenerate names: chosen names could not be read: "_s));
}

TEST(NamePartsReading, BlankAndNonTextMembersAreAbsent) {
    const auto empty = readNameParts(u"{}"_s);
    ASSERT_TRUE(empty);
    // Language is the one member shown with a default: absent or blank it becomes en, while the
    // others stay empty.
    EXPECT_EQ(empty->language, u"en"_s);
    EXPECT_FALSE(empty->title);
    // The year is a JSON number here and so counts as absent; it is not converted to text.
    const auto odd = readNameParts(uR"({"title":"  Alien ","year":1979,"genre":" ","language":"  "})"_s);
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->title, u"Alien"_s);
    EXPECT_FALSE(odd->year);
    EXPECT_FALSE(odd->genre);
    EXPECT_EQ(odd->language, u"en"_s);
    EXPECT_FALSE(readNameParts(u"not json"_s));
    EXPECT_FALSE(readNameParts(u""_s));
}

TEST(ChosenNameForItem, LooksUpByTheItemsTypeAndIds) {
    auto row = [](const char* kind, std::optional<qint64> tvdb, std::optional<qint64> tmdb, const char* name) {
        TitleOverrideRow r;
        r.kind = QString::fromLatin1(kind);
        r.tvdbId = tvdb;
        r.tmdbId = tmdb;
        r.name = QString::fromLatin1(name);
        return r;
    };
    // The second row has both ids, 99 and 20, which lets the lookups below tell a match by TMDB
    // alone from a conflict between the two ids.
    const ChosenNames names({row("show", 10, std::nullopt, "Show by TVDB"), row("show", 99, 20, "Show by TMDB"),
                             row("movie", std::nullopt, 30, "Film"), row("show", 40, std::nullopt, "  ")});
    MediaItem item;
    item.type = YardItemType::Tv;
    item.tvdbId = 10;
    EXPECT_EQ(chosenNameForItem(item, names), u"Show by TVDB"_s);
    item.tvdbId.reset();
    item.tmdbId = 20;
    EXPECT_EQ(chosenNameForItem(item, names), u"Show by TMDB"_s);
    item.tvdbId = 11;  // the TMDB entry belongs to another TheTVDB series
    EXPECT_EQ(chosenNameForItem(item, names), std::nullopt);
    item.tvdbId = 40;  // a blank chosen name is no name
    item.tmdbId.reset();
    EXPECT_EQ(chosenNameForItem(item, names), std::nullopt);
    // The item still carries TheTVDB id 40 from the show lookup; as a film it is matched by TMDB
    // id 30 against the movie row.
    item.type = YardItemType::Movie;
    item.tmdbId = 30;
    EXPECT_EQ(chosenNameForItem(item, names), u"Film"_s);
    EXPECT_EQ(chosenNameForItem(item, std::nullopt), std::nullopt);
    // A stored type that is neither show nor film has no kind to look under, so its ids are not
    // used.
    item.type = StoredYardItemType::fromText(u"Music"_s);
    EXPECT_EQ(chosenNameForItem(item, names), std::nullopt);
}

TEST(HasEpisodeMarker, SpotsTitlesThatOnlyRepeatTheCode) {
    struct Case {
        std::optional<QString> title;
        const char* show;
        bool marker;
    };
    // A missing or blank title counts as a marker, since it adds nothing to the code. A season and
    // episode code counts anywhere in the title, but a lone E number needs the dash form: one to
    // three digits ending the title, or any text after it when the part before the dash is the
    // show name. That name is compared trimmed and without regard to case, so E5x matches for Show
    // and not for Other.
    const std::vector<Case> cases{
        {std::nullopt, "Show", true},      {u"  "_s, "Show", true},           {u"Show - E05"_s, "", true},
        {u"x - e123"_s, "", true},         {u"s01e05.e06"_s, "", true},       {u"Pilot S1E2 part"_s, "", true},
        {u"show - E5x"_s, " Show ", true}, {u"Other - E5x"_s, "Show", false}, {u"Show's Day"_s, "Show", false},
        {u"The E5 Plan"_s, "", false},     {u"Show - E1234"_s, "", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hasEpisodeMarker(c.title, QString::fromLatin1(c.show)), c.marker)
            << c.title.value_or(u"(none)"_s).toStdString();
    }
}

TEST(FirstCandidateName, ReadsTheFirstStoredCandidate) {
    // The title stands in when a candidate has no name; when both are present, as in the next
    // case, the name wins.
    EXPECT_EQ(firstCandidateName(uR"([{"title":" Heat "}])"_s), u"Heat"_s);
    EXPECT_EQ(firstCandidateName(uR"([{"name":"Show","title":"T"}])"_s), u"Show"_s);
    EXPECT_EQ(firstCandidateName(u"[]"_s), QString());
    // An object instead of a list, or text that does not parse, gives an empty name and no error.
    EXPECT_EQ(firstCandidateName(u"{\"name\":\"x\"}"_s), QString());
    EXPECT_EQ(firstCandidateName(u"[["_s), QString());
    EXPECT_EQ(firstCandidateName(std::nullopt), QString());
}

}  // namespace
}  // namespace vlx
