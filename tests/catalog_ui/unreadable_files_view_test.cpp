// The unreadable files view over a real encrypted library: what it lists and
// says, the selection gestures, deleting a selection (and never a file whose
// last check could not read it), the busy rules, and a row's own re-check.
#include "app/catalog/ui/unreadable/unreadable_files_view.h"
#include "app/catalog/ui/selection_bar.h"
#include "app/core/processing_center.h"
#include "app/ui_kit/notices.h"
#include "app/ui_kit/offered_action.h"
#include "tests/catalog_ui/screen_pieces_fixture.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <functional>
#include <future>

namespace vlx::test {
namespace {

using namespace Qt::StringLiterals;

// Gives the view a real database and a real re-check job, while the probe, the batch check, the
// delete, the reveal and the questions are lambdas. A test sets members, opens the view, clicks,
// and then reads what was recorded. The lambdas reach the members through this, so a value changed
// after openView still counts at the next call. The exceptions are sweepOffered and deleteOffered,
// which are read once while the view is built.
class UnreadableFilesViewTest : public ScreenPiecesTest {
protected:
    void SetUp() override {
        ScreenPiecesTest::SetUp();
        // The job's checker judges by path alone: a path in readable is reported as ok, any other
        // as a structural error with the detail "moov atom not found". The list is consulted when
        // a check runs, so it can be filled at any time before that.
        recheck = std::make_unique<UnreadableRecheckJob>(
            *database(), processing,
            [this](const QString& path, const std::optional<QString>&, std::stop_token) {
                IntegrityResult result;
                result.path = path;
                result.status = readable.contains(path) ? IntegrityStatus::ok : IntegrityStatus::structuralError;
                result.detail = readable.contains(path) ? std::nullopt : std::optional(u"moov atom not found"_s);
                result.checkedAt = QDateTime::currentDateTime();
                return result;
            },
            background.runner(), std::function<void()>{});
    }
    void TearDown() override {
        // The view goes first, as it uses both the job and the runner. The gate is opened before
        // the runner is closed, because a batch still waiting there could not finish. The job is
        // dropped once nothing runs for it any more.
        window.reset();
        // A promise can be fulfilled once, and a second set_value throws std::future_error. A test
        // that opens the gate itself therefore has to put a fresh promise here before it ends.
        releaseBatch.set_value();
        background.close();
        recheck.reset();
        ScreenPiecesTest::TearDown();
    }

    void exec(const QByteArray& sql) {
        const auto done = database()->run([&](DbSession& session) { return session.execute(sql); });
        ASSERT_TRUE(done.has_value()) << done.error().message.toStdString();
    }
    // `count` damaged films named F1.mkv … in /m.
    void damagedFilms(int count) {
        // Film i gets id i, and the view's key for it is m and that number: a count of 2 gives
        // /m/F1.mkv as m1 and /m/F2.mkv as m2. One arg call replaces every %1 in the statement.
        // The detail column is left null, which decides the explanation shown on the row.
        for (int i = 1; i <= count; ++i) {
            exec(QStringLiteral(
                     "INSERT INTO library_movies (id, file_path, file_name, extension, integrity_status, "
                     "integrity_checked_at) VALUES (%1, '/m/F%1.mkv', 'F%1.mkv', 'mkv', 'StructuralError', 5)")
                     .arg(i)
                     .toUtf8());
        }
    }

