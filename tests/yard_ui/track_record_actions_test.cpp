// The Track Record screen's flows over a real encrypted database and real
// files: undo of one entry, of the selection and of the last rename with the
// sidecars that followed it; removal with its question and audit event;
// export of the visible entries; automatic clearing. Dialogs are answered by
// finding them on screen, as a person would.
#include "app/track_record/ui/track_record_actions.h"
#include "app/catalog/roots/library_removal.h"
#include "app/catalog/roots/scan_exclusions.h"
#include "app/core/clock.h"
#include "app/db/audit_log.h"
#include "app/db/tables/table_helpers.h"
#include "app/file_changes/follow/follow_rename.h"
#include "app/file_changes/rename_records.h"
#include "app/platform/file_ops/rename_no_replace.h"
#include "app/track_record/track_record_selection.h"
#include "app/track_record/track_record_service.h"
#include "app/track_record/track_record_upkeep.h"
#include "app/track_record/ui/track_record_dialogs.h"
#include "app/track_record/undo_dispatcher.h"
#include "app/trash/ui/cleanup/delete_credential.h"
#include "app/ui_kit/notices.h"
#include "tests/browse/show_rows.h"
#include "tests/naming_ui/rename_ui_fixture.h"
#include "tests/support/fixtures.h"

#include <nlohmann/json.hpp>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include "tests/catalog/qt_printing.h"

#include <deque>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// Answers the modal dialogs a flow opens, in order: each step names the
// dialog it expects, may look at it or fill it in, and presses a button.
// A dialog nobody expected is cancelled and noted, so a test never hangs.
class DialogDriver : public QObject {
public:
    // Both names are object names, not visible texts. The hook is optional and runs before the
    // button is looked up, so it can fill in fields or check the dialog while it is still open.
    struct Step {
        QString dialog;
        QString button;
        std::function<void(QWidget*)> before = {};
    };

    // A modal dialog runs its own event loop, and this timer keeps firing inside it. That is how a
    // dialog gets its answer while the call that opened it has not yet returned.
    DialogDriver() {
        connect(&poll_, &QTimer::timeout, this, [this] { look(); });
        poll_.start(20);
    }
    // Queue the steps before calling the flow: the call may not return until its dialogs are
    // answered.
    void expect(Step step) { steps_.push_back(std::move(step)); }
    // True also when nothing was ever queued. It says that each step met its dialog, not that the
    // press had any effect, so tests check the result and the unexpected list as well.
    bool allAnswered() const { return steps_.empty(); }

    // Object names of dialogs that matched no step, or "name without button" when the dialog was
    // right but its button was missing. Tests expect this to be empty at their end.
    QStringList unexpected;
    QStringList texts;  // the text of each question answered

private:
    // Handles at most one dialog for each tick. Only the first queued step is compared, so dialogs
    // must come in the order they were queued. A match uses up the step and presses the button
    // later; any other dialog is either given time to close or rejected.
    void look() {
        // A press is already on its way. Looking again now could match the next step against the
        // dialog that is about to close.
        if (clicking_) return;
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isVisible()) return;
        if (steps_.empty() || modal->objectName() != steps_.front().dialog) {
            // A dialog that was answered stays up while the work its answer
            // started runs, which takes longer on a busy machine; only one that
            // is still up after the limit was not expected.
            if (answered_.contains(modal) && ++pollsOnAnswered_ < kAnsweredStayPolls) return;
            // Reached when the dialog was never answered, or was answered and has outstayed the
            // limit. Rejecting it lets the blocked flow return, and the noted name makes the test
            // fail with a useful text.
            unexpected << modal->objectName();
            if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
            return;
        }
        // A copy, since the step is removed from the queue on the next line and a reference would
        // dangle.
        const Step step = steps_.front();
        steps_.pop_front();
        // The pointers turn null when their dialogs are destroyed, and those entries are dropped
        // here. A new dialog that happens to get the same address is therefore not taken for an
        // answered one.
        answered_.removeAll(nullptr);
        answered_ << modal;
        // The limit counts from the latest answer, so a flow with several dialogs gets the full
        // time after each.
        pollsOnAnswered_ = 0;
        // Only message boxes leave a text. Dialogs with fields, such as those for export and
        // automatic clearing, do not appear in the list.
        if (auto* box = qobject_cast<QMessageBox*>(modal)) texts << box->text();
        if (step.before) step.before(modal);
        auto* button = modal->findChild<QAbstractButton*>(step.button);
        // The step is already used up at this point, so a wrong button name shows in the
        // unexpected list and not as an unanswered step.
        if (button == nullptr) {
            unexpected << modal->objectName() + u" without "_s + step.button;
            if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
            return;
        }
        // Pressed after this timer's turn: the press may open a dialog of its
        // own, whose loop must see this timer again.
        clicking_ = true;
        // The guarded pointer covers a dialog that is destroyed before the press gets its turn.
        QTimer::singleShot(0, this, [this, button = QPointer<QAbstractButton>(button)] {
            // Cleared before the press, not after it. The press may not return until a second
            // dialog is answered, and with the flag still set that dialog would never be looked
            // at.
            clicking_ = false;
            if (button) button->click();
        });
    }

    static constexpr int kAnsweredStayPolls = 1500;  // 30 s at one look every 20 ms

    bool clicking_ = false;
    // Dialogs that got an answer and still exist. Being in this list does not stop a dialog from
    // being answered again when the next step names it.
    QList<QPointer<QWidget>> answered_;
    int pollsOnAnswered_ = 0;
    QTimer poll_;
    std::deque<Step> steps_;
};

