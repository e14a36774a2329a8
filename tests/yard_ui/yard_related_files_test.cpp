// The "Apply to related files?" dialog offscreen: the first group ticked,
// the group buttons, single boxes and the two answers.
#include "app/yard/ui/related_files_dialog.h"
#include "tests/naming_ui/rename_ui_fixture.h"
#include "tests/yard/yard_views_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QThreadPool>

namespace vlx::test {
namespace {

// Two groups, with ids 11 to 13 for the first show and 21 for the second. The ids come back in the
// check boxes' object names and in the answer, and the list of names in each group runs in the
// same order as its items.
std::vector<RelatedFilesGroup> showGroups() {
    return {
        RelatedFilesGroup{QStringLiteral("Example Show"),
                          {yardTvItem(11, QStringLiteral("Example Show S01E02.mkv")),
                           yardTvItem(12, QStringLiteral("Example Show S01E03.mkv")),
                           yardTvItem(13, QStringLiteral("Example Show S01E04.mkv"))},
                          {QStringLiteral("Example Show S01E02.mkv"), QStringLiteral("Example Show S01E03.mkv"),
                           QStringLiteral("Example Show S01E04.mkv")}},
        RelatedFilesGroup{QStringLiteral("Example Show (UK)"),
                          {yardTvItem(21, QStringLiteral("Example Show (UK) S01E01.mkv"))},
                          {QStringLiteral("Example Show (UK) S01E01.mkv")}},
    };
}

// Opens the dialog over the fixture's window and records what its callback delivers.
class YardRelatedFilesTest : public RenameUiTest {
protected:
    // The outer optional tells whether the callback has run, the inner one what it said. No outer
    // value means no answer yet, an outer value with an empty inner one means "Only this file",
    // and a list holds the ids that were ticked.
    std::optional<std::optional<QList<qint64>>> answer;
    RelatedFilesDialog* dialog = nullptr;

    // The third argument names the show whose group starts ticked. A failed ASSERT in here returns
    // from open() alone, and the calling test goes on.
    void open() {
        dialog = showRelatedFilesDialog(window.get(), showGroups(), QStringLiteral("Example Show"),
                                        [this](std::optional<QList<qint64>> ids) { answer = std::move(ids); });
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog, 5000));
    }
    // Returns null for an id that no group contains, and the callers use the result unchecked.
    QCheckBox* box(qint64 id) const { return dialog->findChild<QCheckBox*>(QStringLiteral("related-file-%1").arg(id)); }
    // The group buttons share one object name, so tests tell them apart by position: [0] belongs
    // to Example Show and [1] to Example Show (UK).
    QList<QPushButton*> toggles() const {
        return dialog->findChildren<QPushButton*>(QStringLiteral("related-group-toggle"));
    }
    void press(const QString& name) const { QTest::mouseClick(dialog->findChild<QPushButton*>(name), Qt::LeftButton); }
};

