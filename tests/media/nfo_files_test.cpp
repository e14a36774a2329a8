// NFO documents for films and episode files, and the writer that keeps a
// different NFO already beside a video as a backup.
#include "app/catalog/roots/library_removal.h"
#include "app/catalog/roots/scan_exclusions.h"
#include "app/core/clock.h"
#include "app/core/settings_store.h"
#include "app/db/library_database.h"
#include "app/media/metadata_writer/nfo_writer.h"
#include "app/track_record/track_record_store.h"
#include "app/track_record/undo_dispatcher.h"
#include "tests/catalog/qt_printing.h"
#include "tests/catalog/test_database.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace vlx;

// The expected documents begin with this line and a line break; the tests then add only the body.
const QString kDeclaration = QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)");

// The last item gets a line break too, so results can be joined to each other directly and an
// expected document ends with a line break.
QString lines(std::initializer_list<const char*> items) {
    QString text;
    for (const char* line : items) text += QString::fromUtf8(line) + u'\n';
    return text;
}

// A field without a value leaves out its whole element, down to a document with nothing but a
// title. The id marked as default is the tvdb one when the film has both, and the tmdb one when it
// stands alone. In the plot, the tab stays while the form feed, which XML 1.0 does not allow, is
// dropped: "and\fleft's" becomes "andleft&apos;s".
TEST(NfoDocuments, FilmDocumentsNameTheirIdsAndEscapeTheirTexts) {
    struct Case {
        MovieNfo movie;
        QString body;
    };
    const std::vector<Case> cases{
        {{QStringLiteral("Tom & Jerry <Live>"), QStringLiteral("603"), std::nullopt, QStringLiteral("1999"),
          QStringLiteral("He said \"go\"\tand\fleft's")},
         lines({"<movie>", "  <title>Tom &amp; Jerry &lt;Live&gt;</title>", "  <year>1999</year>",
                "  <plot>He said &quot;go&quot;\tandleft&apos;s</plot>",
                R"(  <uniqueid type="tmdb" default="true">603</uniqueid>)", "</movie>"})},
        {{QStringLiteral("Both"), QStringLiteral("603"), QStringLiteral("81189"), std::nullopt, std::nullopt},
         lines({"<movie>", "  <title>Both</title>", R"(  <uniqueid type="tvdb" default="true">81189</uniqueid>)",
                R"(  <uniqueid type="tmdb">603</uniqueid>)", "</movie>"})},
        {{QStringLiteral("Bare"), std::nullopt, std::nullopt, std::nullopt, std::nullopt},
         lines({"<movie>", "  <title>Bare</title>", "</movie>"})},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(movieNfoDocument(c.movie), kDeclaration + u'\n' + c.body) << c.movie.title.toStdString();
    }
}

// Title and plot go in exactly as given, so a caller passes them already escaped, as in "A &amp;
// B". The show and the season are fixed and must match the values the test below puts in its
// documents. A null plot leaves its line out.
QString episodeBlock(const char* title, int episode, const char* plot = nullptr) {
    QString block = lines({"<episodedetails>"}) + QStringLiteral("  <title>%1</title>\n").arg(QString::fromUtf8(title)) +
                    lines({"  <showtitle>Show &amp; Co</showtitle>", "  <season>1</season>"}) +
                    QStringLiteral("  <episode>%1</episode>\n").arg(episode);
    if (plot) block += QStringLiteral("  <plot>%1</plot>\n").arg(QString::fromUtf8(plot));
    return block + lines({"</episodedetails>"});
}