    // Set sweepOffered and deleteOffered before calling this. It returns once the first load has
    // ended, so the rows can be read straight away, and the view sits inside the fixture's window,
    // which is where find looks for its parts.
    UnreadableFilesView* openView() {
        UnreadableViewServices services{
            *database(),
            *recheck,
            background.runner(),
            [this](std::stop_token) -> Result<ReadabilityBatch> {
                // Set before the wait, so a test can tell that the batch has started and is now
                // standing at the gate.
                batchStarted = true;
                batchGate.wait();
                // Looked at after the gate, so a batch that is to be refused needs the gate opened
                // as well.
                if (batchRefusal) return tl::make_unexpected(*batchRefusal);
                // Three files checked and one that did not open: the numbers behind "Checked 3
                // files" and "1 could not be opened."
                return ReadabilityBatch{3, 1, std::nullopt};
            },
            [] { return BacklogFilter{}; },
            [this] { return trashOn; },
            [this](const std::vector<UnreadableRow>& rows, const QString& title, std::stop_token) {
                deleted = rows;
                deleteTitle = title;
                // Without a prepared answer the whole request succeeds: seven rows give a count of
                // 7 and no failures.
                return deleteAnswer.value_or(LibraryDeleteResult{int(rows.size()), {}});
            },
            [this](const QString& path) {
                revealed << path;
                // Revealing a file fails each time, which is what brings up the notice about the
                // folder.
                return false;
            },
        };
        // An empty function tells the view that the action is not on offer. authorizeDelete below
        // works the same way.
        if (!sweepOffered) services.checkBatch = {};
        UnreadableViewQuestions questions{
            [this](QWidget*, const QString& title, const QString& body, const QString& confirmLabel) {
                // Title, body and button label are joined with bars, so one comparison can cover
                // the end of one part and the start of the next.
                asked << title + u'|' + body + u'|' + confirmLabel;
                // Runs inside the question, before the yes is returned, so a test can change
                // things between the click on delete and its confirmation.
                if (whileAsked) whileAsked();
                return true;
            },
            [](QWidget*, const QString&) -> std::optional<bool> { return true; },
        };
        if (!deleteOffered) questions.authorizeDelete = {};
        auto* view = new UnreadableFilesView(services, questions);
        show(view);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !view->isLoading(); }, 5000));
        return view;
    }
    template <class T>
    T* find(const QString& name) const {
        return window->findChild<T*>(name);
    }
    QString label(const QString& name) const {
        auto* found = find<QLabel>(name);
        // A label that does not exist yields a marker text, so the comparison fails with a
        // readable message instead of using a null pointer.
        return found != nullptr ? found->text() : u"<none>"_s;
    }
    // The bar's current button: the bar replaces its buttons on every change.
    QAbstractButton* barButton(const QString& key) const {
        for (QAbstractButton* button : find<SelectionBar>(u"unreadable-selection-bar"_s)->actionButtons()) {
            if (button->objectName() == key) return button;
        }
        return nullptr;
    }

    ProcessingCenter processing{{}};
    std::unique_ptr<UnreadableRecheckJob> recheck;
    QStringList readable;
    QStringList asked;
    // Runs while a delete question is open.
    std::function<void()> whileAsked;
    bool trashOn = true;
    QStringList revealed;
    std::vector<UnreadableRow> deleted;
    std::optional<LibraryDeleteResult> deleteAnswer;
    QString deleteTitle;
    // Atomic because the batch sets it from another thread: the test carries on while the batch is
    // blocked at the gate.
    std::atomic_bool batchStarted = false;
    std::optional<QString> batchRefusal;
    bool sweepOffered = true;
    bool deleteOffered = true;
    std::promise<void> releaseBatch;
    // Has to stay below releaseBatch, since members are initialised in the order they are declared
    // and this one takes its future from it. It remains tied to that first promise, so an opened
    // gate stays open after releaseBatch has been replaced.
    std::shared_future<void> batchGate = releaseBatch.get_future().share();
};

TEST_F(UnreadableFilesViewTest, ListsTheDamagedFilesAndWhatIsStillWaiting) {
    damagedFilms(2);
    // An episode with the status Unknown and no check time is waiting, not damaged. It raises the
    // count in the pending line to 1 and adds no row.
    exec(
        "INSERT INTO library_episodes (id, file_path, file_name, extension, integrity_status) VALUES "
        "(1, '/tv/E1.mkv', 'E1.mkv', 'mkv', 'Unknown')");
    UnreadableFilesView* view = openView();

    EXPECT_EQ(label(u"unreadable-title"_s), u"2 files in your library will not open."_s);
    EXPECT_EQ(label(u"unreadable-pending-line"_s),
              u"Files are checked in the background, a batch at a time. 1 file has not been looked at yet, so this "
              "list may grow."_s);
    EXPECT_EQ(view->rows().size(), 2u);
    EXPECT_NE(find<QWidget>(u"unreadable-row-m1"_s), nullptr);
    // These films have no stored detail, so the row falls back to a general explanation.
    EXPECT_EQ(label(u"unreadable-explanation-m2"_s), u"The file could not be opened by the media probe."_s);
    // The bar is there although nothing is selected. isVisibleTo asks whether the bar would show
    // if the window did, so the window need not be on screen.
    EXPECT_TRUE(find<QWidget>(u"unreadable-selection-bar"_s)->isVisibleTo(window.get()));
}

