// The Preserved originals tab over a real database, real files and the real
// preserved-originals service: what it lists, and what its buttons do to the
// files on disk.
#include "app/trash/ui/originals/preserved_originals_screen.h"

#include "app/catalog/ui/selection_bar.h"
#include "app/core/formatters.h"
#include "app/trash/trash_settings.h"
#include "tests/trash_ui/originals_ui_fixture.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QToolButton>

namespace vlx::test {
namespace {

using namespace Qt::StringLiterals;

// Opens the screen in the test window and works it through its widgets, found by object name.
// Presses ask their questions at once and get the fixture's prepared answers, so those must be set
// before the click. The changes themselves run in the background, so a test waits for the screen's
// rows, a notice or a message before it looks at the files or the database. Copies come from
// preserve(), which writes the file and registers its row.
class PreservedOriginalsScreenTest : public OriginalsUiTest {
protected:
    // Rows are loaded after the screen is shown, so this waits until they are there. The dialogs
    // look up the fixture's answers each time they are used, so a test can change them while the
    // screen is open.
    PreservedOriginalsScreen* open() {
        auto* screen = new PreservedOriginalsScreen(services(), nullptr, dialogs());
        show(screen);
        EXPECT_TRUE(QTest::qWaitFor([&] { return screen->isLoaded(); }, 5000));
        return screen;
    }

    QString text(const QString& objectName) {
        auto* label = find<QLabel>(objectName);
        return label ? label->text() : QString();
    }

    // Row buttons are named by the path of the copy, while the checkboxes, row widgets and kept
    // labels are named by the row's id.
    QAbstractButton* rowButton(const QString& action, const PreservedOriginal& row) {
        return find<QToolButton>(u"preserved-"_s + action + u'-' + row.preservedPath);
    }

    // The bar's current button (buttons it replaced may still wait for deletion).
    QAbstractButton* barButton(const QString& key) {
        for (QAbstractButton* button : find<SelectionBar>(u"preserved-selection-bar"_s)->actionButtons()) {
            if (button->objectName() == key) return button;
        }
        ADD_FAILURE() << key.toStdString();
        return nullptr;
    }