// The questions for undo, removal and clearing use the same two button names; the name of the
// dialog tells them apart.
const QString kConfirm = u"track-record-question-confirm"_s;
const QString kCancel = u"track-record-question-cancel"_s;

// Holds the services the flows need and gives tests short ways to make a renamed file with its
// entry, read the list again and look at notices. The service keeps its own copy of the entries,
// so a test that writes to the table has to call reload() before it uses entry() or
// record->entries().
class TrackRecordActionsTest : public test::RenameUiTest {
protected:
    // The order follows the dependencies: the base gives the database and settings, and the
    // removal takes the exclusions by reference. The service is pointed at a JSON path in the
    // temporary folder that the fixture does not create.
    void SetUp() override {
        RenameUiTest::SetUp();
        exclusions = std::make_unique<ScanExclusions>(*settings, clock);
        removal = std::make_shared<LibraryRemoval>(database(), *exclusions, clock);
        audit = std::make_unique<AuditLog>(*database(), clock);
        record = std::make_unique<TrackRecord>(database(), *settings, clock, dir.filePath(u"none.json"_s));
        screen = new QWidget;
        show(screen);
        // The app lock's gate as the shell installs it, answered by the test.
        installCredentialGate({{}, {}, [this](QWidget*, const QString& action, const QString&, bool) {
                                   // Each request is noted and answered from the switch below, so
                                   // a test can refuse it without any dialog for the PIN or
                                   // password.
                                   gateAsked << action;
                                   return gateAllows;
                               }});
    }
    // The gate's lambda holds this fixture, so it is taken out first. Undo runs may still be using
    // the database, hence the wait before the service and the base go.
    void TearDown() override {
        installCredentialGate({});
        ASSERT_TRUE(waitUntilIdle());
        record.reset();
        RenameUiTest::TearDown();
    }

    QStringList gateAsked;
    // The answer for the next request. It is read at the time of asking, so a test may change it
    // between two calls.
    bool gateAllows = true;

    // Each call makes a new set that refers to the same fixture objects. A test can add a callback
    // to its own copy without changing what later calls return.
    TrackRecordScreenServices services() { return {*record, selection, database(), removal, *audit, *settings}; }

    QString path(const QString& name) const { return dir.filePath(u"Films/"_s + name); }
    // The file's content is its own name, and the return value is the full path.
    QString put(const QString& name) { return test::writeFile(dir.filePath(u"Films"_s), name, name.toUtf8()); }

