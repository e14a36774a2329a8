// The Duplicates page's clean-up actions over a real controller, a real
// encrypted library and real files: what is asked, what is deleted, and
// that no answer but yes changes anything.
#include "app/trash/ui/duplicates/duplicate_cleanup_dialogs.h"

#include "app/catalog/scan/scan_storage.h"
#include "app/core/clock.h"
#include "app/core/processing_center.h"
#include "app/db/audit_log.h"
#include "app/db/tables/library_roots_ignored_files.h"
#include "app/db/tables/table_helpers.h"
#include "app/trash/duplicates/duplicate_detection.h"
#include "app/trash/duplicates/duplicate_scan.h"
#include "app/trash/duplicates/duplicate_scan_cache.h"
#include "app/trash/duplicates/duplicates_controller.h"
#include "app/trash/trash_settings.h"
#include "tests/catalog/qt_printing.h"
#include "tests/naming_ui/rename_ui_fixture.h"
#include "tests/support/fixtures.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QThreadPool>
#include <QTimer>

#include <atomic>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// Each test puts pairs of equal films on disk and in the library, lets a real controller scan them
// into duplicate groups, then starts a clean-up action from the page. The action's questions go to
// hooks that note what was asked and return the answers set in the fixture. Scans and deletions
// finish later, so tests wait for a future or a recorded result before they look at the files. The
// last test drives the real message box instead of the hooks.
class DuplicateCleanupDialogsTest : public test::RenameUiTest {
protected:
    void SetUp() override {
        RenameUiTest::SetUp();
        audit = std::make_unique<AuditLog>(*database(), SystemClock::instance());
        pool.setMaxThreadCount(2);
        ASSERT_TRUE(database()->run([this](DbSession& session) {
            LibraryRootsCompanion root;
            // The explicit this-> is needed because the local companion object is also called root
            // and hides the method.
            root.path = this->root();
            root.type = StoredRootKind::fromText(u"Movies"_s);
            return insertCompanion<LibraryRoots>(session, root);
        }));
        page = new QWidget;
        show(page);
    }
    // The controller goes first so that it starts no more work, then the pool is drained; both use
    // the library, which has to stay open until the base class tears it down.
    void TearDown() override {
        controller.reset();
        pool.waitForDone();
        RenameUiTest::TearDown();
    }

    QString root() const { return dir.path() + u"/Films"_s; }

    // The title serves as the file's content and as the source of its stored size and hash. Two
    // files with one title therefore agree in all of these, which makes them duplicates, while
    // different titles do not match.
    QString film(qint64 id, const QString& relativePath, const QString& title) {
        const QString path = test::writeFile(root(), relativePath, title.toUtf8());
        EXPECT_TRUE(database()->run([&](DbSession& session) {
            return session.execute(
                "INSERT INTO library_movies (id, file_path, file_name, extension, title, year, "
                "file_size, file_hash) VALUES (?, ?, ?, 'mkv', ?, '1995', ?, ?)",
                {id, path, path.section(u'/', -1), title, qint64(title.size()), u"hash-"_s + title});
        }));
        return path;
    }

    // Two copies of each title, scanned; the first copy of each stays.
    void scanTitles(const QStringList& titles) {
        // Ids run on across the titles: Heat gets 1 and 2, Ronin 3 and 4. The copy directly in the
        // root has the lower id of each pair.
        qint64 id = 1;
        for (const QString& title : titles) {
            film(id++, title + u".mkv"_s, title);
            film(id++, u"old/"_s + title + u".mkv"_s, title);
        }
        DuplicatesControllerServices services{*database(), *settings, processing, cache, pool, {},
                                              {},          *audit,    storage,    {},    {}};
        // The scan's result is turned round here: the controller expects a message on failure and
        // nothing on success.
        services.scanPass = [this]() -> std::optional<QString> {
            const auto scanned = runDuplicateScan(DuplicateScanParts{*database(), *settings, cache, {}});
            return scanned ? std::nullopt : std::optional(scanned.error().message);
        };
        // Each request that reaches the credential check is counted, whether accepted or not. This
        // lets a test show that a cancelled dialog never got as far as asking for a delete.
        services.credentialAccepted = [this](const QString& credential) {
            ++credentialChecks;
            return credential.isEmpty();
        };
        controller = std::make_unique<DuplicatesController>(std::move(services));
        const QFuture<void> scanned = controller->scan();
        // Waiting this way keeps the event loop running, which a plain blocking wait would not, so
        // work queued for this thread can still be delivered while the scan runs.
        ASSERT_TRUE(QTest::qWaitFor([&] { return scanned.isFinished(); }, 10000));
    }

    // The recommendation is built by hand to keep the first member, so the tests don't depend on
    // how the program ranks copies. The group needs at least one member.
    DuplicateGroupRow rowKeepingFirst(const DuplicateGroup& group) const {
        DuplicateRecommendation keep{group.members[0], {group.members.begin() + 1, group.members.end()}, u"why"_s};
        return DuplicateGroupRow(group, keep);
    }

