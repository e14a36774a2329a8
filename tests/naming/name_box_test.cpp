/*
 * Covers the box in which a user types a file name, from the text to the stored row. The pure
 * functions come first: they turn typed text into the name to save, decide which buttons and notes
 * the box shows, and pick a local naming kind. The last tests then save a typed name in a test
 * database and read the row back, to show that a later regeneration of names leaves it alone and
 * that a refused save changes nothing.
 */
#include "app/naming/name_box.h"
#include "app/db/library_database.h"
#include "app/db/tables/media_items.h"
#include "app/naming/regeneration/name_regeneration.h"
#include "tests/catalog/test_database.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using vlx::MediaItem;

// One row of the table: the text typed and the item's own extension go in, the name to save and an
// extension change to report come out.
struct TypedCase {
    const char* typed;
    const char* extension;
    const char* saved;
    const char* changedExtension;  // nullptr: the item's extension stays
};

class TypedNameForm : public ::testing::TestWithParam<TypedCase> {};

TEST_P(TypedNameForm, KeepsTheItemsExtensionUnlessAnotherIsTyped) {
    const TypedCase& c = GetParam();
    const vlx::TypedName typed = vlx::typedName(QString::fromUtf8(c.typed), QString::fromUtf8(c.extension));
    EXPECT_EQ(typed.saved, QString::fromUtf8(c.saved));
    if (c.changedExtension) {
        EXPECT_EQ(typed.changedExtension, QString::fromUtf8(c.changedExtension));
    } else {
        // The message dereferences the optional, which works because gtest evaluates the streamed
        // part only when the check fails, that is, when there is a value.
        EXPECT_FALSE(typed.changedExtension.has_value()) << typed.changedExtension->toStdString();
    }
}

// A dot alone does not make an extension: ".title" and the text after "Mr." are not known ones, so
// ".mkv" is added after them. A typed extension that differs is reported in the spelling typed, as
// ".TXT" shows.
INSTANTIATE_TEST_SUITE_P(
    Cases, TypedNameForm,
    ::testing::Values(
        // The item's spelling of its extension wins.
        TypedCase{"Holiday 2024.JPG", ".jpg", "Holiday 2024.jpg", nullptr},
        // No extension typed: the file keeps its own rather than losing it.
        TypedCase{"Holiday 2024", ".jpg", "Holiday 2024.jpg", nullptr},
        TypedCase{"  Mr. Robot S01E01  ", ".mkv", "Mr. Robot S01E01.mkv", nullptr},
        TypedCase{"example.show.S01E02.episode.title", ".mkv", "example.show.S01E02.episode.title.mkv", nullptr},
        // Another known extension is the user's choice, to be confirmed.
        TypedCase{"clip.mp4", ".mkv", "clip.mp4", ".mp4"}, TypedCase{"notes.TXT", "", "notes.TXT", ".TXT"},
        // Characters a name cannot hold go; nothing usable left gives nothing.
        TypedCase{"a:b?.mkv", ".mkv", "ab.mkv", nullptr}, TypedCase{"???", ".mkv", "", nullptr},
        TypedCase{"   ", ".mkv", "", nullptr}, TypedCase{".mkv", ".mkv", "", nullptr}));

MediaItem itemNamed(const QString& fileName, const QString& extension, const QString& proposed) {
    MediaItem item;
    item.originalPath = QStringLiteral("/media/in/") + fileName;
    item.fileName = fileName;
    item.extension = extension;
    item.type = vlx::YardItemType::Tv;
    // Without a proposal newName stays unset, which is not the same as an empty name.
    if (!proposed.isEmpty()) item.newName = proposed;
    return item;
}

TEST(NameBoxView, ApplyIsOffForTheProposalAndForNothing) {
    const MediaItem item =
        itemNamed(QStringLiteral("show.s01e01.mkv"), QStringLiteral(".mkv"), QStringLiteral("Show - S01E01.mkv"));
    // The box already holds the proposal, so there is nothing to apply or to fetch back, yet
    // renaming at once is still possible.
    const vlx::NameBoxView same = vlx::nameBoxView(item, QStringLiteral("Show - S01E01.mkv"), true);
    EXPECT_FALSE(same.applyEnabled);
    EXPECT_EQ(same.applyNote, QStringLiteral("Name unchanged"));
    EXPECT_TRUE(same.renameNowEnabled);
    EXPECT_FALSE(same.useProposedEnabled);
    EXPECT_FALSE(same.savedAsLine.has_value());

    // Spaces alone count as an empty box, and here renaming at once is off as well.
    const vlx::NameBoxView empty = vlx::nameBoxView(item, QStringLiteral("  "), true);
    EXPECT_FALSE(empty.applyEnabled);
    EXPECT_FALSE(empty.renameNowEnabled);
    EXPECT_EQ(empty.applyNote, QStringLiteral("Type a name first"));

    // Only characters a name cannot hold: Apply is on, and the line says it saves nothing.
    const vlx::NameBoxView unusable = vlx::nameBoxView(item, QStringLiteral("???"), true);
    EXPECT_TRUE(unusable.applyEnabled);
    EXPECT_TRUE(unusable.applyNote.isEmpty());
    EXPECT_EQ(unusable.savedAsLine, QStringLiteral("Will be saved as: "));
    // The year hint belongs to films, and this item is an episode.
    EXPECT_FALSE(unusable.movieYearHint.has_value());
}

