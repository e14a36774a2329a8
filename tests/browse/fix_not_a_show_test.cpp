// What the "Not a show" / "Not a movie" answers of the Fix match dialog do
// and tell, over a real library in a temporary folder.
#include "app/browse/fix_match/fix_dialog_actions.h"

#include "app/browse/fix_match/fix_match_service.h"
#include "app/core/clock.h"
#include "app/db/library_database.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_movies.h"
#include "app/db/tables/table_helpers.h"
#include "tests/catalog/qt_printing.h"
#include "tests/catalog/test_database.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// Drives applyNotAShow against rows saved in a database inside a temporary folder and compares the
// wording and flags of its FixResult. Helpers build the input: addEpisode saves a row and may
// create its file, showInputs wraps such rows, and applied hands them over with a fresh reading of
// the library's shows. Rows must therefore be saved before applied is called. moveToShow is the
// one service a test replaces, and it has to be set before the call because services() reads it
// then.
class FixNotAShowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        database = test::openTestDatabase(dir.path());
    }
    void TearDown() override { (void)closeLibraryDatabase(database); }

    // Creates the parent folders first, since QFile::open does not make them. The checks are
    // EXPECT rather than ASSERT because an ASSERT needs a function that returns void. The file is
    // closed when it leaves scope, so the bytes are on disk for the caller.
    QString put(const QString& relative) {
        const QString path = dir.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("video");
        return path;
    }
    // Show "Lights" with number 2 gives tv/Lights/Season 1/Lights.S01E02.mkv. The zero before the
    // number is fixed text, so only 1 to 9 give a two-digit episode. With onDisk false the row
    // gets the same kind of path, but no file is created behind it.
    LibraryEpisode addEpisode(const QString& show, int number, bool onDisk = true) {
        LibraryEpisode episode;
        episode.showName = show;
        episode.season = 1;
        episode.episode = number;
        episode.fileName = u"%1.S01E0%2.mkv"_s.arg(show).arg(number);
        episode.extension = u"mkv"_s;
        const QString relative = u"tv/%1/Season 1/%2"_s.arg(show, episode.fileName);
        episode.filePath = onDisk ? put(relative) : dir.filePath(relative);
        EXPECT_TRUE(saveLibraryEpisode(*database, episode));
        return episode;
    }
    FixMatchInputs showInputs(const QString& show, std::vector<LibraryEpisode> episodes) {
        FixMatchInputs inputs;
        inputs.kind = FixMatchKind::show;
        inputs.showName = show;
        inputs.showEpisodes = std::move(episodes);
        return inputs;
    }
    // Built anew for each call, so it picks up the moveToShow that was assigned last.
    FixActionServices services() { return {*database, SystemClock::instance(), nullptr, moveToShow}; }
    std::map<QString, LibraryEpisode> shows() {
        return libraryShowsByName(*database->run([](DbSession& s) { return selectWhere<LibraryEpisodes>(s, ""); }));
    }
    // The outcome has two layers: the call may fail, or succeed without a result. This helper
    // expects both to be filled and otherwise returns a default FixResult, so the caller's own
    // checks still run without reading an empty optional. A case that expects no result must call
    // applyNotAShow directly.
    FixResult applied(const FixMatchInputs& inputs, NotAShowOption option,
                      const std::optional<QString>& otherShow = std::nullopt) {
        const FixActionResult outcome = applyNotAShow(services(), inputs, option, otherShow, shows());
        EXPECT_TRUE(outcome.has_value()) << (outcome ? std::string() : outcome.error().toStdString());
        EXPECT_TRUE(outcome && outcome->result.has_value());
        return outcome && outcome->result ? *outcome->result : FixResult{};
    }

    // Declared before the database so that it is destroyed after it; the folder is removed only
    // once the database pointer is gone.
    QTemporaryDir dir;
    std::shared_ptr<LibraryDatabase> database;
    MoveEpisodeToShow moveToShow;
};