    // The groups are read without a check, so a scan must have finished before this is called.
    std::vector<DuplicateGroupRow> allRows() const {
        std::vector<DuplicateGroupRow> rows;
        for (const DuplicateGroup& group : *controller->state().groups) rows.push_back(rowKeepingFirst(group));
        return rows;
    }

    // The hooks read the answer and the credential when they are called, not when they are made,
    // so a test may change both between actions. They point back to the fixture and must not
    // outlive it.
    DuplicateCleanupHooks hooks() {
        DuplicateCleanupHooks made{*controller, *settings, {}, {}};
        made.showDeleteResult = [this](const DuplicateDeleteResult& result) { results.push_back(result); };
        made.openStorageSettings = [this] { ++settingsOpened; };
        made.confirm = [this](QWidget*, const CleanupConfirmation& texts) {
            asked.push_back(texts);
            return answer;
        };
        made.authorizeDelete = [this](QWidget*, const QString& prompt) {
            prompts << prompt;
            return credential;
        };
        return made;
    }

    // Asks the controller to delete with a credential it refuses and waits for
    // the refusal: the checks run one at a time in the order asked, so every
    // request made before it has been checked and handed on by then.
    bool waitPastEarlierDeleteRequests() {
        // The request is a valid one, with the second copy to delete and the first to keep, so
        // that the credential is what stops it.
        const DuplicateGroup& group = controller->state().groups->front();
        const QFuture<DuplicateDeleteResult> refused =
            controller->requestDelete({{group.members[1], group, group.members[0], {}}}, u"refused"_s);
        return QTest::qWaitFor([&] { return refused.isFinished(); }, 5000) && test::flushDeferredWork();
    }

    bool waitForResult() {
        return QTest::qWaitFor([&] { return !results.empty(); }, 10000);
    }

    std::unique_ptr<AuditLog> audit;
    ProcessingCenter processing{{}};
    KnownProblemStorageHealth storage;
    DuplicateScanCache cache;
    QThreadPool pool;
    std::unique_ptr<DuplicatesController> controller;
    QWidget* page = nullptr;

    // The answer has three states: no value means cancelled, while true and false both mean yes
    // and differ in whether the save box was ticked. The default false therefore lets a deletion
    // go ahead.
    CleanupAnswer answer = false;
    // No value stands for a cancelled prompt, which is different from a prompt that was answered.
    std::optional<QString> credential = QString();
    std::vector<CleanupConfirmation> asked;
    QStringList prompts;
    std::vector<DuplicateDeleteResult> results;
    int settingsOpened = 0;
    std::atomic_int credentialChecks = 0;
};

TEST_F(DuplicateCleanupDialogsTest, ApplyingRecommendationsDeletesEveryOtherCopyAfterTheAnswers) {
    ASSERT_TRUE(setTrashEnabled(*settings, false));
    scanTitles({u"Heat"_s, u"Ronin"_s});

    applyRecommendations(page, hooks(), allRows());

    ASSERT_TRUE(waitForResult());
    ASSERT_EQ(asked.size(), 1u);
    // Two titles with two copies each leave one surplus copy per title, hence 2 files. With the
    // trash off, the button has to say that the deletion is permanent.
    EXPECT_EQ(asked[0].confirmButton, u"Delete 2 files permanently"_s);
    EXPECT_FALSE(asked[0].saveBox.has_value());
    EXPECT_EQ(prompts, QStringList{u"Enter your PIN or password to delete 2 duplicate files."_s});
    EXPECT_EQ(results[0].deletedPermanently, 2);
    for (const QString& title : {u"Heat"_s, u"Ronin"_s}) {
        EXPECT_TRUE(QFile::exists(root() + u"/"_s + title + u".mkv"_s)) << title.toStdString();
        EXPECT_FALSE(QFile::exists(root() + u"/old/"_s + title + u".mkv"_s)) << title.toStdString();
    }
}

TEST_F(DuplicateCleanupDialogsTest, NoAnswerButYesChangesNothing) {
    struct Case {
        const char* name;
        CleanupAnswer answer;
        std::optional<QString> credential;
        int prompts;
    };
    // The prompt counts show the order of the questions: cancelling the confirmation means the PIN
    // is never asked for, while cancelling the PIN comes after a yes.
    const std::vector<Case> cases{
        {"the confirmation is cancelled", std::nullopt, QString(), 0},
        {"the PIN prompt is cancelled", true, std::nullopt, 1},
    };
    ASSERT_TRUE(setTrashEnabled(*settings, false));
    scanTitles({u"Heat"_s});
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        answer = test.answer;
        credential = test.credential;
        asked.clear();
        prompts.clear();
        // The counter starts from zero in each case, because the probing request of the case
        // before has already raised it to 1.
        credentialChecks = 0;
        applyRecommendations(page, hooks(), allRows());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !asked.empty(); }, 5000));
        // The absence of a deletion can't be waited for directly. A later request that is known to
        // be refused serves as a marker, so a count of exactly 1 means that nothing came before
        // it.
        ASSERT_TRUE(waitPastEarlierDeleteRequests());
        EXPECT_EQ(credentialChecks, 1) << "no delete was asked for before the refused one";
        EXPECT_EQ(prompts.size(), test.prompts);
        EXPECT_TRUE(results.empty());
        EXPECT_TRUE(QFile::exists(root() + u"/old/Heat.mkv"_s));
    }
}

