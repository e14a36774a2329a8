// The Trash tab over real trash folders and a real encrypted library: what it
// counts and says, restoring, deleting for good and emptying, the selection
// keys, and that a refused question changes nothing.
#include "app/trash/ui/cleanup/trash_view.h"
#include "app/catalog/ui/lazy_row_list.h"
#include "app/catalog/ui/selection_bar.h"
#include "app/db/db_session.h"
#include "app/trash/trash_settings.h"
#include "tests/trash_ui/cleanup_ui_fixture.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>

namespace vlx::test {
namespace {

using namespace Qt::StringLiterals;

// Runs the trash tab on files in the .vlx-trash folders of library roots, and checks the screen
// and the disk after an action. The view's two questions are lambdas that read confirmAnswer and
// credentialAnswer when they are called, so a reply can be changed after the view is open, and the
// confirmation texts gather in asked. Loading and file work end later than the click: a test waits
// for the entries to change, then for reloaded(), before it reads labels.
class TrashViewTest : public CleanupUiTest {
protected:
    TrashView* openView() {
        TrashViewQuestions questions{
            [this](QWidget*, const QString& title, const QString& body, const QString&) {
                asked.append(title + u'|' + body);
                return confirmAnswer;
            },
            [this](QWidget*, const QString&) { return credentialAnswer; },
        };
        auto* view = new TrashView(services(), questions);
        show(view);
        // A load that takes over 5 s is recorded as a failure but the view is still returned,
        // since an ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !view->isLoading(); }, 5000));
        return view;
    }
    // Waits for the action and for the load after it. A timeout gives false, so callers wrap it in
    // ASSERT_TRUE.
    bool reloaded(TrashView* view) {
        return QTest::qWaitFor([&] { return !view->isBusy() && !view->isLoading(); }, 5000);
    }
    QString text(const QString& objectName) const {
        auto* label = window->findChild<QLabel*>(objectName);
        // A label that is missing and one that is hidden both read as "<hidden>", so text left in
        // a hidden label cannot pass for text on screen. Visibility is judged relative to the
        // window, whether or not the window itself is shown.
        return label != nullptr && label->isVisibleTo(window.get()) ? label->text() : u"<hidden>"_s;
    }
    QString banner() const { return text(u"trash-status-text"_s); }
    // Every line a notice shows, the title first.
    QStringList noticeLines() const {
        QStringList lines;
        for (NoticeBar* bar : NoticeHost::of(window.get())->bars()) {
            lines << bar->title();
            if (bar->content() != nullptr) {
                for (QLabel* label : bar->content()->findChildren<QLabel*>())
                    if (!label->text().isEmpty()) lines << label->text();
            }
        }
        return lines;
    }
    void click(const QString& objectName) {
        auto* button = find<QAbstractButton>(objectName);
        ASSERT_NE(button, nullptr);
        // click() on a disabled button does nothing in Qt, so the state is checked first;
        // otherwise the test would fail later, far from the cause.
        ASSERT_TRUE(button->isEnabled()) << objectName.toStdString();
        button->click();
    }

    QStringList asked;
    bool confirmAnswer = true;
    DeleteAuthResult credentialAnswer = DeleteAuthResult::allowed;
};

TEST_F(TrashViewTest, AnEmptyTrashAndOneFileAreCountedInTheirOwnWords) {
    const QString root = addRoot(u"TV"_s);
    // Stored before the view opens, so the 7 in the retention line must come from the settings.
    ASSERT_TRUE(setTrashRetentionDays(*settings, 7));
    TrashView* view = openView();
    EXPECT_EQ(text(u"trash-count-line"_s), u"Empty"_s);
    EXPECT_FALSE(find<QWidget>(u"trash-selection-bar"_s)->isVisibleTo(window.get()));
    EXPECT_FALSE(find<QPushButton>(u"trash-empty"_s)->isEnabled());
    EXPECT_TRUE(find<QWidget>(u"trash-empty-state"_s)->isVisibleTo(window.get()));
    EXPECT_EQ(text(u"trash-retention-line"_s),
              u"Files you delete from a library folder land here and are removed for good after 7 days. "
              "Change that in Settings → Storage & Backups."_s);

    // The file is added behind the open view, which is why the refresh is needed. Its 1536 bytes
    // are 1.5 KB and are shown rounded up as 2 KB.
    trashFile(root, u"Show/S01E01.mkv"_s, QByteArray(1536, 'x'));
    click(u"trash-refresh"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->entries().size() == 1; }, 5000));
    ASSERT_TRUE(reloaded(view));
    EXPECT_EQ(text(u"trash-count-line"_s), u"1 file · 2 KB"_s);
    EXPECT_TRUE(find<QWidget>(u"trash-selection-bar"_s)->isVisibleTo(window.get()));
    EXPECT_TRUE(find<QPushButton>(u"trash-empty"_s)->isEnabled());
    EXPECT_TRUE(find<QWidget>(u"trash-list"_s)->isVisibleTo(window.get()));
}