    // Renames a file on disk and records it as a rename run does.
    qint64 rename(const QString& from, const QString& to, int minutesAgo = 10) {
        // Fails the test if the target already exists or the source is missing, since either gives
        // an outcome other than Done.
        EXPECT_EQ(renameNoReplace(path(from), path(to)).outcome, RenameOutcome::Done);
        // The age decides which rename counts as the last one: the smallest number of minutes is
        // the newest. The default puts the change 600 seconds in the past.
        return save(renameTrackRecordEntry(path(from), path(to), u"Switching Yard"_s,
                                           QDateTime::currentDateTimeUtc().addSecs(-60 * minutesAgo), std::nullopt,
                                           std::nullopt));
    }
    // The write goes through a batch of one inside a transaction. The id is filled into the
    // batch's entry by the write, so it is read from there and not from the argument.
    qint64 save(TrackRecordEntry entry) {
        std::vector<TrackRecordEntry> batch{std::move(entry)};
        EXPECT_TRUE(database()->run([&](DbSession& session) {
            return session.transaction([&] { return writeTrackRecordBatchIn(session, batch); });
        }));
        return batch.front().id;
    }
    // Waits until the service has read what the table holds: its entries and which are undone.
    void reload() {
        // Read straight from the table, past the service, so there is something independent to
        // compare its entries with.
        const auto stored = database()->run([](DbSession& s) { return selectWhere<TrackRecordEntries>(s, ""); });
        ASSERT_TRUE(stored);
        // Maps each id to whether it is undone. Comparing the number of entries alone would miss
        // an undo, which changes an entry but not the count.
        const auto state = [](const std::vector<TrackRecordEntry>& entries) {
            QMap<qint64, bool> undone;
            for (const TrackRecordEntry& one : entries) undone.insert(one.id, one.revertedAt.has_value());
            return undone;
        };
        const QMap<qint64, bool> expected = state(*stored);
        record->scheduleReload();
        // The reload runs on its own time, so this waits until both maps agree. A timeout fails
        // the test but ends only this helper.
        ASSERT_TRUE(QTest::qWaitFor([&] { return state(record->entries()) == expected; }, 5000));
    }
    // Looks in the service's loaded entries, not in the table. Nothing comes back for an id that
    // is unknown or not loaded yet, so tests dereference the result only after reload().
    std::optional<TrackRecordEntry> entry(qint64 id) const {
        for (const TrackRecordEntry& one : record->entries())
            if (one.id == id) return one;
        return std::nullopt;
    }
    // The clear events, once `count` of them are in (they are written after the removal).
    std::vector<AuditLogEntry> waitForAuditRows(std::size_t count) {
        std::vector<AuditLogEntry> rows;
        (void)QTest::qWaitFor(
            [&] {
                // Read again at each poll. A failed read keeps the rows of the one before, and
                // after five seconds the function returns what it has, so callers check the size
                // themselves.
                auto read = database()->run([](DbSession& s) {
                    return selectWhere<AuditLogEntries>(s, "WHERE operation = 'track_record_clear' ORDER BY id");
                });
                if (read) rows = *read;
                return rows.size() >= count;
            },
            5000);
        return rows;
    }
    // Null when no notice is up, so wait for the expected notice before using the result.
    NoticeBar* lastNotice() const {
        const QList<NoticeBar*> bars = NoticeHost::of(window.get())->bars();
        return bars.isEmpty() ? nullptr : bars.last();
    }
    // An empty string means that the notice has no body label, which is the case for notices that
    // carry only a title.
    QString noticeBody(NoticeBar* bar) const {
        auto* body = bar->findChild<QLabel*>(u"track-record-notice-body"_s);
        return body ? body->text() : QString();
    }
    // Undo runs go one after another, so an empty run ends after every run before it.
    bool waitUntilIdle() {
        // An empty selection changes nothing and serves only as a marker at the end of the queue.
        const QFuture<TrackRecordUndoResult> last = undoTrackRecordEntries(database(), removal, {});
        if (!QTest::qWaitFor([&] { return last.isFinished(); }, 10000)) return false;
        // The last future being finished does not mean that the screen's handlers for earlier runs
        // have been called. This lets events already queued for this thread be delivered.
        QCoreApplication::processEvents();
        return true;
    }

    SystemClock clock;
    std::unique_ptr<ScanExclusions> exclusions;
    std::shared_ptr<LibraryRemoval> removal;
    std::unique_ptr<AuditLog> audit;
    std::unique_ptr<TrackRecord> record;
    // Shared by all calls of services(), as the screen and its flows share one selection.
    TrackRecordSelection selection;
    // Turns null when the window or a test deletes the screen, so it never points at a destroyed
    // widget.
    QPointer<QWidget> screen;
    DialogDriver driver;
};

TEST_F(TrackRecordActionsTest, UndoOfOneRenamePutsTheFileBackAfterItsQuestion) {
    put(u"alien.mkv"_s);
    const qint64 id = rename(u"alien.mkv"_s, u"Alien (1979).mkv"_s);
    reload();

    // The first pass declines and the second accepts, with the same entry. The file is checked in
    // between to show that the question comes before any change on disk.
    driver.expect({u"track-record-undo-question"_s, kCancel});
    undoOneEntry(screen, services(), *entry(id));
    EXPECT_TRUE(QFileInfo::exists(path(u"Alien (1979).mkv"_s))) << "a cancelled question changes nothing";

    driver.expect({u"track-record-undo-question"_s, kConfirm});
    undoOneEntry(screen, services(), *entry(id));
    ASSERT_TRUE(waitForNotice(u"Change reverted"_s));
    EXPECT_EQ(lastNotice()->severity(), NoticeSeverity::Success);
    EXPECT_TRUE(QFileInfo::exists(path(u"alien.mkv"_s)));
    EXPECT_FALSE(QFileInfo::exists(path(u"Alien (1979).mkv"_s)));
    // Two texts, one for each pass. The declined question must not alter the wording of the next.
    EXPECT_EQ(driver.texts, (QStringList{u"Put \"Alien (1979).mkv\" back to \"alien.mkv\"?"_s,
                                         u"Put \"Alien (1979).mkv\" back to \"alien.mkv\"?"_s}));
    EXPECT_TRUE(driver.unexpected.isEmpty()) << driver.unexpected.join(u", "_s).toStdString();
}