    // Looks at the list the screen holds and not at the table, so it also shows that the screen
    // has caught up with the change.
    bool waitForRows(PreservedOriginalsScreen* screen, std::size_t count) {
        return QTest::qWaitFor([&] { return screen->rows().size() == count; }, 5000);
    }
};

TEST_F(PreservedOriginalsScreenTest, ListsEveryCopyNewestFirstWithCountsByFeatureAndTotalSize) {
    auto* empty = open();
    EXPECT_EQ(text(u"preserved-count"_s), u"0 preserved original(s)"_s);
    EXPECT_EQ(text(u"preserved-total"_s), u"0 B"_s);
    EXPECT_FALSE(find<SelectionBar>(u"preserved-selection-bar"_s)->isVisible());
    EXPECT_TRUE(find<QLabel>(u"preserved-empty"_s)->isVisible());
    // The next screen uses the same object names, so this one has to be gone before find() looks
    // for them again.
    delete empty;

    // The copies are registered oldest first, 72, 5 and 0 hours ago, so the expected order is the
    // reverse of the order they were stored in.
    const PreservedOriginal oldest = preserve(u"Old.mkv"_s, u"manual_rename"_s, 72);
    const PreservedOriginal middle = preserve(u"Mid.mkv"_s, u"transcoder"_s, 5);
    const PreservedOriginal newest = preserve(u"New.mkv"_s, u"transcoder"_s, 0);
    auto* screen = open();

    ASSERT_EQ(screen->rows().size(), 3u);
    EXPECT_EQ(screen->rows()[0].id, newest.id);
    EXPECT_EQ(screen->rows()[2].id, oldest.id);
    // Features are listed by count, not by age or alphabet: two copies from transcoder come before
    // one from manual_rename.
    EXPECT_EQ(text(u"preserved-count"_s), u"3 preserved original(s) — transcoder: 2 • manual_rename: 1"_s);
    EXPECT_EQ(text(u"preserved-total"_s), formatByteSize(oldest.sizeBytes + middle.sizeBytes + newest.sizeBytes));
    EXPECT_TRUE(find<SelectionBar>(u"preserved-selection-bar"_s)->isVisible());
    EXPECT_FALSE(find<QLabel>(u"preserved-empty"_s)->isVisible());

    // A copy removed elsewhere leaves the list and the selection.
    find<QCheckBox>(u"preserved-check-%1"_s.arg(middle.id))->click();
    EXPECT_EQ(screen->selection().count(), 1);
    // The row is deleted straight from the table, without using the screen, so the list and the
    // selection have to follow a change the screen did not make.
    ASSERT_TRUE(
        database()->run([&](DbSession& session) { return deletePreservedOriginalsByIds(session, {middle.id}); }));
    ASSERT_TRUE(waitForRows(screen, 2));
    EXPECT_EQ(screen->selection().count(), 0);
    EXPECT_EQ(text(u"preserved-count"_s), u"2 preserved original(s) — transcoder: 1 • manual_rename: 1"_s);
}

TEST_F(PreservedOriginalsScreenTest, SelectionFollowsClicksAndKeys) {
    const PreservedOriginal first = preserve(u"A.mkv"_s, u"transcoder"_s, 3);
    // Registered with the keep flag already set, so the two rows start out different.
    const PreservedOriginal second = preserve(u"B.mkv"_s, u"transcoder"_s, 2, true);
    auto* screen = open();
    auto* bar = find<SelectionBar>(u"preserved-selection-bar"_s);
    EXPECT_FALSE(bar->showsSelection());

    find<QCheckBox>(u"preserved-check-%1"_s.arg(second.id))->click();
    EXPECT_TRUE(bar->showsSelection());
    EXPECT_EQ(bar->countLabel()->text(), u"1 selected"_s);
    // The only selected row is already kept, so the button offers the opposite.
    EXPECT_EQ(barButton(u"preserved-keep-selected"_s)->text(), u"Drop keep forever"_s);
    // One of two rows is selected, which is neither none nor all.
    EXPECT_EQ(bar->selectAllBox()->checkState(), Qt::PartiallyChecked);

    // Key presses need the screen to have the focus, as they would in use.
    screen->setFocus();
    QTest::keyClick(screen, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(screen->selection().count(), 2);
    EXPECT_EQ(bar->selectAllBox()->checkState(), Qt::Checked);
    // A kept and a not kept row: the selection is kept forever as a whole.
    EXPECT_EQ(barButton(u"preserved-keep-selected"_s)->text(), u"Keep forever"_s);
    barButton(u"preserved-keep-selected"_s)->click();
    // Both rows count as changed, although one of them was kept before.
    ASSERT_TRUE(waitForNotice(u"Changed 2 files"_s));
    for (const PreservedOriginal& row : storedRows()) EXPECT_TRUE(row.userMarkedKeep) << row.id;

    QTest::keyClick(screen, Qt::Key_Escape);
    EXPECT_EQ(screen->selection().count(), 0);
    EXPECT_FALSE(bar->showsSelection());

    // A plain click on a row selects that row alone.
    auto* firstRow = find<QWidget>(u"preserved-row-%1"_s.arg(first.id));
    // A checkbox or button would take the press for itself, so it goes half the width across and 4
    // pixels below the top edge instead of to the centre.
    QTest::mouseClick(firstRow, Qt::LeftButton, {}, QPoint(firstRow->width() / 2, 4));
    EXPECT_TRUE(screen->selection().isSelected(QString::number(first.id)));
    EXPECT_EQ(screen->selection().count(), 1);
}

TEST_F(PreservedOriginalsScreenTest, ARowBeingDeletedIsBusyAndASecondPressIsIgnored) {
    const PreservedOriginal row = preserve(u"Film.mkv"_s, u"transcoder"_s, 1);
    auto* screen = open();
    holdWork = true;
    rowButton(u"delete"_s, row)->click();
    ASSERT_EQ(questions.size(), 1);
    // There is no wait between the press and these checks: the busy mark and the disabled buttons
    // have to be in place by the time click() returns.
    EXPECT_NE(window->findChild<QWidget*>(u"preserved-busy-"_s + row.preservedPath), nullptr);
    EXPECT_FALSE(rowButton(u"delete"_s, row)->isEnabled());
    EXPECT_FALSE(rowButton(u"restore"_s, row)->isEnabled());
    EXPECT_FALSE(rowButton(u"keep"_s, row)->isEnabled());
    // Whatever reaches the row while it works is turned away before asking.
    QMetaObject::invokeMethod(rowButton(u"delete"_s, row), "clicked");
    EXPECT_EQ(questions.size(), 1);
    EXPECT_TRUE(QFileInfo::exists(row.preservedPath));

    releaseHeld();
    ASSERT_TRUE(waitForRows(screen, 0));
    EXPECT_EQ(trashedFiles(), QStringList{u"Film.mkv"_s});
    EXPECT_EQ(window->findChild<QWidget*>(u"preserved-busy-"_s + row.preservedPath), nullptr);
}

TEST_F(PreservedOriginalsScreenTest, KeepForeverTogglesTheRowWithoutAsking) {
    const PreservedOriginal row = preserve(u"Film.mkv"_s, u"transcoder"_s, 1);
    auto* screen = open();
    // The kept label exists only while the flag is set, so its absence is checked by looking for
    // no widget at all, not for a hidden one.
    EXPECT_EQ(window->findChild<QLabel*>(u"preserved-kept-%1"_s.arg(row.id)), nullptr);

    rowButton(u"keep"_s, row)->click();
    // The flag is awaited in the screen's own rows and then read from the table, so both the
    // display and the stored value are covered.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->rows().empty() && screen->rows()[0].userMarkedKeep; }, 5000));
    EXPECT_TRUE(storedRows()[0].userMarkedKeep);
    EXPECT_NE(window->findChild<QLabel*>(u"preserved-kept-%1"_s.arg(row.id)), nullptr);
    EXPECT_EQ(rowButton(u"keep"_s, row)->toolTip(), u"Drop the keep-forever flag"_s);

    rowButton(u"keep"_s, row)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->rows()[0].userMarkedKeep; }, 5000));
    EXPECT_FALSE(storedRows()[0].userMarkedKeep);
    // Neither setting nor dropping the flag may ask a question or check the lock.
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_TRUE(credentialChecks.isEmpty());
}