TEST_F(UnreadableFilesViewTest, ClicksSelectOneToggleWithControlAndExtendWithShift) {
    damagedFilms(4);
    UnreadableFilesView* view = openView();
    const QStringList fourKeys{u"m1"_s, u"m2"_s, u"m3"_s, u"m4"_s};
    auto* second = find<QWidget>(u"unreadable-row-m2"_s);
    ASSERT_NE(second, nullptr);
    // The plain click makes m2 the anchor. The Shift click on m4 then selects m2 to m4, and the
    // Control click takes m3 out again, which leaves m2 and m4.
    QTest::mouseClick(second, Qt::LeftButton, {}, QPoint(200, 10));
    EXPECT_EQ(view->selection().selectedKeysIn(fourKeys), QStringList{u"m2"_s});
    QTest::mouseClick(find<QWidget>(u"unreadable-row-m4"_s), Qt::LeftButton, Qt::ShiftModifier, QPoint(200, 10));
    EXPECT_EQ(view->selection().selectedKeysIn(fourKeys), (QStringList{u"m2"_s, u"m3"_s, u"m4"_s}));
    // This click removes m3 from the selection and still moves the anchor there, which the Shift
    // click after Escape depends on.
    QTest::mouseClick(find<QWidget>(u"unreadable-row-m3"_s), Qt::LeftButton, Qt::ControlModifier, QPoint(200, 10));
    EXPECT_EQ(view->selection().selectedKeysIn(fourKeys), (QStringList{u"m2"_s, u"m4"_s}));
    // Two of four rows are selected, so the box is neither checked nor unchecked.
    EXPECT_EQ(find<SelectionBar>(u"unreadable-selection-bar"_s)->selectAllBox()->checkState(), Qt::PartiallyChecked);

    view->setFocus();
    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    // Selecting everything does not move the anchor either, or the range checked after Escape
    // would not end at m3.
    EXPECT_EQ(view->selection().count(), 4);
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_EQ(view->selection().count(), 0);
    // Escape keeps the anchor: the range starts at the row clicked last before it (m3).
    QTest::mouseClick(find<QWidget>(u"unreadable-row-m1"_s), Qt::LeftButton, Qt::ShiftModifier, QPoint(200, 10));
    EXPECT_EQ(view->selection().selectedKeysIn(fourKeys), (QStringList{u"m1"_s, u"m2"_s, u"m3"_s}));
    // So does the bar's Clear.
    QTest::mouseClick(find<QWidget>(u"unreadable-row-m2"_s), Qt::LeftButton, {}, QPoint(200, 10));
    for (QAbstractButton* button : find<SelectionBar>(u"unreadable-selection-bar"_s)->findChildren<QAbstractButton*>())
        if (button->text() == u"Clear"_s) button->click();
    EXPECT_EQ(view->selection().count(), 0);
    // The anchor is m2 from the plain click made before Clear, so the range runs from m2 to m4.
    QTest::mouseClick(find<QWidget>(u"unreadable-row-m4"_s), Qt::LeftButton, Qt::ShiftModifier, QPoint(200, 10));
    EXPECT_EQ(view->selection().selectedKeysIn(fourKeys), (QStringList{u"m2"_s, u"m3"_s, u"m4"_s}));
}