// "Pilot & Second" has as many parts as the range 1 to 2 has episodes, so each block gets its own
// title. "Pilot" alone stays with episode 1, and the next is called "Episode 2". The plot goes
// into the first block only. A last episode equal to or below the first is ignored, and "A & B"
// for the single episode 3 is then kept whole and escaped.
TEST(NfoDocuments, EpisodeFilesHoldOneBlockPerEpisodeWithTitlesSplitOrNumbered) {
    struct Case {
        const char* name;
        int first;
        std::optional<int> last;
        std::optional<QString> title;
        QString blocks;
    };
    // The last case is just past the limit: 21 is twenty above 1, so the range is dropped and only
    // the first episode is written.
    const std::vector<Case> cases{
        {"split", 1, 2, QStringLiteral("Pilot & Second"), episodeBlock("Pilot", 1, "Plot") + episodeBlock("Second", 2)},
        {"unsplit", 1, 2, QStringLiteral("Pilot"), episodeBlock("Pilot", 1, "Plot") + episodeBlock("Episode 2", 2)},
        {"untitled", 7, std::nullopt, std::nullopt, episodeBlock("Episode 7", 7, "Plot")},
        {"last equal", 3, 3, QStringLiteral("A & B"), episodeBlock("A &amp; B", 3, "Plot")},
        {"last smaller", 3, 2, QStringLiteral("A"), episodeBlock("A", 3, "Plot")},
        {"twenty above", 1, 21, QStringLiteral("A"), episodeBlock("A", 1, "Plot")},
    };
    for (const Case& c : cases) {
        const EpisodeNfo episode{c.first, c.title, 1, QStringLiteral("Show & Co"), c.last, QStringLiteral("Plot")};
        EXPECT_EQ(episodeNfoDocument(episode), kDeclaration + u'\n' + c.blocks) << c.name;
    }
    // The longest range still accepted: 20 is nineteen above 1, and the block for episode 20 must
    // be there.
    const EpisodeNfo longest{1, std::nullopt, 1, QStringLiteral("S"), 20, std::nullopt};
    EXPECT_TRUE(episodeNfoDocument(longest).contains(QStringLiteral("<title>Episode 20</title>")));
}

TEST(NfoDocuments, TheNfoReplacesOnlyTheLastExtension) {
    // The second path shows why the cut must be at the last dot: "Film.2001.en.mp4" keeps its
    // ".2001.en", so the NFO still has the video's full base name.
    EXPECT_EQ(nfoPathFor(QStringLiteral("/m/Show S01E02.mkv")), QStringLiteral("/m/Show S01E02.nfo"));
    EXPECT_EQ(nfoPathFor(QStringLiteral("/m/Film.2001.en.mp4")), QStringLiteral("/m/Film.2001.en.nfo"));
}

// The tests share one media folder and one database. SetUp fixes the path of the NFO but does not
// create the file, so each test decides whether something is there before the first write.
class NfoWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        database = test::openTestDatabase(dir.filePath(QStringLiteral("app")));
        QDir().mkpath(dir.filePath(QStringLiteral("media")));
        nfo = dir.filePath(QStringLiteral("media/Film.nfo"));
    }

    QStringList entryTypes() const {
        // Held here: a range-for over `.value()` of the returned result would
        // walk a vector already destroyed with that temporary.
        const std::vector<TrackRecordEntry> entries = loadTrackRecordEntries(*database).value();
        QStringList types;
        for (const TrackRecordEntry& entry : entries) types << entry.changeType;
        return types;
    }

    // Hidden files are included so that a temporary file left by a write would show up in the
    // comparison.
    QStringList folderNames() const {
        return QDir(dir.filePath(QStringLiteral("media"))).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    // The Track Record's undo of the entries, newest first; the sentences of
    // those it refused.
    QStringList undo(const QList<qint64>& ids) {
        // The helpers are built anew for each call and live until it returns, after the wait for
        // the undo has ended.
        SettingsStore settings(dir.filePath(QStringLiteral("settings.json")));
        ScanExclusions exclusions(settings, SystemClock::instance());
        auto removal = std::make_shared<LibraryRemoval>(database, exclusions, SystemClock::instance());
        QFuture<TrackRecordUndoResult> run = undoTrackRecordEntries(database, removal, ids);
        // This cannot be an ASSERT, because the function returns a value. If the wait runs out,
        // the test is marked as failed and result() below still blocks until there is a result.
        EXPECT_TRUE(QTest::qWaitFor([&] { return run.isFinished(); }, 20000));
        return run.result().messages;
    }
    // Index 0 is the oldest entry, so the index follows the order of the writes. An index past the
    // end throws and does not read outside the list.
    qint64 entryId(int index) const { return loadTrackRecordEntries(*database).value().at(index).id; }

    // Declared before the database so that the folder is removed after the fixture's hold on the
    // database has ended.
    QTemporaryDir dir;
    std::shared_ptr<LibraryDatabase> database;
    QString nfo;
};