TEST_F(TrackRecordActionsTest, UndoOfANameChangeLaysTheChosenNamesOverTheProposalsAgain) {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // The name the entry below describes also has to exist as a row, or the undo would have
    // nothing to take away.
    ASSERT_TRUE(test::addChosenNameRow(*database(), u"show"_s, 70, std::nullopt, u"Pick"_s, now));
    TrackRecordEntry named;
    // Source and target are the same path because a name change moves no file.
    named.sourcePath = named.targetPath = u"/tv/Named"_s;
    named.originalFileName = u"Service Name"_s;
    named.newFileName = u"Pick"_s;
    named.sourceDirectory = u"/tv"_s;
    named.changedAt = now.addSecs(-60);
    named.source = u"Corvanta"_s;
    named.changeType = u"title_override"_s;
    // The "before" value is null, meaning no name was chosen earlier. The undo therefore goes back
    // to the service's name, as the notice "Called "Service Name" again" shows.
    named.details =
        uR"({"schemaVersion":1,"kind":"show","tvdbId":70,"tmdbId":null,"serviceName":"Service Name",)"
        uR"("before":null,"after":{"name":"Pick","origin":"typed"},"reason":"user"})"_s;
    const qint64 nameChange = save(named);
    put(u"alien.mkv"_s);
    const qint64 fileRename = rename(u"alien.mkv"_s, u"Alien (1979).mkv"_s);
    reload();
    int relabelled = 0;
    TrackRecordScreenServices counted = services();
    // Counts how often the flow says that chosen names have changed: 0 after the file's rename, 1
    // after the name change.
    counted.chosenNamesChanged = [&relabelled] { ++relabelled; };

    driver.expect({u"track-record-undo-question"_s, kConfirm});
    undoOneEntry(screen, counted, *entry(fileRename));
    ASSERT_TRUE(waitForNotice(u"Change reverted"_s));
    EXPECT_EQ(relabelled, 0) << "a file's rename leaves the chosen names as they are";

    driver.expect({u"track-record-undo-question"_s, kConfirm});
    undoOneEntry(screen, counted, *entry(nameChange));
    ASSERT_TRUE(waitForNotice(u"Called \"Service Name\" again"_s));
    EXPECT_EQ(relabelled, 1);
}

TEST_F(TrackRecordActionsTest, UndoOfOneEntryThatCannotGoBackSaysWhy) {
    put(u"alien.mkv"_s);
    const qint64 id = rename(u"alien.mkv"_s, u"Alien (1979).mkv"_s);
    put(u"alien.mkv"_s);  // the old name is taken again
    reload();

    driver.expect({u"track-record-undo-question"_s, kConfirm});
    undoOneEntry(screen, services(), *entry(id));
    ASSERT_TRUE(waitForNotice(u"Could not put it back"_s));
    NoticeBar* bar = lastNotice();
    EXPECT_EQ(bar->severity(), NoticeSeverity::Error);
    // The reason can be long, so the notice is marked for long content and carries the message in
    // its own details row.
    EXPECT_TRUE(bar->isLongContent());
    auto* messages = bar->findChild<ErrorDetailsRow*>(u"track-record-notice-error"_s);
    ASSERT_NE(messages, nullptr);
    EXPECT_FALSE(messages->errorText().isEmpty());
    // The refused undo leaves the renamed file where it is and does not overwrite the one that
    // took the old name.
    EXPECT_TRUE(QFileInfo::exists(path(u"Alien (1979).mkv"_s)));
}

TEST_F(TrackRecordActionsTest, UndoOfTheSelectionSumsUpWhatHappened) {
    put(u"a.mkv"_s);
    put(u"b.mkv"_s);
    put(u"c.mkv"_s);
    const qint64 a = rename(u"a.mkv"_s, u"A.mkv"_s);
    const qint64 b = rename(u"b.mkv"_s, u"B.mkv"_s);
    const qint64 c = rename(u"c.mkv"_s, u"C.mkv"_s);
    put(u"c.mkv"_s);  // c cannot go back
    reload();

    // Two changes: undone without a question.
    selection.replace({a, b});
    // No step is queued for the driver. If a question did appear it would land in the unexpected
    // list, and that is checked at the end.
    undoSelectedEntries(screen, services());
    ASSERT_TRUE(waitForNotice(u"Undone"_s));
    // The list shows what the notice says, without waiting for its next read.
    EXPECT_TRUE(entry(a)->revertedAt && entry(b)->revertedAt) << "the rows still offer what was undone";
    EXPECT_EQ(lastNotice()->severity(), NoticeSeverity::Success);
    EXPECT_EQ(noticeBody(lastNotice()), u"All 2 changes were undone."_s);
    // The selection is emptied once the run is done, so the same entries are not offered for a
    // second undo.
    EXPECT_TRUE(selection.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(path(u"a.mkv"_s)) && QFileInfo::exists(path(u"b.mkv"_s)));
    EXPECT_TRUE(driver.texts.isEmpty()) << driver.texts.join(u", "_s).toStdString();
    reload();

    // One undone already, one refused, one that goes back.
    put(u"d.mkv"_s);
    const qint64 d = rename(u"d.mkv"_s, u"D.mkv"_s);
    reload();
    // a was undone above and is not counted, which leaves c and d. c is refused because its old
    // name is taken and d goes back, so the notice reads "1 of 2" as a warning.
    selection.replace({a, c, d});
    undoSelectedEntries(screen, services());
    ASSERT_TRUE(waitForNotice(u"Undid 1 of 2"_s));
    EXPECT_EQ(lastNotice()->severity(), NoticeSeverity::Warning);
    EXPECT_NE(lastNotice()->findChild<ErrorDetailsRow*>(u"track-record-notice-error"_s), nullptr);
    EXPECT_TRUE(QFileInfo::exists(path(u"d.mkv"_s)));
    EXPECT_TRUE(QFileInfo::exists(path(u"C.mkv"_s)));
    reload();

    // Only entries undone already: nothing was waiting.
    selection.replace({a});
    undoSelectedEntries(screen, services());
    ASSERT_TRUE(waitForNotice(u"Nothing was undone"_s));
    EXPECT_EQ(lastNotice()->severity(), NoticeSeverity::Info);
    EXPECT_EQ(noticeBody(lastNotice()), u"Nothing selected was waiting to be undone."_s);
    EXPECT_TRUE(driver.texts.isEmpty()) << driver.texts.join(u", "_s).toStdString();
    EXPECT_TRUE(driver.unexpected.isEmpty()) << driver.unexpected.join(u", "_s).toStdString();
}

