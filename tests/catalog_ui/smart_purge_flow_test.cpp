// The hand-started Smart Purge, offscreen over a real library database and
// real files: the confirmation, the progress dialog, the completion notices,
// and the results dialog with its row actions.
#include "app/catalog/ui/maintenance/smart_purge_flow.h"
#include "app/catalog/scan/file_kinds.h"
#include "app/catalog/scan/scan_file_system.h"
#include "app/catalog/scan/scan_storage.h"
#include "app/catalog/ui/maintenance/smart_purge_results_dialog.h"
#include "app/catalog/ui/root_question_dialog.h"
#include "app/core/background_work_gate.h"
#include "app/db/tables/library_episodes.h"
#include "app/ui_kit/notices.h"
#include "tests/catalog_ui/screen_pieces_fixture.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>

namespace vlx::test {
namespace {

using namespace Qt::StringLiterals;

// Runs the real purge functions on pool threads while the test's thread keeps handling window
// events. Results therefore arrive later, and the tests wait for them with qWaitFor.
class SmartPurgeFlowTest : public ScreenPiecesTest {
protected:
    void SetUp() override {
        ScreenPiecesTest::SetUp();
        // Rows and files are both built on this one canonical path, so a stored path and the path
        // of its file on disk agree.
        library = canonicalLibraryPath(dir.filePath(u"library"_s));
        QDir().mkpath(library);
        addRoot(library);
        // A file without a database row, so the library folder exists and is not empty even in a
        // test whose entries have no files.
        writeFile(library, u"Other/keep.mkv"_s, "k");
        // The window owns the page after show(), and the base TearDown() deletes it with the
        // window. The flow's dialogs are looked up as children of this page.
        page = new QWidget;
        show(page);
    }
    void TearDown() override {
        // A test that stops at a failed assertion can leave the gate paused. Opening it first lets
        // a waiting run go on before the base class closes the database.
        gate.setPaused(false);
        ScreenPiecesTest::TearDown();
    }

    LibraryMaintenanceServices services() {
        return {*database(), storage, localFileSystem(), gate, *settings, clock, activity, {}};
    }
    SmartPurgeFlowServices flowServices() {
        SmartPurgeFlowServices flow;
        // services() is called on the pool thread, and database() with it. SetUp() has already
        // opened the database through addRoot(), so the thread finds it open and does not open it
        // itself.
        flow.startSmartPurge = [this] { return QtConcurrent::run([this] { return smartPurge(services()); }); };
        flow.resolveFinding = [this](SmartPurgeFinding finding, bool accept) {
            // The finding and the answer are captured by value, because the work can run after
            // this callback has returned.
            return QtConcurrent::run(
                [this, finding, accept] { return applySmartPurgeFinding(*database(), storage, finding, accept); });
        };
        // Runs directly on the calling thread. It keeps a copy of the findings for the test, then
        // does the real scheduling and shows its notice.
        flow.scheduleMissingRemoval = [this](QWidget* shown, std::vector<SmartPurgeFinding> findings) {
            scheduled = findings;
            showMissingRemovalScheduled(shown, scheduleMissingRemoval(*database(), clock, findings));
        };
        flow.reportError = [this](const QString& error) { errors << error; };
        return flow;
    }
    // Stores a row but creates no file; without a matching writeFile() the entry counts as
    // missing. "Gone/a.mkv" becomes the library path plus that text, with the file name "a.mkv".
    // The returned id is the one set by saving.
    qint64 putEpisode(const QString& relative, std::optional<qint64> size = std::nullopt) {
        LibraryEpisode row;
        row.filePath = library + u'/' + relative;
        row.fileName = lastSegmentOfPath(relative);
        row.extension = fileExtension(relative);
        row.fileSize = size;
        EXPECT_TRUE(saveLibraryEpisode(*database(), row).has_value());
        return row.id;
    }
    // Starts the flow and answers its confirmation.
    void startAndConfirm() {
        // The call returns while its question is still open, so the confirmation can be found
        // under the page and clicked here.
        runSmartPurgeFlow(page, flowServices());
        auto* confirm = page->findChild<RootQuestionDialog*>(u"SmartPurgeConfirm"_s);
        ASSERT_NE(confirm, nullptr);
        EXPECT_EQ(confirm->windowTitle(), u"Run Smart Purge?"_s);
        confirm->primaryButton()->click();
    }
    SmartPurgeResultsDialog* waitForResults() {
        // The wait condition assigns the dialog as soon as it appears. It stays null after ten
        // seconds, so callers check it before use.
        SmartPurgeResultsDialog* dialog = nullptr;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return (dialog = page->findChild<SmartPurgeResultsDialog*>(u"SmartPurgeResults"_s)) != nullptr; },
            10000));
        return dialog;
    }
    static QString headerOf(QWidget* section) {
        // Takes the first label found in the section, which relies on the header coming before the
        // labels of the rows.
        auto* header = section->findChild<QLabel*>();
        return header ? header->text() : QString();
    }

    QString library;
    KnownProblemStorageHealth storage;
    // While paused it holds a run back, which lets a test act before the run can finish.
    BackgroundWorkGate gate;
    LibraryPurgeActivity activity;
    QWidget* page = nullptr;
    std::vector<SmartPurgeFinding> scheduled;
    QStringList errors;
};