TEST_F(UnreadableFilesViewTest, DeletingSevenFilesNamesFiveAndNeverDeletesAFileThatCouldNotBeRead) {
    damagedFilms(7);
    // A probe that ran out of time says nothing about the file.
    exec(
        "INSERT INTO library_movies (id, file_path, file_name, extension, integrity_status, integrity_detail, "
        "integrity_checked_at) VALUES (8, '/m/Slow.mkv', 'Slow.mkv', 'mkv', 'StructuralError', 'timeout', 5)");
    window->resize(900, 1600);  // every row in view
    UnreadableFilesView* view = openView();
    ASSERT_EQ(view->rows().size(), 8u);
    auto* slowDelete = find<QPushButton>(u"unreadable-delete-m8"_s);
    ASSERT_NE(slowDelete, nullptr);
    // The status of m8 is StructuralError like that of the others. The stored detail "timeout" is
    // what rules out deleting it.
    EXPECT_FALSE(slowDelete->isEnabled());
    EXPECT_TRUE(find<QPushButton>(u"unreadable-delete-m7"_s)->isEnabled());

    view->setFocus();
    // This selects all eight rows, m8 included, but the question and the delete cover the seven
    // that may go. The question names five of them and counts the rest: 7 - 5 = 2.
    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    barButton(u"unreadable-delete-selected"_s)->click();
    // The rows are recorded while the delete is still running, so a filled list does not yet mean
    // that the view has finished. The wait asks for both.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !deleted.empty() && !view->isBusy(); }, 5000));

    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(
        asked.front().startsWith(u"Move 7 files to the trash?|F1.mkv\nF2.mkv\nF3.mkv\nF4.mkv\nF5.mkv\nand 2 "
                                 "more\n\n"_s));
    EXPECT_EQ(deleted.size(), 7u);
    EXPECT_TRUE(std::none_of(deleted.begin(), deleted.end(), [](const UnreadableRow& row) { return row.id == 8; }));
    EXPECT_EQ(deleteTitle, u"Deleting 7 unreadable files"_s);
    EXPECT_NE(waitForNotice(u"Moved 7 files to the trash"_s), nullptr);
}

TEST_F(UnreadableFilesViewTest, ARowsOwnDeleteAsksThenRemovesOnlyThatRowAndWaitsForItsReCheck) {
    damagedFilms(3);
    // With the trash off, the question speaks of a permanent delete and its button is labelled
    // accordingly.
    trashOn = false;
    UnreadableFilesView* view = openView();

    // A re-check started while the question was open keeps the file.
    whileAsked = [this] { find<QPushButton>(u"unreadable-recheck-m2"_s)->click(); };
    // The question is answered with yes and still nothing is deleted, because m2 is being
    // re-checked by then. The checker finds it damaged as before, so all three rows stay.
    find<QPushButton>(u"unreadable-delete-m2"_s)->click();
    ASSERT_NE(waitForNotice(u"Still unreadable"_s), nullptr);
    EXPECT_EQ(asked.size(), 1);
    EXPECT_TRUE(deleted.empty());
    EXPECT_EQ(view->rows().size(), 3u);

    whileAsked = nullptr;
    // Emptied so that the size checked below counts this question alone.
    asked.clear();
    find<QPushButton>(u"unreadable-delete-m1"_s)->click();
    NoticeBar* done = waitForNotice(u"Deleted for good"_s);
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(noticeText(done), u"F1.mkv"_s);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked.front().startsWith(u"Delete file permanently?|F1.mkv\n\n"_s)) << asked.front().toStdString();
    EXPECT_TRUE(asked.front().endsWith(u" Nothing else is deleted.|Delete permanently"_s));
    ASSERT_EQ(deleted.size(), 1u);
    EXPECT_EQ(deleted.front().id, 1);
    EXPECT_EQ(deleteTitle, u"Deleting 1 unreadable file"_s);
    EXPECT_EQ(view->rows().size(), 2u);
    EXPECT_EQ(find<QWidget>(u"unreadable-row-m1"_s), nullptr);

    // The row left the library since it was listed.
    LibraryDeleteResult gone;
    // The delete reports one failure and counts it under gone. The notice then says "Item no
    // longer exists" in place of the failure text, and the row stays in the list.
    gone.failures << u"1 no longer in the library"_s;
    gone.gone = 1;
    deleteAnswer = gone;
    find<QPushButton>(u"unreadable-delete-m2"_s)->click();
    NoticeBar* refused = waitForNotice(u"Could not delete the file"_s);
    ASSERT_NE(refused, nullptr);
    const QList<QLabel*> said = refused->findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(said.begin(), said.end(),
                            [](const QLabel* line) { return line->text() == u"Item no longer exists"_s; }));
    EXPECT_EQ(view->rows().size(), 2u);

    find<QPushButton>(u"unreadable-open-folder-m3"_s)->click();
    NoticeBar* folder = waitForNotice(u"Could not open the folder for this file"_s);
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(revealed, QStringList{u"/m/F3.mkv"_s});
    EXPECT_EQ(folder->severity(), NoticeSeverity::Error);
    const QList<QLabel*> lines = folder->findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const QLabel* line) {
        return line->text() == u"Open it yourself from the path shown on the row."_s;
    }));
}