TEST_F(TrackRecordActionsTest, UndosStartedWhileOneIsAtWorkRunAfterIt) {
    put(u"a.mkv"_s);
    put(u"b.mkv"_s);
    put(u"c.mkv"_s);
    // The ages of 30, 20 and 10 minutes make c the newest, so it is the one the last-rename undo
    // picks.
    const qint64 a = rename(u"a.mkv"_s, u"A.mkv"_s, 30);
    const qint64 b = rename(u"b.mkv"_s, u"B.mkv"_s, 20);
    rename(u"c.mkv"_s, u"C.mkv"_s, 10);
    reload();

    driver.expect({u"track-record-undo-question"_s, kConfirm});
    // Returns once the question is answered and the run is started; its result comes in later
    // through the event loop.
    undoOneEntry(screen, services(), *entry(a));
    // Started before the first one's result is in: the event loop has not run since.
    selection.replace({b});
    undoSelectedEntries(screen, services());
    driver.expect({u"track-record-undo-last-question"_s, kConfirm});
    // The entries passed here were loaded before either undo finished. That does no harm to the
    // choice, since c is the newest and neither of the other runs touches it.
    undoLastRename(screen, services(), record->entries());
    // One notice for each of the three flows shows that none was dropped or merged while another
    // was at work.
    ASSERT_TRUE(QTest::qWaitFor([&] { return noticeTitles().size() == 3; }, 10000))
        << noticeTitles().join(u", "_s).toStdString();
    for (const QString& name : {u"a.mkv"_s, u"b.mkv"_s, u"c.mkv"_s})
        EXPECT_TRUE(QFileInfo::exists(path(name))) << name.toStdString();
    EXPECT_TRUE(selection.isEmpty());
    EXPECT_TRUE(driver.allAnswered());
    EXPECT_TRUE(driver.unexpected.isEmpty()) << driver.unexpected.join(u", "_s).toStdString();
}

TEST_F(TrackRecordActionsTest, AnUndoRunsToItsEndAfterTheScreenCloses) {
    put(u"a.mkv"_s);
    const qint64 a = rename(u"a.mkv"_s, u"A.mkv"_s);
    reload();
    selection.replace({a});

    // Started but not finished: the result can only be delivered by the event loop, which does not
    // run before the screen is deleted.
    undoSelectedEntries(screen, services());
    delete screen.data();
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_TRUE(QFileInfo::exists(path(u"a.mkv"_s)));
    // The file went back, but with the screen gone there is nowhere to tell it, so neither a
    // notice nor a change to the selection follows.
    EXPECT_TRUE(noticeTitles().isEmpty());
    EXPECT_EQ(selection.ids(), (QSet<qint64>{a})) << "the selection of a closed screen stays as it was";
    EXPECT_TRUE(driver.allAnswered());
}