TEST(NameBoxView, FilmsPointToTheYearSetting) {
    MediaItem film = itemNamed(QStringLiteral("Heat.1995.mkv"), QStringLiteral(".mkv"), QString());
    film.type = vlx::YardItemType::Movie;
    // The last argument turns the hint round: true gives "Turn off", false gives "Turn on".
    EXPECT_TRUE(
        vlx::nameBoxView(film, QStringLiteral("Heat"), true).movieYearHint->startsWith(QStringLiteral("Turn off")));
    EXPECT_TRUE(
        vlx::nameBoxView(film, QStringLiteral("Heat"), false).movieYearHint->startsWith(QStringLiteral("Turn on")));
    EXPECT_EQ(vlx::nameBoxView(film, QStringLiteral("Heat"), true).savedAsLine,
              QStringLiteral("Will be saved as: Heat.mkv"));
}

TEST(LocalNamingKind, FollowsTheFileNameThenThePath) {
    MediaItem item = itemNamed(QStringLiteral("IMG_1.JPG"), QStringLiteral(".JPG"), QString());
    EXPECT_EQ(vlx::localNamingKind(item), QStringLiteral("photo"));
    // Only the file name changes from here on. The extension field and the path still say JPG, so
    // a result other than "photo" shows that the file name decides.
    item.fileName = QStringLiteral("song.flac");
    EXPECT_EQ(vlx::localNamingKind(item), QStringLiteral("audio"));
    item.fileName = QStringLiteral("report.pdf");
    EXPECT_EQ(vlx::localNamingKind(item), QStringLiteral("other"));
    item.fileName = QStringLiteral("show.s01e01.mkv");
    // A video gets no local kind at all, which the empty optional tells apart from "other".
    EXPECT_FALSE(vlx::localNamingKind(item).has_value());
    item.fileName.clear();
    // With the file name empty, the path is what remains to judge by.
    item.originalPath = QStringLiteral("/media/in/track.mp3");
    EXPECT_EQ(vlx::localNamingKind(item), QStringLiteral("audio"));
}

class SaveTypedNameTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Opened inside dir, which must therefore be declared before it.
    std::shared_ptr<vlx::LibraryDatabase> database = vlx::test::openTestDatabase(dir.path());

    // Reads the row afresh from the database, so the tests see what was stored and not the item
    // they hold in memory.
    MediaItem row(qint64 id) {
        auto rows = database->run([id](vlx::DbSession& s) {
            return s.select<vlx::MediaItems>("SELECT * FROM media_items WHERE id = ?", {vlx::toSqlValue(id)});
        });
        // EXPECT and not ASSERT, because gtest's fatal checks return without a value and this
        // function has to return an item.
        EXPECT_TRUE(rows && rows->size() == 1);
        return rows->front();
    }
};

TEST_F(SaveTypedNameTest, ATypedNameOutlivesANamingChange) {
    MediaItem item = itemNamed(QStringLiteral("the.show.s01e02.mkv"), QStringLiteral(".mkv"), QString());
    item.status = vlx::YardStatus::Ready;
    // Gives regeneration a show name to work with, so that the typed name does not survive merely
    // for want of a better one.
    item.candidatesJson = QStringLiteral(R"([{"name":"The Show"}])");
    ASSERT_TRUE(vlx::saveMediaItem(*database, item));

    auto saved =
        database->run([&](vlx::DbSession& s) { return vlx::saveTypedName(s, item.id, QStringLiteral(" Mine.mkv ")); });
    // Two answers in one: the outer result says whether the database work succeeded, the inner one
    // whether a name was written.
    ASSERT_TRUE(saved && *saved);
    EXPECT_EQ(row(item.id).newName, QStringLiteral("Mine.mkv"));
    EXPECT_TRUE(row(item.id).customNameApplied);

    vlx::NamingSettingsSnapshot scene;
    scene.format = QStringLiteral("Scene");
    scene.platform = QStringLiteral("Plex");
    scene.organiseKey = QStringLiteral("tv=in_place;movie=in_place");
    scene.multiEpisodeTitleMode = QStringLiteral("first");
    // Scene naming would write this episode with dots. The row keeps "Mine.mkv" because saving a
    // typed name also set customNameApplied.
    ASSERT_TRUE(vlx::regenerateNames(*database, scene));
    EXPECT_EQ(row(item.id).newName, QStringLiteral("Mine.mkv"));
}

TEST_F(SaveTypedNameTest, AGoneRowOrABlankNameWritesNothing) {
    MediaItem item = itemNamed(QStringLiteral("a.mkv"), QStringLiteral(".mkv"), QStringLiteral("A.mkv"));
    ASSERT_TRUE(vlx::saveMediaItem(*database, item));
    auto blank = database->run([&](vlx::DbSession& s) { return vlx::saveTypedName(s, item.id, QStringLiteral("  ")); });
    ASSERT_TRUE(blank);
    // A refused name is not a database error: the run succeeds and the inner answer is false.
    EXPECT_FALSE(*blank);
    EXPECT_EQ(row(item.id).newName, QStringLiteral("A.mkv"));
    EXPECT_FALSE(row(item.id).customNameApplied);
    // The table holds a single row, so an id 99 higher matches none.
    auto gone =
        database->run([&](vlx::DbSession& s) { return vlx::saveTypedName(s, item.id + 99, QStringLiteral("B.mkv")); });
    ASSERT_TRUE(gone);
    EXPECT_FALSE(*gone);
}

}  // namespace