TEST_F(FixNotAShowTest, MovingToAnotherShowCountsWhatMovedWhatDidNotAndWhatCannotBeUndone) {
    // Gives the target show a row of its own, so it is among the shows that applied passes in.
    addEpisode(u"Harbour Lights"_s, 1);
    const std::vector<LibraryEpisode> episodes{addEpisode(u"Lights"_s, 1), addEpisode(u"Lights"_s, 2),
                                               addEpisode(u"Lights"_s, 3)};
    // Each answer holds whether the file moved, a text, and whether the move was saved to Track
    // Record. When two files fail, only the first reason is quoted. A text on a file that did move
    // is still told, after the failures, and turns the result into a warning. Unsaved moves are
    // counted last, with "it" for one and "they" for two.
    const struct {
        std::vector<EpisodeMoveAnswer> answers;
        QString message;
        bool warning;
    } cases[] = {
        {{{true, {}, true}, {true, {}, true}, {true, {}, true}},
         u"Moved 3 of 3 files to \"Harbour Lights\" (undo in Track Record)."_s,
         false},
        {{{true, {}, true}, {false, u"A file with that name is there."_s, true}, {false, u"Gone."_s, true}},
         u"Moved 1 of 3 files to \"Harbour Lights\" (undo in Track Record). 2 could not be moved: A file with "
         "that name is there."_s,
         true},
        {{{true, u"Could not apply the change: disk full"_s, false}, {true, {}, true}, {false, u"Gone."_s, true}},
         u"Moved 2 of 3 files to \"Harbour Lights\" (undo in Track Record). 1 could not be moved: Gone. Could not "
         "apply the change: disk full 1 of the moves could not be saved to Track Record, so it cannot be undone "
         "from inside the app."_s,
         true},
        {{{true, u"Could not apply the change: disk I/O error"_s, true}, {true, {}, true}, {true, {}, true}},
         u"Moved 3 of 3 files to \"Harbour Lights\" (undo in Track Record). Could not apply the change: disk I/O "
         "error"_s,
         true},
        {{{true, {}, false}, {true, {}, false}, {true, {}, true}},
         u"Moved 3 of 3 files to \"Harbour Lights\" (undo in Track Record). 2 of the moves could not be saved to "
         "Track Record, so they cannot be undone from inside the app."_s,
         true},
    };
    for (const auto& c : cases) {
        std::vector<EpisodeMoveToShow> asked;
        // Records the request and moves nothing, so the same three episodes serve each case. The
        // push comes before the lookup: the first request makes the size 1 and gets answer 0. It
        // refers to locals of this loop pass, so it must be replaced before the next call in a
        // later pass.
        moveToShow = [&](const EpisodeMoveToShow& move) {
            asked.push_back(move);
            return c.answers[asked.size() - 1];
        };
        const FixResult result =
            applied(showInputs(u"Lights"_s, episodes), NotAShowOption::otherShow, u"Harbour Lights"_s);
        EXPECT_EQ(result.message, c.message);
        EXPECT_EQ(result.warning, c.warning) << c.message.toStdString();
        EXPECT_TRUE(result.reidentify);
        // Stops here on a wrong count, because the next checks index into the list.
        ASSERT_EQ(asked.size(), 3u);
        EXPECT_EQ(asked[2].episodeId, episodes[2].id);
        EXPECT_EQ(asked[0].showName, u"Harbour Lights"_s);
    }
}

TEST_F(FixNotAShowTest, AMovieAnswerSwapsTheListOfASingleFileOnly) {
    LibraryMovie film;
    film.filePath = put(u"films/Northern Signal (1979)/Northern Signal.mkv"_s);
    film.fileName = u"Northern Signal.mkv"_s;
    film.extension = u"mkv"_s;
    film.title = u"Northern Signal"_s;
    ASSERT_TRUE(saveLibraryMovie(*database, film));
    // The same option, NotAShowOption::movie, works in both directions; the kind of the inputs
    // decides. A film goes to TV Shows, and a show with a single file goes to Movies.
    FixMatchInputs filmInputs;
    filmInputs.kind = FixMatchKind::movie;
    filmInputs.movieRow = film;
    const FixResult toTv = applied(filmInputs, NotAShowOption::movie);
    EXPECT_EQ(toTv.message, u"Now listed under TV Shows."_s);
    EXPECT_TRUE(toTv.reidentify);

    const LibraryEpisode single = addEpisode(u"Solo"_s, 1);
    const FixResult toFilms = applied(showInputs(u"Solo"_s, {single}), NotAShowOption::movie);
    EXPECT_EQ(toFilms.message, u"Now listed under Movies."_s);
    EXPECT_TRUE(toFilms.reidentify);

    const std::vector<LibraryEpisode> pair{addEpisode(u"Pair"_s, 1), addEpisode(u"Pair"_s, 2)};
    // Called directly because no result is expected: with two episodes the call succeeds, but its
    // result stays empty.
    const FixActionResult none =
        applyNotAShow(services(), showInputs(u"Pair"_s, pair), NotAShowOption::movie, std::nullopt, shows());
    ASSERT_TRUE(none.has_value());
    EXPECT_FALSE(none->result.has_value());
    // The show is still found among the episode rows, so the declined answer did not take it off
    // the list.
    EXPECT_EQ(shows().count(u"Pair"_s), 1u);
}

TEST_F(FixNotAShowTest, SendingToTheSwitchingYardSaysHowManyFilesAreMissing) {
    // The second row has no file, so one file is sent, one is reported missing, and the result is
    // a warning.
    const std::vector<LibraryEpisode> episodes{addEpisode(u"Disc"_s, 1), addEpisode(u"Disc"_s, 2, false)};
    const FixResult result = applied(showInputs(u"Disc"_s, episodes), NotAShowOption::switchingYard);
    EXPECT_EQ(result.message, u"Sent 1 file to the Switching Yard to re-identify. 1 file is missing on disk."_s);
    EXPECT_TRUE(result.warning);
    EXPECT_TRUE(result.queueChanged);

    // With both files present the sentence about missing files is left out, the count takes the
    // plural, and there is no warning.
    const FixResult whole = applied(showInputs(u"Other"_s, {addEpisode(u"Other"_s, 1), addEpisode(u"Other"_s, 2)}),
                                    NotAShowOption::switchingYard);
    EXPECT_EQ(whole.message, u"Sent 2 files to the Switching Yard to re-identify."_s);
    EXPECT_FALSE(whole.warning);
}

}  // namespace
}  // namespace vlx