// The second call finds the same content and reports Unchanged: it makes no backup and records no
// further entry, so the one "nfo_write" belongs to the first call.
TEST_F(NfoWriterTest, TheSameDocumentTwiceWritesOnceAndMakesNoBackup) {
    const QString mkv = test::writeFile(dir.path(), QStringLiteral("media/Film.mkv"), "video");
    const MovieNfo movie{QStringLiteral("Film"), QStringLiteral("603"), std::nullopt, QStringLiteral("1999"), std::nullopt};
    EXPECT_EQ(writeMovieNfo(*database, mkv, movie).value(), NfoWriteOutcome::Created);
    EXPECT_EQ(writeMovieNfo(*database, mkv, movie).value(), NfoWriteOutcome::Unchanged);
    EXPECT_EQ(test::readFile(nfo), movieNfoDocument(movie).toUtf8());
    EXPECT_EQ(folderNames(), (QStringList{QStringLiteral("Film.mkv"), QStringLiteral("Film.nfo")}));
    EXPECT_EQ(entryTypes(), QStringList{QStringLiteral("nfo_write")});
}

// "second" replaces the user's own text, which goes to ".bak". "third" finds that backup taken, so
// "second" goes to ".last.bak". "fourth" puts "third" there in its place, and "second" is then in
// neither backup.
TEST_F(NfoWriterTest, TheFirstReplacedContentStaysInBakAndTheNewestInLastBak) {
    test::writeFile(dir.path(), QStringLiteral("media/Film.nfo"), "user's own");
    ASSERT_EQ(writeNfoIfChanged(*database, nfo, QStringLiteral("second")).value(), NfoWriteOutcome::Replaced);
    ASSERT_EQ(writeNfoIfChanged(*database, nfo, QStringLiteral("third")).value(), NfoWriteOutcome::Replaced);
    EXPECT_EQ(test::readFile(nfo + QStringLiteral(".bak")), QByteArray("user's own"));
    EXPECT_EQ(test::readFile(nfo + QStringLiteral(".last.bak")), QByteArray("second"));
    ASSERT_EQ(writeNfoIfChanged(*database, nfo, QStringLiteral("fourth")).value(), NfoWriteOutcome::Replaced);
    EXPECT_EQ(test::readFile(nfo), QByteArray("fourth"));
    EXPECT_EQ(test::readFile(nfo + QStringLiteral(".bak")), QByteArray("user's own"));
    EXPECT_EQ(test::readFile(nfo + QStringLiteral(".last.bak")), QByteArray("third"));
    // Nothing half-written is left beside them.
    EXPECT_EQ(folderNames(), (QStringList{QStringLiteral("Film.nfo"), QStringLiteral("Film.nfo.bak"),
                                          QStringLiteral("Film.nfo.last.bak")}));
    // Each replacement has its own entry, also the one whose backup was later written over.
    EXPECT_EQ(entryTypes(), (QStringList{QStringLiteral("nfo_replace"), QStringLiteral("nfo_replace"),
                                         QStringLiteral("nfo_replace")}));
}

// The content about to be replaced is already kept in ".bak", so another copy would add nothing
// and ".last.bak" must not appear.
TEST_F(NfoWriterTest, ContentEqualToTheBakIsReplacedWithoutASecondBackup) {
    test::writeFile(dir.path(), QStringLiteral("media/Film.nfo"), "same");
    test::writeFile(dir.path(), QStringLiteral("media/Film.nfo.bak"), "same");
    ASSERT_EQ(writeNfoIfChanged(*database, nfo, QStringLiteral("new")).value(), NfoWriteOutcome::Replaced);
    EXPECT_EQ(test::readFile(nfo), QByteArray("new"));
    EXPECT_FALSE(QFileInfo::exists(nfo + QStringLiteral(".last.bak")));
}

