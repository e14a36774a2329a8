// "Accept fix" on an episode card, driven on a real window offscreen over a
// real encrypted library and real files: the confirmation's lines, the
// rename after yes, nothing after no or a clash, the notices the user sees,
// and a screen closed under the work.
#include "app/subtitles/ui/verify/episode_fix_action.h"

#include "app/subtitles/ui/verify/episode_fix_dialog.h"
#include "app/ui_kit/notices.h"
#include "tests/catalog/test_database.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// Calls acceptEpisodeFix for a file named as episode 4 whose verification result says episode 5,
// then checks the files on disk, the questions asked, the accepted callback and the notices. The
// confirmation is replaced by a lambda that records its lines in `asked` and gives a fixed answer;
// only the last test opens the real dialog. File work runs on the fixture's pool and its outcome
// comes back through the event loop, so tests either wait with qWaitFor or drain the pool and then
// process events.
class EpisodeFixActionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QDir().mkpath(dir.filePath(u"appdata"_s));
        database = test::openTestDatabase(dir.filePath(u"appdata"_s));
        window = std::make_unique<QWidget>();
        window->resize(800, 600);
        window->show();
        row.filePath = test::writeFile(dir.path(), u"Show.S01E04.mkv"_s, "the video");
        row.fileName = u"Show.S01E04.mkv"_s;
        row.extension = u".mkv"_s;
        row.showName = u"Show"_s;
        row.season = 1;
        row.episode = 4;
        ASSERT_TRUE(saveLibraryEpisode(*database, row).has_value());
        result.detectedSeason = 1;
        result.detectedEpisode = 5;
        result.detectedTitle = u"The Fifth"_s;
        result.mismatch = true;
    }
    void TearDown() override {
        // The window goes first, so work that ends during the drain finds no screen to report to.
        // The pool is drained before the database closes, because its tasks may still use it.
        window.reset();
        pool.waitForDone();
        (void)closeLibraryDatabase(database);
    }

    // The lambdas hold `this`, so the returned services must not be used after the fixture is
    // gone.
    EpisodeFixServices services(bool answer) {
        EpisodeFixServices s;
        s.database = database;
        s.runner = [this](std::function<void(std::stop_token)> work) {
            (void)QtConcurrent::run(&pool, [work = std::move(work)] { work({}); });
        };
        s.confirm = [this, answer](QWidget*, const EpisodeFixConfirmation& lines) {
            asked.push_back(lines);
            return answer;
        };
        return s;
    }
    QStringList noticeTitles() const {
        QStringList titles;
        for (const NoticeBar* bar : window->findChildren<NoticeBar*>()) titles << bar->title();
        return titles;
    }
    // The default name joins show, detected code and detected title with dots, so "The Fifth"
    // becomes "The.Fifth".
    QString renamed() const { return dir.filePath(u"Show.S01E05.The.Fifth.mkv"_s); }

    QTemporaryDir dir;
    std::shared_ptr<LibraryDatabase> database;
    std::unique_ptr<QWidget> window;
    QThreadPool pool;
    LibraryEpisode row;
    EpisodeVerificationResult result;
    std::vector<EpisodeFixConfirmation> asked;
    int acceptedCount = 0;
};

TEST_F(EpisodeFixActionTest, YesRenamesMarksAcceptedAndSaysSo) {
    acceptEpisodeFix(window.get(), services(true), row, result, [this] { ++acceptedCount; });
    (void)QTest::qWaitFor([&] { return acceptedCount == 1; }, 5000);
    // The result of the wait is dropped on purpose: this check repeats the condition and prints
    // the actual count when it fails.
    ASSERT_EQ(acceptedCount, 1);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].transition, u"S01E04 → S01E05"_s);
    EXPECT_EQ(asked[0].corrected, u"Corrected: Show.S01E05.The.Fifth.mkv"_s);
    EXPECT_TRUE(QFileInfo::exists(renamed()));
    EXPECT_FALSE(QFileInfo::exists(row.filePath));
    (void)QTest::qWaitFor([&] { return noticeTitles() == QStringList{u"Renamed to Show.S01E05.The.Fifth.mkv"_s}; }, 5000);
    ASSERT_EQ(noticeTitles(), QStringList{u"Renamed to Show.S01E05.The.Fifth.mkv"_s});
}

