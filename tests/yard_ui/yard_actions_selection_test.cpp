/*
 * Checks which items the Yard's actions touch when the selection and the shown list differ. Tests
 * store items, let the state follow the table, narrow the list with a search and often select a
 * hidden id as well, so that an action reaching too far shows in that item's row. Stored changes
 * arrive after the action returns and are waited for with a time limit. Others drop files into the
 * Yard, or drive the adding panel and the rename progress through the state alone, with no intake
 * or rename run behind them.
 */
#include "tests/yard_ui/yard_actions_fixture.h"

#include "app/db/tables/track_record_audit_log.h"
#include "app/yard/ui/actions/yard_adding_panel.h"
#include "app/yard/ui/actions/yard_rename_progress.h"
#include "tests/support/stored_words.h"

#include <QLabel>

namespace vlx::test {
namespace {

using namespace Qt::StringLiterals;

class YardSelectionActionsTest : public YardActionsTest {
protected:
    // Shows only the items whose names hold `text`.
    void search(const QString& text) {
        // The filter is copied, changed and set back whole, so its other fields stay as they were.
        YardListFilter filter = state.listFilter();
        filter.search = text;
        state.setListFilter(filter);
    }

    // Gives the text of the first bar with this title. An empty string means that no bar has the
    // title or that its content is not a label, so comparing with a real text also proves the bar
    // is there.
    QString noticeText(const QString& title) const {
        for (NoticeBar* bar : NoticeHost::of(window.get())->bars()) {
            if (bar->title() != title) continue;
            auto* label = qobject_cast<QLabel*>(bar->content());
            return label ? label->text() : QString();
        }
        return {};
    }
};

TEST_F(YardSelectionActionsTest, SelectAllTakesExactlyTheShownItemsAndClearEmptiesTheSelection) {
    const qint64 shown = item(u"in/keep.mkv"_s, u"Review"_s, u"A.mkv"_s);
    const qint64 hidden = item(u"in/other.mkv"_s, u"Review"_s, u"B.mkv"_s);
    followTable();
    // The hidden item is selected beforehand, so the check shows that selecting all replaces the
    // old selection instead of adding to it.
    state.setSelectedIds({hidden});
    search(u"keep"_s);

    actions->selectAllShown();
    EXPECT_EQ(state.selectedIds(), (QSet<qint64>{shown}));
    actions->clearYardSelection();
    EXPECT_TRUE(state.selectedIds().isEmpty());
}

// The selection approves only the shown items; "Approve all" approves every
// item, also the hidden ones, and counts the shown ones.
TEST_F(YardSelectionActionsTest, ApprovingTheSelectionActsOnTheShownItemsAndApproveAllOnEvery) {
    // hiddenAfter is the status the item outside the search must end with.
    struct Case {
        const char* action;
        const char* text;
        const char* hiddenAfter;
    };
    // Both texts say 1 although three items are selected: the second is Ready already and the
    // third is hidden. In the "all" case the hidden one is approved too, but not counted.
    const Case cases[] = {
        {"selected", "1 item(s) marked as Ready. They will be renamed when you click Rename files.", "Review"},
        {"all", "1 item(s) marked as Ready.", "Ready"},
    };
    for (const Case& c : cases) {
        // The tag starts each file name, so the search "all-keep" of the second round does not
        // match "selected-keep.mkv" left from the first.
        const QString tag = QString::fromLatin1(c.action);
        const qint64 shown = item(u"in/"_s + tag + u"-keep.mkv"_s, u"Review"_s, u"A.mkv"_s);
        const qint64 ready = item(u"in/"_s + tag + u"-keep-ready.mkv"_s, u"Ready"_s, u"R.mkv"_s);
        const qint64 hidden = item(u"in/"_s + tag + u"-other.mkv"_s, u"Review"_s, u"B.mkv"_s);
        followTable();
        search(tag + u"-keep"_s);
        state.setSelectedIds({shown, ready, hidden});

        if (tag == u"all"_s) {
            actions->approveAll();
        } else {
            actions->approveSelected();
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return row(shown)->status == u"Ready"_s; }, 5000)) << c.action;
        ASSERT_TRUE(waitForNotice(u"Approved"_s));
        EXPECT_EQ(noticeText(u"Approved"_s), QString::fromLatin1(c.text));
        // That the hidden item stays in Review means something only after all pending work has
        // ended.
        ASSERT_TRUE(settle());
        EXPECT_EQ(row(hidden)->status, QString::fromLatin1(c.hiddenAfter)) << c.action;
        // The second round waits for a notice with the same title, which the first round's bar
        // would satisfy at once, so it gets a new window, page and actions.
        freshWindow();
        page = new QWidget;
        actions = new YardScreenActions(*services, page);
        show(page);
    }
}