TEST_F(TrashViewTest, ATrashThatCannotBeReadSaysWhyAndShowsNothing) {
    const QString root = addRoot(u"TV"_s);
    trashFile(root, u"Show/S01E01.mkv"_s, "episode one");
    // Takes away the table of library roots so that the load fails while a file really is in the
    // trash. The empty list below then comes from the error, and the banner is what tells it from
    // a trash with nothing in it.
    ASSERT_TRUE(database()->run([](DbSession& session) { return session.execute("DROP TABLE library_roots"); }));
    TrashView* view = openView();

    EXPECT_TRUE(banner().startsWith(u"Could not read the trash: "_s)) << banner().toStdString();
    EXPECT_TRUE(view->statusIsError());
    EXPECT_TRUE(view->entries().empty());
    EXPECT_EQ(text(u"trash-count-line"_s), u"Empty"_s);
    EXPECT_TRUE(find<QWidget>(u"trash-empty-state"_s)->isVisibleTo(window.get()));
}

TEST_F(TrashViewTest, RestorePutsTheFileBackOrSaysWhereToFindIt) {
    const QString root = addRoot(u"TV"_s);
    const QString trashed = trashFile(root, u"Show/S01E01.mkv"_s, "episode one");
    // Written directly into the trash folder, so it has no record of its origin, unlike the file
    // from trashFile(). It is listed all the same, which gives two entries.
    const QString loose = writeFile(root, u".vlx-trash/loose.mkv"_s, "no record");
    TrashView* view = openView();
    ASSERT_EQ(view->entries().size(), 2u);

    click(u"trash-restore-"_s + loose);
    // The banner is read without waiting: with no origin on record the refusal comes during the
    // click and the file stays put.
    EXPECT_EQ(banner(),
              u"No record of where loose.mkv came from — move it back by hand from "_s + root + u"/.vlx-trash."_s);
    EXPECT_TRUE(view->statusIsError());
    EXPECT_TRUE(QFile::exists(loose));

    click(u"trash-restore-"_s + trashed);
    // The restored file leaves the list only after the work is done, so the banner and the disk
    // are read after that; the loose file is the one entry left.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->entries().size() == 1; }, 5000));
    ASSERT_TRUE(reloaded(view));
    EXPECT_EQ(banner(), u"Restored S01E01.mkv to "_s + root + u"/Show."_s);
    EXPECT_FALSE(view->statusIsError());
    EXPECT_EQ(readFile(root + u"/Show/S01E01.mkv"_s), "episode one");
    EXPECT_FALSE(QFile::exists(trashed));
}