TEST_F(YardRelatedFilesTest, OwnShowStartsTickedAndEachGroupButtonActsOnItsGroupOnly) {
    open();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Apply to related files?"));
    const auto* lead = dialog->findChild<QLabel*>(QStringLiteral("related-lead"));
    ASSERT_NE(lead, nullptr);
    EXPECT_EQ(lead->text(),
              QStringLiteral("Apply 'Example Show' to the selected files. Groups are by parsed show name (e.g. "
                             "Example Show vs Example Show (UK))."));
    const auto apply = [this] { return dialog->findChild<QPushButton*>(QStringLiteral("related-apply")); };
    // The three files of the own show are ticked at the start, which gives the (3). Example Show
    // (UK) is a different parsed name, so file 21 starts unticked.
    EXPECT_EQ(apply()->text(), QStringLiteral("Apply to selected (3)"));
    for (qint64 id : {11, 12, 13}) EXPECT_TRUE(box(id)->isChecked()) << id;
    EXPECT_FALSE(box(21)->isChecked());
    ASSERT_EQ(toggles().size(), 2);
    // A button reads "Deselect all" when its whole group is ticked and "Select all" otherwise.
    EXPECT_EQ(toggles()[0]->text(), QStringLiteral("Deselect all"));
    EXPECT_EQ(toggles()[1]->text(), QStringLiteral("Select all"));

    // Ticking the second group makes four, and unticking the first leaves one. That is the (1) on
    // the apply button below.
    QTest::mouseClick(toggles()[1], Qt::LeftButton);
    EXPECT_TRUE(box(21)->isChecked());
    QTest::mouseClick(toggles()[0], Qt::LeftButton);
    for (qint64 id : {11, 12, 13}) EXPECT_FALSE(box(id)->isChecked()) << id;
    EXPECT_TRUE(box(21)->isChecked());
    EXPECT_EQ(toggles()[0]->text(), QStringLiteral("Select all"));
    EXPECT_EQ(apply()->text(), QStringLiteral("Apply to selected (1)"));
    // With nothing ticked only "Only this file" answers.
    QTest::mouseClick(box(21), Qt::LeftButton);
    EXPECT_EQ(apply()->text(), QStringLiteral("Apply to selected"));
    EXPECT_FALSE(apply()->isEnabled());
    // Ticks 21 again, so the next step starts from one ticked file.
    QTest::mouseClick(box(21), Qt::LeftButton);

    // One of three files is ticked now, so the group is incomplete and its button still offers
    // "Select all".
    QTest::mouseClick(box(12), Qt::LeftButton);
    EXPECT_EQ(toggles()[0]->text(), QStringLiteral("Select all"));
    EXPECT_EQ(apply()->text(), QStringLiteral("Apply to selected (2)"));
    press(QStringLiteral("related-apply"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 5000));
    // Guards the double dereference below, which is undefined when the inner optional is empty.
    ASSERT_TRUE(answer->has_value());
    // The ids come in the order of the groups and not in the order of the clicks, as 21 was ticked
    // before 12.
    EXPECT_EQ(**answer, (QList<qint64>{12, 21}));
}

TEST_F(YardRelatedFilesTest, OnlyThisFileAnswersNothing) {
    open();
    press(QStringLiteral("related-only-this"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 5000));
    // The callback did run, as the wait above shows, but it brought no list.
    EXPECT_FALSE(answer->has_value());
}

TEST_F(YardRelatedFilesTest, GroupsOffTheUiThreadAndAsksOnlyWhenThereIsSomethingToOffer) {
    QThreadPool pool;
    // Written on the pool's thread and read here only after the answer has arrived, which comes
    // after the grouping is done.
    std::optional<Qt::HANDLE> groupedOn;
    pickRelatedFiles(
        window.get(), &pool,
        [&] {
            // Records the thread that does the grouping. The value is compared with the test's own
            // thread below.
            groupedOn = QThread::currentThreadId();
            // A group without files and without an own show leaves nothing to ask, so the answer
            // has to come without a dialog.
            return RelatedSiblingGrouping{{RelatedFilesGroup{QStringLiteral("Example Show"), {}, {}}}, {}};
        },
        QStringLiteral("Example Show"), [this](std::optional<QList<qint64>> ids) { answer = std::move(ids); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 5000));
    EXPECT_FALSE(answer->has_value());
    EXPECT_NE(groupedOn, QThread::currentThreadId());
    EXPECT_EQ(window->findChild<RelatedFilesDialog*>(), nullptr);

    // Without this the last wait would be satisfied at once by the answer to the first call.
    answer.reset();
    pickRelatedFiles(
        window.get(), &pool,
        [] {
            return RelatedSiblingGrouping{showGroups(), QStringLiteral("Example Show")};
        },
        QStringLiteral("Example Show"), [this](std::optional<QList<qint64>> ids) { answer = std::move(ids); });
    // The dialog can only appear after the pool has finished grouping, so the test waits for it
    // before taking the pointer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->findChild<RelatedFilesDialog*>() != nullptr; }, 5000));
    dialog = window->findChild<RelatedFilesDialog*>();
    press(QStringLiteral("related-apply"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 5000));
    // Nothing was clicked but Apply, so the answer is the group ticked at the start. value_or
    // turns an empty answer into an empty list, which then fails the comparison.
    EXPECT_EQ(answer->value_or(QList<qint64>{}), (QList<qint64>{11, 12, 13}));
}

}  // namespace
}  // namespace vlx::test