TEST_F(SmartPurgeFlowTest, CancelEndsTheFlowWithoutARun) {
    // An entry without a file, so a run started by mistake would have something to find.
    putEpisode(u"Gone/ep.mkv"_s);
    runSmartPurgeFlow(page, flowServices());
    // A QPointer turns null when the dialog is deleted, so the test can wait for the end of the
    // flow without touching a dangling pointer.
    QPointer<RootQuestionDialog> confirm = page->findChild<RootQuestionDialog*>(u"SmartPurgeConfirm"_s);
    ASSERT_NE(confirm, nullptr);
    confirm->cancelButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return confirm.isNull(); }, 5000)) << "the flow has ended with its question";
    EXPECT_EQ(page->findChild<QDialog*>(u"SmartPurgeProgress"_s), nullptr);
    EXPECT_FALSE(settings->contains(QString::fromLatin1(kLastPurgeKey)));
}

TEST_F(SmartPurgeFlowTest, CleanLibraryAndUnpluggedDriveEndInANotice) {
    // The file and its row agree, so the first run has nothing to report.
    writeFile(library, u"Show/here.mkv"_s, "x");
    putEpisode(u"Show/here.mkv"_s);
    startAndConfirm();
    NoticeBar* clean = waitForNotice(u"Smart Purge complete — library is clean"_s);
    ASSERT_NE(clean, nullptr);
    EXPECT_EQ(clean->severity(), NoticeSeverity::Success);

    const QString usb = dir.filePath(u"usb"_s);
    // The file under "usb" does not exist, but its folder is reported as having a problem. The
    // entry must therefore count as not checked, 1 file in the notice, and not as missing.
    storage.setProblems({{usb, u"Drive not connected"_s, u"Connect it."_s}});
    LibraryEpisode row;
    row.filePath = usb + u"/ep.mkv"_s;
    row.fileName = u"ep.mkv"_s;
    row.extension = u".mkv"_s;
    ASSERT_TRUE(saveLibraryEpisode(*database(), row).has_value());
    startAndConfirm();
    // Titles are compared in full, so the notice of the first run, which starts with the same
    // words, cannot be taken for this one.
    NoticeBar* warned = waitForNotice(u"Smart Purge complete"_s);
    ASSERT_NE(warned, nullptr);
    EXPECT_EQ(warned->severity(), NoticeSeverity::Warning);
    EXPECT_EQ(noticeText(warned), u"1 file in "_s + usb + u" was not checked because drive not connected."_s);
    EXPECT_EQ(page->findChild<SmartPurgeResultsDialog*>(), nullptr);
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(SmartPurgeFlowTest, ResultsDialogListsFindingsAndActsOnThem) {
    // Sets up one case of each kind. pilot.mkv lies in another folder with the stored size of 5
    // bytes, so it counts as moved. "Old name.mkv" is gone while an unknown file lies in the same
    // folder, so it is a possible rename. The two entries under Gone have no file and are missing.
    writeFile(library, u"Moved/pilot.mkv"_s, "12345");
    putEpisode(u"Show/pilot.mkv"_s, 5);
    writeFile(library, u"Renamed/Brand new name.mkv"_s, "1");
    const qint64 renamed = putEpisode(u"Renamed/Old name.mkv"_s);
    putEpisode(u"Gone/a.mkv"_s);
    putEpisode(u"Gone/b.mkv"_s);
    // Paused before the start, because a quick run could otherwise finish before the test has
    // found and dismissed the progress dialog.
    gate.setPaused(true);
    startAndConfirm();
    // Dismissing the progress dialog leaves the run going.
    QDialog* progress = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (progress = page->findChild<QDialog*>(u"SmartPurgeProgress"_s)); }, 5000));
    progress->findChild<QPushButton*>(u"SmartPurgeDismiss"_s)->click();
    gate.setPaused(false);
    SmartPurgeResultsDialog* dialog = waitForResults();
    ASSERT_NE(dialog, nullptr);

    auto* moved = dialog->findChild<QWidget*>(u"SmartPurgeMoved"_s);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(headerOf(moved), u"Automatically updated (1 moved):"_s);
    // The possible rename is not counted among the 2 missing entries, although its old file is
    // gone as well.
    EXPECT_NE(buttonNamed(dialog, u"Remove 2 missing entries in 15 days"_s), nullptr);
    auto* review = dialog->findChild<QWidget*>(u"SmartPurgeReview"_s);
    ASSERT_NE(review, nullptr);
    EXPECT_EQ(headerOf(review), u"Needs your review (1 possible renames):"_s);

    // The answer is applied on a pool thread, so the finding leaves the list some time after the
    // click.
    review->findChild<QPushButton*>(u"SmartPurgeAccept"_s)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->reviewFindings().empty(); }, 5000));
    // Waits again, as the section's widget may be deleted later than its finding leaves the list.
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog->findChild<QWidget*>(u"SmartPurgeReview"_s) == nullptr; }, 5000))
        << "the last row takes its section along";
    EXPECT_NE(dialog->findChild<QWidget*>(u"SmartPurgeMissing"_s), nullptr);
    auto rows = database()->run([](DbSession& session) {
        return session.select<LibraryEpisodes>("SELECT * FROM library_episodes WHERE file_name = 'Brand new name.mkv'");
    });
    ASSERT_TRUE(rows.has_value());
    ASSERT_EQ(rows->size(), 1u);
    // The same id shows that the row was updated in place and not replaced by a new one, so
    // whatever refers to it still holds.
    EXPECT_EQ(rows->front().id, renamed);
    EXPECT_FALSE(rows->front().isMissing);

    buttonNamed(dialog, u"Remove 2 missing entries in 15 days"_s)->click();
    // Needs no wait: the callback fills `scheduled` during the click itself.
    ASSERT_EQ(scheduled.size(), 2u);
    EXPECT_EQ(scheduled[0].oldFileName, u"a.mkv"_s);
    EXPECT_EQ(scheduled[1].status, SmartPurgeStatus::missing);
    EXPECT_TRUE(QTest::qWaitFor([&] { return page->findChild<SmartPurgeResultsDialog*>() == nullptr; }, 5000));
    NoticeBar* done = waitForNotice(u"2 entries scheduled for removal in 15 days"_s);
    ASSERT_NE(done, nullptr);
    auto due = database()->run([](DbSession& session) {
        return session.select<LibraryEpisodes>("SELECT * FROM library_episodes WHERE removal_due_at IS NOT NULL");
    });
    ASSERT_TRUE(due.has_value());
    ASSERT_EQ(due->size(), 2u);
    // The manual clock does not move during the test, so the due date can be compared exactly with
    // now plus 15 days.
    EXPECT_EQ(due->front().removalDueAt, clock.now().addDays(15));
    // Scheduling deletes nothing yet: both rows are still there, marked as missing and with a due
    // date.
    EXPECT_TRUE(due->front().isMissing);
}