TEST_F(TrashViewTest, RestoringASelectionWithAnUnknownOriginTellsWhatFailedAndWhy) {
    const QString root = addRoot(u"TV"_s);
    trashFile(root, u"Show/S01E02.mkv"_s, "episode two");
    writeFile(root, u".vlx-trash/loose.mkv"_s, "no record");
    TrashView* view = openView();
    ASSERT_EQ(view->entries().size(), 2u);

    // Qt delivers keyboard shortcuts according to the active window and the focused widget, so
    // both are set before the key press.
    window->activateWindow();
    view->setFocus();
    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(view->selection().count(), 2);
    click(u"trash-restore-selected"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !noticeLines().isEmpty(); }, 5000));
    // One of the two files has a record and one has not, so one fails. The notice gives the
    // failures in its title, then the number restored, then the reason.
    EXPECT_EQ(noticeLines(),
              (QStringList{u"1 of 2 files could not be restored"_s, u"Restored 1. The rest are still here."_s,
                           u"no record of where it came from"_s}));
    ASSERT_TRUE(reloaded(view));
    EXPECT_TRUE(QFile::exists(root + u"/Show/S01E02.mkv"_s));
    // The restored file left the list, and with it the selection.
    EXPECT_EQ(view->entries().size(), 1u);
    // The file that failed stays selected, so the user can see which one it was.
    EXPECT_EQ(view->selection().count(), 1);
    // Copies the first job into an optional, so that an empty job list fails the assertion below
    // and front() is not called on it. The title counts the two files requested, not the one
    // restored.
    const std::optional<ProcessingJob> job =
        center.jobs().empty() ? std::nullopt : std::optional(center.jobs().front());
    ASSERT_TRUE(job);
    EXPECT_EQ(job->title, u"Restoring 2 files from the trash"_s);
}

TEST_F(TrashViewTest, DeletingTheSelectionForGoodRemovesOnlyThoseFiles) {
    const QString root = addRoot(u"TV"_s);
    // Two files of 1024 bytes make the 2 KB named in the question; the third stays unselected to
    // show that it is spared.
    const QString a = trashFile(root, u"a.mkv"_s, QByteArray(1024, 'a'));
    const QString b = trashFile(root, u"b.mkv"_s, QByteArray(1024, 'b'));
    const QString kept = trashFile(root, u"c.mkv"_s, "kept");
    TrashView* view = openView();
    ASSERT_EQ(view->entries().size(), 3u);

    find<QCheckBox>(u"trash-check-"_s + a)->click();
    find<QCheckBox>(u"trash-check-"_s + b)->click();
    click(u"trash-delete-selected"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->entries().size() == 1; }, 5000));
    ASSERT_TRUE(reloaded(view));
    EXPECT_EQ(asked, QStringList{u"Delete 2 files for good?|This permanently deletes the 2 selected files (2 KB). "
                                 "This cannot be undone: nothing can be restored afterwards."_s});
    EXPECT_EQ(banner(), u"Deleted 2 files."_s);
    EXPECT_FALSE(QFile::exists(a));
    // The record beside the file has to go with it, or it would be left describing a file that no
    // longer exists.
    EXPECT_FALSE(QFile::exists(a + u".meta.json"_s));
    EXPECT_FALSE(QFile::exists(b));
    EXPECT_TRUE(QFile::exists(kept));
    EXPECT_EQ(view->selection().count(), 0);
}