TEST_F(TrackRecordActionsTest, CtrlZPutsTheFileBackWithTheSidecarsThatFollowedIt) {
    put(u"alien.mkv"_s);
    put(u"alien.en.srt"_s);
    put(u"alien.nfo"_s);
    put(u"older.mkv"_s);
    // Older than the change below, so it must stay untouched by the first undo and be picked by
    // the second.
    rename(u"older.mkv"_s, u"Older.mkv"_s, 30);
    JournalledFileOp change(*database(), FileChangeOrigin{u"Subtitle Manager"_s, std::nullopt, std::nullopt});
    ASSERT_EQ(change.rename(kFileOpRename, path(u"alien.mkv"_s), path(u"Alien (1979).mkv"_s)).outcome,
              RenameOutcome::Done);
    // Renames the files that belong to the video and writes the entries. Both .en.srt and .nfo
    // follow, which makes the "2 files" in the question.
    ASSERT_TRUE(followRename(change, *database(), u"rename"_s, path(u"alien.mkv"_s), u"Subtitle Manager"_s,
                             path(u"Alien (1979).mkv"_s))
                    .trackRecordWritten);
    ASSERT_TRUE(QFileInfo::exists(path(u"Alien (1979).en.srt"_s)));
    ASSERT_TRUE(QFileInfo::exists(path(u"Alien (1979).nfo"_s)));
    reload();

    driver.expect({u"track-record-undo-last-question"_s, kConfirm});
    undoLastRename(screen, services(), record->entries());
    ASSERT_TRUE(waitForNotice(u"Put \"Alien (1979).mkv\" back to \"alien.mkv\""_s));
    EXPECT_EQ(driver.texts,
              (QStringList{u"Put \"Alien (1979).mkv\" back to \"alien.mkv\"?\n\nThe 2 files renamed with it go back "
                           "too."_s}));
    for (const QString& name : {u"alien.mkv"_s, u"alien.en.srt"_s, u"alien.nfo"_s, u"Older.mkv"_s})
        EXPECT_TRUE(QFileInfo::exists(path(name))) << name.toStdString();
    ASSERT_TRUE(waitUntilIdle());
    // The undo chooses from the entries it is given. Without this reload the list could still hold
    // the state from before and offer the same rename again.
    reload();

    // The older rename is next; with nothing left, Ctrl+Z says so.
    driver.expect({u"track-record-undo-last-question"_s, kConfirm});
    undoLastRename(screen, services(), record->entries());
    ASSERT_TRUE(waitForNotice(u"Put \"Older.mkv\" back to \"older.mkv\""_s));
    ASSERT_TRUE(waitUntilIdle());
    reload();
    // No step is queued here, as nothing is left to ask about.
    undoLastRename(screen, services(), record->entries());
    ASSERT_TRUE(waitForNotice(u"Nothing to undo"_s));
    EXPECT_EQ(lastNotice()->severity(), NoticeSeverity::Info);
    EXPECT_TRUE(driver.unexpected.isEmpty()) << driver.unexpected.join(u", "_s).toStdString();
}

TEST_F(TrackRecordActionsTest, RemovalAsksThenDeletesAuditsAndCountsInWords) {
    std::vector<qint64> ids;
    for (const QString& name : {u"a.mkv"_s, u"b.mkv"_s, u"c.mkv"_s, u"d.mkv"_s, u"e.mkv"_s}) {
        put(name);
        ids.push_back(rename(name, name.toUpper()));
    }
    reload();

    selection.replace({ids[0]});
    driver.expect({u"track-record-remove-question"_s, kCancel});
    removeSelectedEntries(screen, services());
    EXPECT_EQ(record->entries().size(), 5u) << "a cancelled question removes nothing";
    // The gate is asked even though the question is declined afterwards, so it comes first in the
    // flow.
    EXPECT_EQ(gateAsked, QStringList{u"remove entries from Track Record"_s});

    // No step is queued for this call. A question after the refusal would be noted as unexpected.
    gateAllows = false;
    removeSelectedEntries(screen, services());
    EXPECT_EQ(record->entries().size(), 5u) << "a refused PIN or password removes nothing and asks nothing more";
    gateAllows = true;

    // One removal: the ids to select and the exact words before and after it. One id checks the
    // singular and three check the plural.
    struct Case {
        QSet<qint64> selected;
        QString question;
        QString notice;
    };
    const std::vector<Case> cases = {
        {{ids[0]},
         u"Permanently remove 1 entry from The Track Record?\n\nThis only removes the history record. Files on disk "
         "are not affected."_s,
         u"1 entry removed from the track record."_s},
        {{ids[1], ids[2], ids[3]},
         u"Permanently remove 3 entries from The Track Record?\n\nThis only removes the history record. Files on "
         "disk are not affected."_s,
         u"3 entries removed from the track record."_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.notice.toStdString());
        // The texts add up over the whole test, so they are cleared to compare just this round's
        // question.
        driver.texts.clear();
        selection.replace(c.selected);
        // The class is checked by name while the box is open, because the confirm button must have
        // the look of a destructive action.
        driver.expect({u"track-record-remove-question"_s, kConfirm, [](QWidget* box) {
                           auto* red = box->findChild<QAbstractButton*>(kConfirm);
                           EXPECT_TRUE(red && red->inherits("vlx::DangerButton"));
                       }});
        removeSelectedEntries(screen, services());
        // The selection is emptied when the removal has gone through, which makes it the sign to
        // wait for.
        ASSERT_TRUE(QTest::qWaitFor([&] { return selection.isEmpty(); }, 5000));
        EXPECT_EQ(driver.texts, QStringList{c.question});
        EXPECT_EQ(noticeBody(lastNotice()), c.notice);
        EXPECT_EQ(lastNotice()->title(), u"Removed from history"_s);
        for (const qint64 id : c.selected) EXPECT_FALSE(entry(id)) << id;
    }
    // Five entries less one and three leave the last, e.mkv.
    EXPECT_EQ(record->entries().size(), 1u);
    EXPECT_TRUE(QFileInfo::exists(path(u"E.MKV"_s))) << "files on disk are not touched";

    const std::vector<AuditLogEntry> rows = waitForAuditRows(2);
    ASSERT_EQ(rows.size(), 2u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto details = nlohmann::json::parse(rows[i].details.value_or(u"{}"_s).toStdString());
        // Rows come in the order they were written, so the first event has 1 and the second has 3,
        // as in the cases above.
        EXPECT_EQ(details["rows"], i == 0 ? 1 : 3);
        EXPECT_EQ(details["mode"], "selection");
    }

    selection.clear();
    removeSelectedEntries(screen, services());  // nothing selected: nothing asked
    EXPECT_TRUE(driver.allAnswered());
    EXPECT_TRUE(driver.unexpected.isEmpty()) << driver.unexpected.join(u", "_s).toStdString();
}