TEST_F(PreservedOriginalsScreenTest, RestoreIsRefusedForACopyWhoseOriginalPlaceIsUnknown) {
    // The last argument makes the row name the copy as its own original. With originalPath equal
    // to preservedPath there is no other place to put the file back to.
    const PreservedOriginal unknown = preserve(u"Found.mkv"_s, u"transcoder"_s, 2, false, false);
    const PreservedOriginal known = preserve(u"Known.mkv"_s, u"transcoder"_s, 1);
    open();

    QAbstractButton* refused = rowButton(u"restore"_s, unknown);
    EXPECT_FALSE(refused->isEnabled());
    EXPECT_EQ(refused->toolTip(), u"VLX does not know where this original belonged"_s);
    QAbstractButton* allowed = rowButton(u"restore"_s, known);
    EXPECT_TRUE(allowed->isEnabled());
    EXPECT_EQ(allowed->toolTip(), u"Restore: replace "_s + known.originalPath + u" with this copy"_s);
}

TEST_F(PreservedOriginalsScreenTest, RestorePutsTheCopyBackAfterTheQuestionAndTheLockCheck) {
    const PreservedOriginal row = preserve(u"Film.mkv"_s, u"transcoder"_s, 1);
    // Puts a file where the original belongs, so the restore has something to replace.
    writeFile(root, u"Film.mkv"_s, "converted");
    auto* screen = open();

    // The question comes before the lock check: when it is declined, no PIN is asked for and the
    // converted file stays.
    confirmAnswer = false;
    rowButton(u"restore"_s, row)->click();
    EXPECT_EQ(questions, QStringList{u"Restore preserved original?"_s});
    EXPECT_TRUE(credentialChecks.isEmpty());
    EXPECT_EQ(readFile(row.originalPath), QByteArray("converted"));

    confirmAnswer = true;
    rowButton(u"restore"_s, row)->click();
    ASSERT_TRUE(waitForRows(screen, 0));
    // A single check is expected although restore was pressed twice, because the first press ended
    // at the question.
    EXPECT_EQ(credentialChecks, QStringList{u"Restoring replaces the file at "_s + row.originalPath +
                                            u". Enter your PIN or password to go ahead."_s});
    EXPECT_EQ(readFile(row.originalPath), QByteArray("original Film.mkv"));
    EXPECT_FALSE(QFileInfo::exists(row.preservedPath));
    // The copy is back at its place, so the Film.mkv in the trash is the converted file it
    // replaced.
    EXPECT_EQ(trashedFiles(), QStringList{u"Film.mkv"_s});
}