TEST_F(TrashViewTest, EmptyingCountsFilesAndLibraryFoldersWithoutSidecars) {
    const QString tv = addRoot(u"TV"_s);
    const QString films = addRoot(u"Films"_s);
    trashFile(tv, u"a.mkv"_s, "a");
    trashFile(tv, u"b.mkv"_s, "b");
    trashFile(films, u"c.mkv"_s, "c");
    TrashView* view = openView();
    ASSERT_EQ(view->entries().size(), 3u);

    click(u"trash-empty"_s);
    // Waits for the message as well as the empty list, because the entries may be gone before the
    // banner is set.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->entries().empty() && view->statusMessage(); }, 5000));
    EXPECT_EQ(asked, QStringList{u"Empty the trash?|This permanently deletes all 3 files in the trash across 2 "
                                 "library folders. Nothing can be restored afterwards."_s});
    EXPECT_EQ(banner(), u"Emptied the trash — 3 files removed."_s);
    // Hidden entries are included in the test, so a leftover record or dot file would be noticed.
    // isEmpty() is also true when the folder itself is gone.
    EXPECT_TRUE(QDir(tv + u"/.vlx-trash"_s).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    EXPECT_TRUE(QDir(films + u"/.vlx-trash"_s).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

TEST_F(TrashViewTest, ARefusedQuestionDeletesNothing) {
    struct Case {
        const char* name;
        bool confirm;
        DeleteAuthResult credential;
        // No value means that the view must show no message at all.
        std::optional<QString> banner;
    };
    // Each row stops at a different point. In the first the credential would be allowed, so only
    // the confirmation holds the deletion back; in the other two the confirmation passes.
    // Cancelling is silent, while a wrong PIN is explained.
    const std::vector<Case> cases{
        {"cancelled confirmation", false, DeleteAuthResult::allowed, std::nullopt},
        {"cancelled PIN prompt", true, DeleteAuthResult::cancelled, std::nullopt},
        {"wrong PIN", true, DeleteAuthResult::wrongCredential,
         u"That PIN or password is not right, so nothing was deleted."_s},
    };
    const QString root = addRoot(u"TV"_s);
    const QString trashed = trashFile(root, u"a.mkv"_s, "a");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new window for each row keeps find() from meeting the widgets of the previous view,
        // and its status from being read as this one's.
        freshWindow();
        confirmAnswer = c.confirm;
        credentialAnswer = c.credential;
        TrashView* view = openView();
        // Tries both ways of deleting, the button of one row and emptying the whole trash, under
        // the same replies.
        click(u"trash-delete-"_s + trashed);
        click(u"trash-empty"_s);
        // A refusal is settled within the click and starts no background work, so there is nothing
        // to wait for.
        EXPECT_FALSE(view->isBusy());
        EXPECT_EQ(view->statusMessage(), c.banner);
        EXPECT_TRUE(QFile::exists(trashed));
    }
}

TEST_F(TrashViewTest, CtrlATogglesEveryRowAndEscapeClears) {
    const QString root = addRoot(u"TV"_s);
    const QString a = trashFile(root, u"a.mkv"_s, "a");
    trashFile(root, u"b.mkv"_s, "b");
    TrashView* view = openView();
    window->activateWindow();
    view->setFocus();

    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(view->selection().count(), 2);
    EXPECT_EQ(find<QCheckBox>(u"trash-check-"_s + a)->checkState(), Qt::Checked);
    // The second press finds everything selected and therefore clears: the count goes from 2 to 0.
    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(view->selection().count(), 0);

    find<QCheckBox>(u"trash-check-"_s + a)->click();
    // One of two rows is ticked, so the box for all of them is neither on nor off.
    EXPECT_EQ(find<SelectionBar>(u"trash-selection-bar"_s)->selectAllBox()->checkState(), Qt::PartiallyChecked);
    // Escape has to clear the selection and also untick the row's box, which was set by a click
    // and not by the keys.
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_EQ(view->selection().count(), 0);
    EXPECT_EQ(find<QCheckBox>(u"trash-check-"_s + a)->checkState(), Qt::Unchecked);
}

TEST_F(TrashViewTest, RowsAreMadeOnlyAsTheyScrollIntoView) {
    const QString root = addRoot(u"TV"_s);
    // Pads the number to three digits, as in file-007, so that sorting by name and by number give
    // the same order.
    for (int i = 0; i < 400; ++i) writeFile(root, u".vlx-trash/file-%1.mkv"_s.arg(i, 3, 10, QChar(u'0')), "x");
    TrashView* view = openView();
    ASSERT_EQ(view->entries().size(), 400u);
    auto* list = find<LazyRowList>(u"trash-list"_s);
    ASSERT_NE(list, nullptr);
    EXPECT_NE(list->builtRow(0), nullptr);
    // builtRow() gives null for a row that has no widget yet. With 400 entries the last row is far
    // out of view, so only its entry exists.
    EXPECT_EQ(list->builtRow(399), nullptr);

    // Jumps to the end in one step, so the rows in between are not passed through: 399 gets its
    // widget and 200 still has none.
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    ASSERT_NE(list->builtRow(399), nullptr);
    EXPECT_EQ(list->builtRow(200), nullptr);
    // The restore button carries the path of the last entry, which shows that a row built late is
    // still matched to the entry at its own index.
    EXPECT_NE(list->builtRow(399)->findChild<QToolButton*>(u"trash-restore-"_s + view->entries().back().path), nullptr);
}

}  // namespace
}  // namespace vlx::test