TEST_F(UnreadableFilesViewTest, CheckNowHoldsTheBulkActionsUntilItsBatchEnds) {
    damagedFilms(2);
    UnreadableFilesView* view = openView();
    view->setFocus();
    // Rows are selected first so that the bulk buttons have something to act on. The re-check
    // button is enabled again at the end with the same selection, so it was the batch that held
    // it.
    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    auto* checkNow = find<QPushButton>(u"unreadable-check-now"_s);
    checkNow->click();
    // From here the batch is blocked at the gate, and the busy state lasts until the test opens
    // it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return batchStarted.load(); }, 5000));
    EXPECT_EQ(checkNow->text(), u"Checking\u2026"_s);
    EXPECT_FALSE(checkNow->isEnabled());
    EXPECT_FALSE(barButton(u"unreadable-recheck-selected"_s)->isEnabled());
    EXPECT_FALSE(barButton(u"unreadable-delete-selected"_s)->isEnabled());
    // The batch also holds the re-check button on a single row.
    EXPECT_FALSE(find<QPushButton>(u"unreadable-recheck-m1"_s)->isEnabled());

    releaseBatch.set_value();
    NoticeBar* notice = waitForNotice(u"Checked 3 files"_s);
    ASSERT_NE(notice, nullptr);
    // One of the three files did not open, and the notice is a warning.
    EXPECT_EQ(notice->severity(), NoticeSeverity::Warning);
    EXPECT_EQ(noticeText(notice), u"1 could not be opened."_s);
    EXPECT_TRUE(barButton(u"unreadable-recheck-selected"_s)->isEnabled());
    EXPECT_EQ(checkNow->text(), u"Check now"_s);
    // The gate was opened above, so TearDown needs a promise that has not been fulfilled yet.
    releaseBatch = std::promise<void>();
}

TEST_F(UnreadableFilesViewTest, WithoutTheSweepCheckNowIsShownDisabledWithTheReason) {
    damagedFilms(1);
    sweepOffered = false;
    openView();
    auto* checkNow = find<QPushButton>(u"unreadable-check-now"_s);
    ASSERT_NE(checkNow, nullptr);
    // The button is kept in view without its service, and the tool tip gives the reason why it
    // cannot be used.
    EXPECT_TRUE(checkNow->isVisible());
    EXPECT_FALSE(checkNow->isEnabled());
    EXPECT_EQ(checkNow->toolTip(), u"Not part of this build yet"_s);
}

// Every delete is behind the app lock: without its check, "Delete file" and
// "Delete selected" are shown disabled with the reason.
TEST_F(UnreadableFilesViewTest, WithoutThePinCheckNoDeleteIsOffered) {
    damagedFilms(2);
    deleteOffered = false;
    UnreadableFilesView* view = openView();
    auto* rowDelete = find<QPushButton>(u"unreadable-delete-m1"_s);
    ASSERT_NE(rowDelete, nullptr);
    EXPECT_FALSE(rowDelete->isEnabled());
    EXPECT_TRUE(OfferedAction::shownUnavailable(*rowDelete));
    // The usual tool tip stays in front and the reason follows after the dash.
    EXPECT_EQ(rowDelete->toolTip(), u"Delete this file after you confirm. — Not part of this build yet"_s);
    view->setFocus();
    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    QAbstractButton* bulk = barButton(u"unreadable-delete-selected"_s);
    ASSERT_NE(bulk, nullptr);
    EXPECT_FALSE(bulk->isEnabled());
    EXPECT_TRUE(OfferedAction::shownUnavailable(*bulk));
    // Re-checking the same selection needs no such permission, so its button stays enabled.
    EXPECT_TRUE(barButton(u"unreadable-recheck-selected"_s)->isEnabled());
    EXPECT_TRUE(asked.isEmpty());
}