// The write has to fail while the old content is still in place, since going on would lose a text
// that no backup holds.
TEST_F(NfoWriterTest, AFolderInTheBackupsPlaceStopsTheWriteBeforeTheNfoIsTouched) {
    test::writeFile(dir.path(), QStringLiteral("media/Film.nfo"), "user's own");
    // Its content differs from the NFO's, so this backup does not cover the text to be replaced
    // and the writer has to turn to ".last.bak".
    test::writeFile(dir.path(), QStringLiteral("media/Film.nfo.bak"), "older");
    // A folder with the backup's name cannot be written as a file, which makes this step fail.
    QDir().mkpath(nfo + QStringLiteral(".last.bak"));
    EXPECT_FALSE(writeNfoIfChanged(*database, nfo, QStringLiteral("new")).has_value());
    EXPECT_EQ(test::readFile(nfo), QByteArray("user's own"));
    EXPECT_TRUE(entryTypes().isEmpty());
}

// Entry 0 has its old content in ".bak". Entries 1 and 2 both used ".last.bak", which now holds
// "third", the content that entry 2 replaced. So entry 2 can be undone and entry 1 cannot.
TEST_F(NfoWriterTest, UndoGivesEachReplacedContentBackWhileItsBackupStillHoldsIt) {
    test::writeFile(dir.path(), QStringLiteral("media/Film.nfo"), "user's own");
    for (const char* text : {"second", "third", "fourth"}) {
        ASSERT_TRUE(writeNfoIfChanged(*database, nfo, QString::fromUtf8(text)));
    }
    // The middle write's content went from ".last.bak" with the newest write:
    // its undo refuses and leaves every file as it is.
    EXPECT_EQ(undo({entryId(1)}).size(), 1);
    EXPECT_EQ(test::readFile(nfo), QByteArray("fourth"));
    // The newest write is undone although the undo of the one before it was refused: the entries
    // do not depend on each other.
    EXPECT_TRUE(undo({entryId(2)}).isEmpty());
    EXPECT_EQ(test::readFile(nfo), QByteArray("third"));
    // The first write's backup is never written over.
    EXPECT_TRUE(undo({entryId(0)}).isEmpty());
    // The NFO held "third" at this point, not the "second" that the first write had put there, and
    // the user's own text still comes back.
    EXPECT_EQ(test::readFile(nfo), QByteArray("user's own"));
}

// A newly created NFO has no earlier content to restore, so undoing it means taking the file away.
// That is allowed only while the file still holds what was written.
TEST_F(NfoWriterTest, UndoTakesANewNfoToTheTrashUnlessItWasEditedSince) {
    const QString mkv = test::writeFile(dir.path(), QStringLiteral("media/Film.mkv"), "video");
    ASSERT_TRUE(writeMovieNfo(*database, mkv, MovieNfo{QStringLiteral("Film"), std::nullopt, std::nullopt, std::nullopt, std::nullopt}));
    // Written past the NFO writer, as a user's editor would do it, so the Track Record gets no
    // entry for this change.
    test::writeFile(dir.path(), QStringLiteral("media/Film.nfo"), "edited by hand");
    // One sentence comes back for the one refused entry, and the edited text must still be in
    // place.
    EXPECT_EQ(undo({entryId(0)}).size(), 1);
    EXPECT_EQ(test::readFile(nfo), QByteArray("edited by hand"));
    // Other.mkv is never created: the writer uses the video's path only to work out where the NFO
    // goes.
    ASSERT_TRUE(writeMovieNfo(*database, dir.filePath(QStringLiteral("media/Other.mkv")), MovieNfo{QStringLiteral("O"), std::nullopt, std::nullopt, std::nullopt, std::nullopt}));
    const QString other = dir.filePath(QStringLiteral("media/Other.nfo"));
    ASSERT_TRUE(QFileInfo::exists(other));
    // Entry 1 is the write of Other.nfo, which nobody has changed since, so this undo goes through
    // and the file leaves the folder.
    EXPECT_TRUE(undo({entryId(1)}).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(other));
}

}  // namespace