TEST_F(YardSelectionActionsTest, NothingTickedMeansNothingHappensAndNothingIsShown) {
    const qint64 waiting = item(u"in/a.mkv"_s, u"Review"_s, u"A.mkv"_s);
    followTable();

    actions->approveSelected();
    actions->renameSelected();
    actions->confirmRemoveSelected();
    actions->reprocessSelected();
    ASSERT_TRUE(settle());
    EXPECT_TRUE(noticeTitles().isEmpty());
    EXPECT_EQ(row(waiting)->status, u"Review"_s);
    // Looks for a question left open, as confirmRemoveSelected() would ask one if it went ahead.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(YardSelectionActionsTest, RemovingAsksThenDropsTheShownSelectionFromTheListOnly) {
    const qint64 first = item(u"in/keep-1.mkv"_s, u"Ready"_s, u"A.mkv"_s);
    const qint64 second = item(u"in/keep-2.mkv"_s, u"Error"_s, u"B.mkv"_s);
    const qint64 hidden = item(u"in/other.mkv"_s, u"Ready"_s, u"C.mkv"_s);
    followTable();
    search(u"keep"_s);
    state.setSelectedIds({first, hidden});

    // The answer is arranged before the action, since the question comes up inside the call below.
    answerNextQuestion(u"Cancel"_s);
    actions->confirmRemoveSelected();
    ASSERT_TRUE(settle());
    EXPECT_TRUE(row(first).has_value());

    state.setSelectedIds({first, second, hidden});
    answerNextQuestion(u"Remove"_s);
    actions->confirmRemoveSelected();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !row(first).has_value(); }, 5000));
    // Read without a wait of its own, so both rows have to go together.
    EXPECT_FALSE(row(second).has_value());
    EXPECT_TRUE(row(hidden).has_value());
    // The whole selection is emptied, including the hidden id whose item stays in the Yard.
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.selectedIds().isEmpty(); }, 5000));
    EXPECT_EQ(contentOf(u"in/keep-1.mkv"_s), "in/keep-1.mkv");
    EXPECT_EQ(contentOf(u"in/keep-2.mkv"_s), "in/keep-2.mkv");

    // The details pane asks about the one item it shows in its own words.
    followTable();
    // Without the search the last item is shown again and can be the one the details pane is
    // about.
    search(QString());
    state.setSelectedIds({hidden});
    QStringList asked;
    // The timer fires once an event loop runs, which is the loop of the modal question opened by
    // the call below. The labels are read there because the question is gone when that call
    // returns.
    QTimer::singleShot(0, [&asked] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        for (const QLabel* label : modal->findChildren<QLabel*>()) asked << label->text();
        for (QPushButton* button : modal->findChildren<QPushButton*>()) {
            if (button->text() == u"Remove"_s) return button->click();
        }
    });
    actions->confirmRemoveShownItem();
    EXPECT_TRUE(asked.contains(u"This item will be removed from The Switching Yard. The file is not deleted."_s));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !row(hidden).has_value(); }, 5000));
    EXPECT_EQ(contentOf(u"in/other.mkv"_s), "in/other.mkv");
}

TEST_F(YardSelectionActionsTest, RescanningSendsTheShownSelectionBackToWaitForALookUp) {
    const qint64 failed = item(u"in/keep.mkv"_s, u"Error"_s, u"A.mkv"_s);
    const qint64 hidden = item(u"in/other.mkv"_s, u"Error"_s, u"B.mkv"_s);
    followTable();
    search(u"keep"_s);
    state.setSelectedIds({failed, hidden});

    actions->reprocessSelected();
    ASSERT_TRUE(QTest::qWaitFor([&] { return row(failed)->status == u"Pending"_s; }, 5000));
    // One copy of the row is used for both checks, so they judge the same stored state. A rescan
    // clears the error and the mark of a custom name along with the status.
    const std::optional<MediaItem> reset = row(failed);
    EXPECT_FALSE(reset->errorLog.has_value());
    EXPECT_FALSE(reset->customNameApplied);
    EXPECT_EQ(row(hidden)->status, u"Error"_s);
    // The stored row alone does not show that the action has ended, so the busy flag is waited for
    // as well.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state.isBusy(); }, 5000));
}