TEST_F(UnreadableFilesViewTest, ACheckThatCouldNotRunSaysSoInsteadOfReportingNothingFound) {
    damagedFilms(1);
    batchRefusal = u"an integrity scan is running"_s;
    openView();
    // Opened before the click, so the batch runs straight through to its refusal instead of
    // blocking.
    releaseBatch.set_value();
    find<QPushButton>(u"unreadable-check-now"_s)->click();
    EXPECT_NE(waitForNotice(u"The readability check could not run"_s), nullptr);
    // A refused check gives the button back, so it can be pressed again.
    EXPECT_TRUE(find<QPushButton>(u"unreadable-check-now"_s)->isEnabled());
    releaseBatch = std::promise<void>();
}

TEST_F(UnreadableFilesViewTest, ARowThatReadsNowLeavesTheListAndOneThatDoesNotStays) {
    damagedFilms(2);
    // Gives m1 another kind of damage. HashMismatch is listed too, as the first re-check takes the
    // list from two rows to one.
    exec("UPDATE library_movies SET integrity_status = 'HashMismatch' WHERE id = 1");
    readable << u"/m/F1.mkv"_s;
    UnreadableFilesView* view = openView();

    find<QPushButton>(u"unreadable-recheck-m1"_s)->click();
    ASSERT_NE(waitForNotice(u"Reads fine now"_s), nullptr);
    EXPECT_EQ(view->rows().size(), 1u);
    EXPECT_EQ(find<QWidget>(u"unreadable-row-m1"_s), nullptr);

    find<QPushButton>(u"unreadable-recheck-m2"_s)->click();
    NoticeBar* still = waitForNotice(u"Still unreadable"_s);
    ASSERT_NE(still, nullptr);
    EXPECT_EQ(noticeText(still), u"moov atom not found"_s);
    ASSERT_EQ(view->rows().size(), 1u);
    // The row had no detail when it was loaded; the re-check filled in what the checker said.
    EXPECT_EQ(view->rows().front().detail, std::optional(u"moov atom not found"_s));
    // What the re-check found is stored.
    const auto status = database()->run([](DbSession& session) {
        return session.queryValue("SELECT integrity_status FROM library_movies WHERE id = 1");
    });
    // Two layers are tested before the value is read: whether the query worked, and whether it
    // returned a value. std::get would throw if that value were not text.
    ASSERT_TRUE(status && *status);
    EXPECT_EQ(std::get<QString>(**status), u"OK"_s);
}

TEST_F(UnreadableFilesViewTest, ReCheckingTheSelectionReportsTheBatchAndReloads) {
    damagedFilms(3);
    // F1 and F3 will read and F2 will not, so of three re-checked files 2 are cleared and 1 stays.
    readable << u"/m/F1.mkv"_s << u"/m/F3.mkv"_s;
    UnreadableFilesView* view = openView();
    view->setFocus();
    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    barButton(u"unreadable-recheck-selected"_s)->click();
    NoticeBar* notice = waitForNotice(u"Re-checked 3 files"_s);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(noticeText(notice), u"2 opened this time and have been cleared. 1 still will not open."_s);
    // The notice can appear before the list has been reloaded, so the row count is polled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->rows().size() == 1; }, 5000));
    // Rows that left the list have left the selection too: of three selected keys only m2 remains.
    EXPECT_EQ(view->selection().count(), 1);
    EXPECT_FALSE(recheck->state().running());
}

}  // namespace
}  // namespace vlx::test