TEST_F(TrackRecordActionsTest, ExportWritesTheVisibleEntriesInTheirOrder) {
    for (const QString& name : {u"a.mkv"_s, u"b.mkv"_s, u"c.mkv"_s}) {
        put(name);
        rename(name, name.toUpper());
    }
    reload();
    // The screen shows two of the three, newest first.
    std::vector<TrackRecordEntry> visible = {record->entries()[2], record->entries()[0]};
    QString chosenExportPath = dir.filePath(u"out/history.json"_s);
    QDir().mkpath(dir.filePath(u"out"_s));
    TrackRecordScreenServices exporting = services();
    // The path is captured by reference, so the later parts of the test redirect the export by
    // changing the variable alone.
    exporting.chooseExportPath = [&chosenExportPath](QWidget*, const QString& defaultName) {
        EXPECT_TRUE(defaultName.startsWith(u"vlx-track-record-"_s) && defaultName.endsWith(u".json"_s))
            << defaultName.toStdString();
        return chosenExportPath;
    };

    // The hook first compares the count, which follows the entries passed in and not the three in
    // the record, then picks JSON before the confirm button is pressed.
    driver.expect({u"track-record-export-dialog"_s, u"track-record-export-confirm"_s, [](QWidget* dialog) {
                       auto* count = dialog->findChild<QLabel*>(u"track-record-export-count"_s);
                       EXPECT_EQ(count ? count->text() : QString(),
                                 u"2 entries will be exported (current filter applied)."_s);
                       dialog->findChild<QAbstractButton*>(u"track-record-export-json"_s)->click();
                   }});
    exportVisibleEntries(screen, exporting, visible);
    ASSERT_TRUE(waitForNotice(u"Exported 2 entries"_s));
    QFile written(chosenExportPath);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const auto json = nlohmann::json::parse(written.readAll().toStdString());
    ASSERT_EQ(json.size(), 2u);
    // The file keeps the order of the list it was given. The two entries were taken from the
    // record in reverse, so an export that sorted them back would be caught.
    EXPECT_EQ(json[0]["id"], visible[0].id);
    EXPECT_EQ(json[1]["id"], visible[1].id);

    // A folder that cannot take the file: told, with what to do next.
    chosenExportPath = dir.filePath(u"missing/history.json"_s);
    driver.expect({u"track-record-export-dialog"_s, u"track-record-export-confirm"_s, [](QWidget* dialog) {
                       dialog->findChild<QAbstractButton*>(u"track-record-export-json"_s)->click();
                   }});
    exportVisibleEntries(screen, exporting, visible);
    ASSERT_TRUE(waitForNotice(u"Could not export the Track Record"_s));
    EXPECT_EQ(lastNotice()->severity(), NoticeSeverity::Error);
    EXPECT_FALSE(QFileInfo::exists(chosenExportPath));

    // Cancelling the format dialog writes nothing.
    chosenExportPath = dir.filePath(u"out/other.json"_s);
    driver.expect({u"track-record-export-dialog"_s, u"track-record-export-cancel"_s});
    exportVisibleEntries(screen, exporting, visible);
    EXPECT_FALSE(QFileInfo::exists(chosenExportPath));
    EXPECT_TRUE(driver.unexpected.isEmpty()) << driver.unexpected.join(u", "_s).toStdString();
}

// Adds entries of a chosen age and a way to fill in the dialog. The entries have no files behind
// them, as clearing concerns only the record.
class TrackRecordAutoClearTest : public TrackRecordActionsTest {
protected:
    // An entry changed `days` days ago, undone when `reverted`.
    qint64 aged(const QString& name, int days, bool reverted = false) {
        TrackRecordEntry entry =
            renameTrackRecordEntry(path(name), path(name.toUpper()), u"Switching Yard"_s,
                                   QDateTime::currentDateTimeUtc().addDays(-days), std::nullopt, std::nullopt);
        // The undo is dated now whatever the entry's age, so an entry can be old by its change and
        // still freshly undone.
        if (reverted) entry.revertedAt = QDateTime::currentDateTimeUtc();
        return save(entry);
    }
    // Makes the hook for a driver step. Without a second argument the switch in the dialog is left
    // as it is. The values are captured by copy because the hook runs long after this call.
    static std::function<void(QWidget*)> typeDays(const QString& days, std::optional<bool> enabled = {}) {
        return [days, enabled](QWidget* dialog) {
            dialog->findChild<QLineEdit*>(u"track-record-auto-clear-days"_s)->setText(days);
            if (enabled) dialog->findChild<QCheckBox*>(u"track-record-auto-clear-enabled"_s)->setChecked(*enabled);
        };
    }
};