TEST_F(YardSelectionActionsTest, ClearingTheListAsksAndLeavesTheFilesOnDisk) {
    const qint64 first = item(u"in/a.mkv"_s, u"Ready"_s, u"A.mkv"_s);
    followTable();

    answerNextQuestion(u"Clear list"_s);
    actions->confirmClearList();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !row(first).has_value(); }, 5000));
    EXPECT_EQ(contentOf(u"in/a.mkv"_s), "in/a.mkv");
}

TEST_F(YardSelectionActionsTest, DroppedFilesComeInAndTheNoticeCountsThem) {
    makeFile(u"drop/Show.S01E01.mkv"_s);
    makeFile(u"drop/Show.S01E02.mkv"_s);
    // Built from dir and not with path(), and really written, so it is left out for where it lies
    // and not for being missing.
    const QString outside = dir.filePath(u"elsewhere.mkv"_s);
    writeFile(dir.path(), u"elsewhere.mkv"_s, "x");

    actions->addDroppedPaths({path(u"drop/Show.S01E01.mkv"_s), path(u"drop/Show.S01E02.mkv"_s)});
    ASSERT_TRUE(waitForNotice(u"Added 2 files to The Switching Yard"_s));

    // Dropped again, the file is left out and the notice says why.
    actions->addDroppedPaths({path(u"drop/Show.S01E01.mkv"_s)});
    // The title no longer counts the added files once something is left out; the body then gives 0
    // added and the reason for the 1.
    ASSERT_TRUE(waitForNotice(u"Files processed"_s));
    EXPECT_EQ(noticeText(u"Files processed"_s), u"Added 0. Left out: 1 was already in the Switching Yard."_s);
    // A bar titled "Files processed" is already up and would end the next wait at once.
    freshWindow();
    page = new QWidget;
    actions = new YardScreenActions(*services, page);
    show(page);

    actions->addDroppedPaths({outside});
    ASSERT_TRUE(waitForNotice(u"Files processed"_s));
    // The file outside the allowed folders is left out with the reason.
    const QString text = noticeText(u"Files processed"_s);
    EXPECT_TRUE(text.startsWith(u"Added 0. Left out: Access denied"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(outside)) << text.toStdString();
}

TEST_F(YardSelectionActionsTest, TheAddingPanelShowsEachFolderScanningThenItsCount) {
    auto* panel = new YardAddingPanel(*services, window.get());
    window->layout()->addWidget(panel);
    // The path has 13 + 90 = 103 characters, so the label cuts it to 77 and an ellipsis while the
    // tooltip keeps it whole.
    const QString folder = u"/media/drops/"_s + QString(90, u'a');
    state.beginAddingFolders({folder, u"/media/short"_s});

    auto* heading = find<QLabel>(u"yard-adding-heading"_s);
    EXPECT_EQ(heading->text(), u"Adding files from 2 folder(s)…"_s);
    // The labels are looked up on each call, so no pointer to a replaced row is kept.
    auto counts = [&] {
        QStringList texts;
        for (QLabel* label : panel->findChildren<QLabel*>(u"yard-adding-count"_s)) texts << label->text();
        return texts;
    };
    EXPECT_EQ(counts(), (QStringList{u"Scanning…"_s, u"Scanning…"_s}));
    // value(0) gives null for an empty list, which the next check catches.
    const QLabel* longPath = panel->findChildren<QLabel*>(u"yard-adding-path"_s).value(0);
    ASSERT_NE(longPath, nullptr);
    EXPECT_EQ(longPath->toolTip(), folder);
    EXPECT_EQ(longPath->text(), folder.left(77) + u"…"_s);

    // A count of 1 brings the singular wording, and the other folder has to stay on "Scanning…".
    state.setFolderAddedCount(u"/media/short"_s, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return counts() == QStringList{u"Scanning…"_s, u"1 file added"_s}; }, 5000));
}

TEST_F(YardSelectionActionsTest, TheRenameProgressShowsOnlyWhileARunWorks) {
    auto* progress = new YardRenameProgress(state, *rename, window.get());
    window->layout()->addWidget(progress);
    EXPECT_FALSE(progress->isVisible());

    ASSERT_TRUE(state.tryBeginRename());
    // The label is built from 2, 5 and "b.mkv"; the fourth value does not appear in it.
    state.setRenameProgress({2, 5, u"b.mkv"_s, u"Renaming..."_s});
    ASSERT_TRUE(QTest::qWaitFor([&] { return progress->isVisible(); }, 5000));
    EXPECT_EQ(find<QLabel>(u"yard-rename-progress-text"_s)->text(), u"Renaming 2 of 5: b.mkv"_s);
    state.endRename();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !progress->isVisible(); }, 5000));
}

}  // namespace
}  // namespace vlx::test