TEST_F(PreservedOriginalsScreenTest, ARestoreThatLeavesTheReplacedFileAsideSaysTheCopyIsBack) {
    // The root's trash cannot be made, so a replaced file stays beside its copy.
    writeFile(root, u".vlx-trash"_s, "in the way");
    auto* screen = open();
    struct Case {
        const char* name;
        bool batch;
        QStringList notices;
    };
    // The same leftover is reported differently: the single restore is checked for its success
    // notice alone, the batch for a second notice that counts the files left aside.
    const Case cases[] = {
        {"One.mkv", false, {u"Restored One.mkv"_s}},
        {"Two.mkv", true, {u"Restored 1 file"_s, u"1 file that a restore replaced could not go to the trash"_s}},
    };
    for (const Case& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        SCOPED_TRACE(c.name);
        const PreservedOriginal row = preserve(name, u"transcoder"_s, 1);
        writeFile(root, name, "converted " + name.toUtf8());
        // The screen is already open, so the new row has to reach its list before a button can be
        // found for it.
        ASSERT_TRUE(waitForRows(screen, 1));
        if (c.batch) {
            find<SelectionBar>(u"preserved-selection-bar"_s)->selectAllBox()->click();
            barButton(u"preserved-restore-selected"_s)->click();
        } else {
            rowButton(u"restore"_s, row)->click();
        }
        for (const QString& title : c.notices) EXPECT_TRUE(waitForNotice(title)) << title.toStdString();
        EXPECT_FALSE(noticeTitles().contains(u"Could not restore "_s + name));
        EXPECT_EQ(readFile(row.originalPath), "original " + name.toUtf8());
        // The list must be empty again before the next case, whose select-all is meant to take one
        // row only.
        ASSERT_TRUE(waitForRows(screen, 0));
        // The replaced file is kept under another name in its folder.
        QStringList kept;
        // Hidden files are included, so a leftover whose name starts with a dot is found too. The
        // file .vlx-trash is read as well but has other content, and the film's name in the
        // content keeps the leftovers of the two cases apart.
        for (const QString& file : QDir(root).entryList(QDir::Files | QDir::Hidden)) {
            if (readFile(root + u'/' + file) == "converted " + name.toUtf8()) kept << file;
        }
        EXPECT_EQ(kept.size(), 1) << kept.join(u", "_s).toStdString();
    }
}

TEST_F(PreservedOriginalsScreenTest, DeleteMovesTheCopyToTheTrashOnlyWhenConfirmedAndAllowed) {
    const PreservedOriginal row = preserve(u"Film.mkv"_s, u"transcoder"_s, 1);
    ASSERT_TRUE(setTrashEnabled(*settings, true));
    auto* screen = open();
    struct Case {
        bool confirm;
        bool allow;
        // The length of credentialChecks so far, not per case: a declined question adds nothing,
        // then the refused lock check adds the first entry.
        int checks;
    };
    // Refused first at the question, then at the lock check: nothing moves.
    for (const Case& c : {Case{false, true, 0}, Case{true, false, 1}}) {
        confirmAnswer = c.confirm;
        credentialAnswer = c.allow;
        rowButton(u"delete"_s, row)->click();
        // A refused delete gives no row change to wait for, so deferred work is flushed before
        // checking that nothing moved.
        ASSERT_TRUE(flushDeferredWork());
        EXPECT_EQ(credentialChecks.size(), c.checks);
        EXPECT_TRUE(QFileInfo::exists(row.preservedPath));
        EXPECT_EQ(screen->rows().size(), 1u);
    }
    EXPECT_EQ(questions.last(), u"Move file to the trash?"_s);

    confirmAnswer = true;
    credentialAnswer = true;
    // Third press on the same row: the two refusals must have left it usable.
    rowButton(u"delete"_s, row)->click();
    ASSERT_TRUE(waitForRows(screen, 0));
    EXPECT_EQ(credentialChecks.last(), u"Enter your PIN or password to delete Film.mkv."_s);
    EXPECT_FALSE(QFileInfo::exists(row.preservedPath));
    EXPECT_EQ(trashedFiles(), QStringList{u"Film.mkv"_s});
    EXPECT_TRUE(storedRows().empty());
}