TEST_F(TrackRecordAutoClearTest, ClearNowRemovesOldEntriesAndLeavesTheSwitchAsItIs) {
    const qint64 old = aged(u"old.mkv"_s, 40);
    const qint64 oldUndone = aged(u"old-undone.mkv"_s, 50, true);
    const qint64 recent = aged(u"recent.mkv"_s, 2);
    reload();

    // The limit typed is 30 days, which takes the entries aged 40 and 50 days and spares the one
    // aged 2.
    driver.expect({u"track-record-auto-clear-dialog"_s, u"track-record-auto-clear-now"_s, typeDays(u"30"_s)});
    driver.expect({u"track-record-auto-clear-question"_s, kConfirm});
    openTrackRecordAutoClear(screen, services());
    ASSERT_TRUE(waitForNotice(u"Auto-clear run"_s));
    EXPECT_EQ(noticeBody(lastNotice()), u"Old entries cleared. History refreshed."_s);
    // Both old entries are counted, but one of them is undone already, so just 1 can still be
    // undone. The settings dialog adds no text here, as it is no message box.
    EXPECT_EQ(driver.texts, (QStringList{u"2 entries older than 30 days will be removed from the Track Record. 1 of "
                                         "them can still be undone; once removed, it cannot.\n\nFiles on disk are not "
                                         "affected."_s}));
    EXPECT_FALSE(entry(old));
    EXPECT_FALSE(entry(oldUndone));
    EXPECT_TRUE(entry(recent));
    const TrackRecordAutoClearSettings stored = readTrackRecordAutoClearSettings(*settings);
    // The 30 typed in the dialog served this run only. What is stored is still switched off and at
    // 90 days.
    EXPECT_FALSE(stored.enabled);
    EXPECT_EQ(stored.days, 90);

    const std::vector<AuditLogEntry> rows = waitForAuditRows(1);
    ASSERT_EQ(rows.size(), 1u);
    const auto details = nlohmann::json::parse(rows[0].details.value_or(u"{}"_s).toStdString());
    EXPECT_EQ(details["rows"], 2);
    // Clearing by age is marked "auto" even when started by hand; removing a selection is marked
    // "selection".
    EXPECT_EQ(details["mode"], "auto");
    EXPECT_TRUE(driver.unexpected.isEmpty()) << driver.unexpected.join(u", "_s).toStdString();
}

TEST_F(TrackRecordAutoClearTest, SaveThatWouldClearAsksFirstAndIsAudited) {
    const qint64 old = aged(u"old.mkv"_s, 40);
    const qint64 recent = aged(u"recent.mkv"_s, 2);
    reload();

    // Declining the question saves nothing; the dialog stays for another answer.
    driver.expect({u"track-record-auto-clear-dialog"_s, u"track-record-auto-clear-save"_s, typeDays(u"30"_s, true)});
    driver.expect({u"track-record-auto-clear-question"_s, kCancel});
    // The same dialog is met a second time and is answered because the next step names it. The
    // hook looks at the stored settings while the dialog is open, so a save made before the
    // question was answered would be seen.
    driver.expect({u"track-record-auto-clear-dialog"_s, u"track-record-auto-clear-cancel"_s,
                   [this](QWidget*) { EXPECT_FALSE(readTrackRecordAutoClearSettings(*settings).enabled); }});
    openTrackRecordAutoClear(screen, services());
    EXPECT_TRUE(entry(old));
    EXPECT_FALSE(readTrackRecordAutoClearSettings(*settings).enabled);

    driver.expect({u"track-record-auto-clear-dialog"_s, u"track-record-auto-clear-save"_s, typeDays(u"30"_s, true)});
    driver.expect({u"track-record-auto-clear-question"_s, kConfirm});
    openTrackRecordAutoClear(screen, services());
    // Checked without waiting: the entry is already gone from the service's list when the call
    // returns.
    EXPECT_FALSE(entry(old));
    EXPECT_TRUE(entry(recent));
    const TrackRecordAutoClearSettings stored = readTrackRecordAutoClearSettings(*settings);
    EXPECT_TRUE(stored.enabled);
    EXPECT_EQ(stored.days, 30);
    EXPECT_EQ(waitForAuditRows(1).size(), 1u);
    // The notice belongs to the run started by hand; saving clears without it.
    EXPECT_FALSE(noticeTitles().contains(u"Auto-clear run"_s));

    // Switching it off again removes nothing and asks nothing.
    driver.expect({u"track-record-auto-clear-dialog"_s, u"track-record-auto-clear-save"_s, typeDays(u"1"_s, false)});
    openTrackRecordAutoClear(screen, services());
    EXPECT_TRUE(entry(recent));
    EXPECT_FALSE(readTrackRecordAutoClearSettings(*settings).enabled);
    EXPECT_TRUE(driver.allAnswered());
    EXPECT_TRUE(driver.unexpected.isEmpty()) << driver.unexpected.join(u", "_s).toStdString();
}

}  // namespace
}  // namespace vlx