TEST_F(EpisodeFixActionTest, TheNameFollowsThePresetAsItIsWhenTheFixIsAccepted) {
    EpisodeFixNaming preset;
    EpisodeFixServices plain = services(true);
    // The preset is captured by reference and read when the function is called. A copy taken here
    // would keep the default format and miss the change to Plex below.
    plain.naming = [&preset] { return preset; };
    // The preset changed in the settings after the screen was made.
    preset.format = u"Plex"_s;
    acceptEpisodeFix(window.get(), plain, row, result, [this] { ++acceptedCount; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return acceptedCount == 1; }, 5000));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].corrected, u"Corrected: Show.S01E05.The.Fifth.mkv"_s);
    EXPECT_FALSE(QFileInfo::exists(row.filePath));
    // The expected name is not spelled out. It is taken from the confirmation, without its
    // 11-character prefix, so the test proves that the file got the very name the user was shown.
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(asked[0].corrected.mid(QStringLiteral("Corrected: ").size()))));
}

TEST_F(EpisodeFixActionTest, NoOrClashRenamesNothing) {
    acceptEpisodeFix(window.get(), services(false), row, result, [this] { ++acceptedCount; });
    (void)QTest::qWaitFor([&] { return asked.size() == 1u; }, 5000);
    ASSERT_EQ(asked.size(), 1u);
    // After a "no" there is no event to wait for, so the pool is drained and queued events are
    // delivered before the test checks that nothing happened.
    pool.waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(acceptedCount, 0);
    EXPECT_TRUE(QFileInfo::exists(row.filePath));
    EXPECT_TRUE(noticeTitles().isEmpty());

    // The target name is now taken. The clash is found before the user is asked, so `asked` keeps
    // the single entry from the first half, and the other file keeps its content.
    test::writeFile(dir.path(), u"Show.S01E05.The.Fifth.mkv"_s, "another");
    acceptEpisodeFix(window.get(), services(true), row, result, [this] { ++acceptedCount; });
    (void)QTest::qWaitFor([&] { return noticeTitles().size() == 1; }, 5000);
    ASSERT_EQ(noticeTitles().size(), 1);
    EXPECT_EQ(
        noticeTitles()[0],
        u"Another file is already called \"Show.S01E05.The.Fifth.mkv\" in that folder, so nothing was renamed."_s);
    EXPECT_EQ(asked.size(), 1u);  // no second question
    EXPECT_EQ(acceptedCount, 0);
    EXPECT_EQ(test::readFile(renamed()), "another");
}

TEST_F(EpisodeFixActionTest, RowWithoutShowIsAcceptedAtOnceWithoutQuestion) {
    row.showName.reset();
    acceptEpisodeFix(window.get(), services(true), row, result, [this] { ++acceptedCount; });
    // No wait is needed: for a row without a show name the callback has already run when
    // acceptEpisodeFix returns.
    EXPECT_EQ(acceptedCount, 1);
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(QFileInfo::exists(row.filePath));
    EXPECT_EQ(noticeTitles(), QStringList{u"Fix accepted; nothing was renamed"_s});
}

TEST_F(EpisodeFixActionTest, ClosedScreenGetsNoQuestion) {
    acceptEpisodeFix(window.get(), services(true), row, result, [this] { ++acceptedCount; });
    // The window is destroyed while the work may still be running. Draining the pool and
    // processing events then gives a late answer every chance to arrive before the checks.
    window.reset();
    pool.waitForDone();
    QCoreApplication::processEvents();
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(acceptedCount, 0);
    EXPECT_TRUE(QFileInfo::exists(row.filePath));
}

TEST_F(EpisodeFixActionTest, DialogSaysYesOnlyThroughRename) {
    const EpisodeFixConfirmation lines{u"Current: a.mkv"_s, u"Corrected: b.mkv"_s, u"S01E04 → S01E05"_s};
    for (const bool pressRename : {true, false}) {
        // Queued before the call below, which blocks until the dialog is answered; the timer then
        // fires from the dialog's own event loop.
        QTimer::singleShot(0, [pressRename] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (auto* dialog = qobject_cast<EpisodeFixDialog*>(top); dialog && dialog->isVisible()) {
                    QTest::keyClick(dialog, Qt::Key_Return);  // never an answer on its own
                    (pressRename ? dialog->renameButton() : dialog->cancelButton())->click();
                }
            }
        });
        // In the second round Cancel is pressed, so a Return that counted as a yes would make this
        // true and fail.
        EXPECT_EQ(askEpisodeFix(window.get(), lines), pressRename);
    }
}

}  // namespace
}  // namespace vlx