TEST_F(PreservedOriginalsScreenTest, BatchDeleteReportsTheCopyThatCouldNotBeMoved) {
    // The second root's trash cannot be made: a file holds its name.
    const QString other = dir.filePath(u"Shows"_s);
    addRoot(other);
    writeFile(other, u".vlx-trash"_s, "in the way");
    // Lies under the second root, so it needs the trash that cannot be made, while the other copy
    // uses the trash of the first root.
    const PreservedOriginal stuck = preserve(u"Stuck.mkv"_s, u"transcoder"_s, 2, false, true, other);
    const PreservedOriginal movable = preserve(u"Film.mkv"_s, u"transcoder"_s, 1);
    auto* screen = open();

    find<SelectionBar>(u"preserved-selection-bar"_s)->selectAllBox()->click();
    EXPECT_EQ(screen->selection().count(), 2);
    barButton(u"preserved-delete-selected"_s)->click();
    // One question and one lock check cover the whole batch, and both have been made by the time
    // the click returns.
    EXPECT_EQ(questions.last(), u"Move 2 preserved originals to the trash?"_s);
    EXPECT_EQ(credentialChecks.last(), u"Enter your PIN or password to delete 2 preserved originals."_s);

    ASSERT_TRUE(waitForNotice(u"1 of 2 files could not be deleted"_s));
    EXPECT_FALSE(screen->isBatchRunning());
    EXPECT_FALSE(QFileInfo::exists(movable.preservedPath));
    EXPECT_EQ(trashedFiles(), QStringList{u"Film.mkv"_s});
    // The copy that could not be moved keeps its place and content, and below its row stays in the
    // list.
    EXPECT_EQ(readFile(stuck.preservedPath), QByteArray("original Stuck.mkv"));
    ASSERT_TRUE(waitForRows(screen, 1));
    EXPECT_EQ(screen->rows()[0].id, stuck.id);
}