TEST_F(SmartPurgeFlowTest, RemovingAnEntryWhoseFolderWentAwayKeepsIt) {
    writeFile(library, u"Renamed/Brand new name.mkv"_s, "1");
    putEpisode(u"Renamed/Old name.mkv"_s);
    putEpisode(u"Gone/only.mkv"_s);
    startAndConfirm();
    SmartPurgeResultsDialog* dialog = waitForResults();
    ASSERT_NE(dialog, nullptr);
    EXPECT_NE(buttonNamed(dialog, u"Remove 1 missing entry in 15 days"_s), nullptr);
    // The folder is reported as unavailable after the run has produced its findings. The removal
    // has to look at the storage state again when it is applied and cannot rely on what the run
    // saw.
    storage.setProblems({{library + u"/Renamed"_s, u"Drive not connected"_s, u"Connect it."_s}});
    dialog->findChild<QPushButton*>(u"SmartPurgeRemove"_s)->click();
    NoticeBar* kept = waitForNotice(u"Entry kept"_s);
    ASSERT_NE(kept, nullptr);
    // The refused finding stays in the list with its section, so it can be answered again later.
    EXPECT_EQ(dialog->reviewFindings().size(), 1u);
    EXPECT_NE(dialog->findChild<QWidget*>(u"SmartPurgeReview"_s), nullptr);
    auto rows = database()->run(
        [](DbSession& session) { return session.select<LibraryEpisodes>("SELECT * FROM library_episodes"); });
    ASSERT_TRUE(rows.has_value());
    // Both entries remain: the refused one and the missing one, for which nothing was clicked.
    EXPECT_EQ(rows->size(), 2u);
}

}  // namespace
}  // namespace vlx::test