TEST_F(DuplicateCleanupDialogsTest, DeletingTheRecommendedCopyKeepsTheOtherOne) {
    scanTitles({u"Heat"_s});
    const DuplicateGroupRow row = allRows().front();

    // The copy passed in is the one the recommendation would keep, so the action has to turn the
    // roles round and leave the other copy alone.
    deleteDuplicateCopy(page, hooks(), row, row.group.members[0]);

    ASSERT_TRUE(waitForResult());
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].title, u"Move this duplicate to the trash?"_s);
    EXPECT_TRUE(asked[0].paragraphs.front().startsWith(u"This moves Heat.mkv to the trash"_s));
    EXPECT_EQ(prompts, QStringList{u"Enter your PIN or password to delete this library entry."_s});
    EXPECT_EQ(results[0].trashed, 1);
    // Both copies are called Heat.mkv, so the text of the question can't tell them apart; the
    // paths on disk show which one went.
    EXPECT_FALSE(QFile::exists(root() + u"/Heat.mkv"_s));
    EXPECT_TRUE(QFile::exists(root() + u"/old/Heat.mkv"_s));
}

TEST_F(DuplicateCleanupDialogsTest, AHiddenPageIsNotAskedAnything) {
    scanTitles({u"Heat"_s});
    // A yes is ready, so if the question were asked after all, the old copy would be deleted and
    // the last check would fail.
    answer = true;
    const DuplicateGroupRow row = allRows().front();
    applyRecommendations(page, hooks(), {row});
    page->hide();
    // The languages beside the kept copies are read on the pool; the
    // question would follow their answer.
    ASSERT_TRUE(pool.waitForDone(5000) && test::flushDeferredWork());
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(QFile::exists(root() + u"/old/Heat.mkv"_s));
}

TEST_F(DuplicateCleanupDialogsTest, MarkingAGroupHidesItUntilUndo) {
    scanTitles({u"Heat"_s, u"Ronin"_s});
    // The groups are copied because marking changes the controller's state; a reference into it
    // would no longer show how things were before.
    const std::vector<DuplicateGroup> before = *controller->state().groups;
    const DuplicateGroup marked = before.front();
    QStringList unselected;

    markGroupIntentional(page, hooks(), marked, [&](const QString& key) { unselected << key; });

    // The page is told the key of the hidden group, so that it can drop the group from its
    // selection.
    EXPECT_EQ(unselected, QStringList{marked.key});
    EXPECT_TRUE(loadDuplicateAcks(*settings).contains(marked.key));
    EXPECT_EQ(controller->state().groups->size(), 1u);
    ASSERT_EQ(noticeTitles(), QStringList{u"Marked as intentional"_s});
    find<QPushButton>(u"markedIntentionalSettingsLink"_s)->click();
    EXPECT_EQ(settingsOpened, 1);

    find<QPushButton>(u"markedIntentionalUndo"_s)->click();

    // Undo must bring back the whole list as it was, order included, and also take the mark out of
    // the stored settings, or the group would be hidden again later.
    EXPECT_EQ(*controller->state().groups, before);
    EXPECT_FALSE(loadDuplicateAcks(*settings).contains(marked.key));
    ASSERT_TRUE(QTest::qWaitFor([&] { return noticeTitles().isEmpty(); }, 5000));
}

TEST_F(DuplicateCleanupDialogsTest, TheConfirmationAnswersWhetherTheSaveBoxStayedTicked) {
    CleanupConfirmation texts{u"Apply recommendations?"_s, {u"first"_s, u"second"_s}, u"First save"_s, u"Move"_s};
    for (const bool untick : {false, true}) {
        SCOPED_TRACE(untick);
        // The confirmation blocks in its own event loop, so the click has to be scheduled before
        // it opens. The timer fires once that loop runs and finds the dialog as the active modal
        // widget.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->text(), u"first\n\nsecond"_s);
            auto* save = box->findChild<QCheckBox*>(u"duplicateCleanupSaveSubtitles"_s);
            ASSERT_NE(save, nullptr);
            EXPECT_TRUE(save->isChecked());
            if (untick) save->setChecked(false);
            box->findChild<QAbstractButton*>(u"duplicateCleanupConfirm"_s)->click();
        });
        // The box starts ticked, so leaving it alone gives true and clearing it gives false; both
        // count as a yes.
        EXPECT_EQ(askCleanupConfirmation(page, texts), CleanupAnswer(!untick));
    }
    // Cancelling gives no value at all, even though the save box is still ticked, so the state of
    // the box can't be mistaken for consent.
    QTimer::singleShot(0, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        box->findChild<QAbstractButton*>(u"duplicateCleanupCancel"_s)->click();
    });
    EXPECT_EQ(askCleanupConfirmation(page, texts), std::nullopt);
}

}  // namespace
}  // namespace vlx