TEST_F(PreservedOriginalsScreenTest, CopiesTrashedWithoutATrackRecordEntrySaySo) {
    // The trigger makes every insert into the Track Record table fail and leaves the other tables
    // working. Files can still be moved and rows dropped; only the record of it is lost.
    ASSERT_TRUE(database()->run([](DbSession& session) {
        return session.execute(
            "CREATE TRIGGER refuse_records BEFORE INSERT ON track_record_entries "
            "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    }));
    // Three copies: one for the row's own button, two for the batch.
    const PreservedOriginal single = preserve(u"One.mkv"_s, u"transcoder"_s, 3);
    preserve(u"Two.mkv"_s, u"transcoder"_s, 2);
    preserve(u"Three.mkv"_s, u"transcoder"_s, 1);
    auto* screen = open();

    rowButton(u"delete"_s, single)->click();
    ASSERT_TRUE(waitForNotice(u"1 file moved to the trash without a Track Record entry"_s));
    ASSERT_TRUE(waitForRows(screen, 2));

    find<SelectionBar>(u"preserved-selection-bar"_s)->selectAllBox()->click();
    barButton(u"preserved-delete-selected"_s)->click();
    ASSERT_TRUE(waitForNotice(u"2 files moved to the trash without a Track Record entry"_s));
    // The missing record does not turn the deletion into a failure: the batch reports its success
    // next to the warning.
    EXPECT_TRUE(noticeTitles().contains(u"Deleted 2 files"_s));
    ASSERT_TRUE(waitForRows(screen, 0));
    QStringList trashed = trashedFiles();
    // The order in which a directory is walked is not fixed, so the names are sorted before they
    // are compared.
    trashed.sort();
    EXPECT_EQ(trashed, (QStringList{u"One.mkv"_s, u"Three.mkv"_s, u"Two.mkv"_s}));
}

TEST_F(PreservedOriginalsScreenTest, RestoresWithoutATrackRecordEntrySaySo) {
    // With inserts into the Track Record table refused, a restore can still put the file back but
    // cannot be recorded.
    ASSERT_TRUE(database()->run([](DbSession& session) {
        return session.execute(
            "CREATE TRIGGER refuse_records BEFORE INSERT ON track_record_entries "
            "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    }));
    const PreservedOriginal single = preserve(u"One.mkv"_s, u"transcoder"_s, 3);
    const PreservedOriginal second = preserve(u"Two.mkv"_s, u"transcoder"_s, 2);
    preserve(u"Three.mkv"_s, u"transcoder"_s, 1);
    auto* screen = open();
    // Ties the text to its title: true only when a label in a notice with that title has exactly
    // this text. Other notices with the same title are searched too.
    const auto noticeSays = [&](const QString& title, const QString& text) {
        for (NoticeBar* bar : NoticeHost::of(window.get())->bars()) {
            if (bar->title() != title) continue;
            for (const QLabel* label : bar->findChildren<QLabel*>())
                if (label->text() == text) return true;
        }
        return false;
    };

    rowButton(u"restore"_s, single)->click();
    ASSERT_TRUE(waitForNotice(u"Restored One.mkv"_s));
    // A single restore carries the warning inside its success notice; the batch below shows it as
    // a notice of its own.
    EXPECT_TRUE(noticeSays(u"Restored One.mkv"_s,
                           u"The change could not be saved to Track Record, so it cannot be "
                           u"undone from inside the app."_s));
    EXPECT_FALSE(noticeTitles().contains(u"Could not restore One.mkv"_s));
    ASSERT_TRUE(waitForRows(screen, 2));

    find<SelectionBar>(u"preserved-selection-bar"_s)->selectAllBox()->click();
    barButton(u"preserved-restore-selected"_s)->click();
    ASSERT_TRUE(waitForNotice(u"2 restores not saved to Track Record"_s));
    EXPECT_TRUE(
        noticeSays(u"2 restores not saved to Track Record"_s, u"Those cannot be undone from inside the app."_s));
    EXPECT_TRUE(noticeTitles().contains(u"Restored 2 files"_s));
    ASSERT_TRUE(waitForRows(screen, 0));
    EXPECT_EQ(readFile(single.originalPath), QByteArray("original One.mkv"));
    EXPECT_EQ(readFile(second.originalPath), QByteArray("original Two.mkv"));
}

TEST_F(PreservedOriginalsScreenTest, ScanNowRegistersCopiesLyingInOriginalsFolders) {
    auto* screen = open();
    // Written without a row, so the open screen cannot list the file until a scan registers it.
    writeFile(root, u"_originals/Before.mkv"_s, "kept before the register");

    find<QAbstractButton>(u"preserved-scan-now"_s)->click();
    // The scan reports through the message dialog, which the fixture records as title and text
    // joined by a colon.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.isEmpty(); }, 5000));
    EXPECT_EQ(messages.last(),
              u"Scan complete: Registered 1 file(s) found in _originals/ folders. They will appear in "
              "the list above."_s);
    ASSERT_TRUE(waitForRows(screen, 1));
    EXPECT_EQ(screen->rows()[0].preservedPath, root + u"/_originals/Before.mkv"_s);

    // The file is still in its folder but registered by now, so a second scan must not add it
    // again.
    find<QAbstractButton>(u"preserved-scan-now"_s)->click();
    // Messages pile up, so the wait is for the second one; last() would otherwise still give the
    // result of the first scan.
    ASSERT_TRUE(QTest::qWaitFor([&] { return messages.size() == 2; }, 5000));
    EXPECT_EQ(messages.last(), u"Scan complete: No new preserved originals found. The list is up to date."_s);
}

}  // namespace
}  // namespace vlx::test
