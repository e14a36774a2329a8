/*
 * Drives the comparison actions of the Yard screen against stored items and checks what the user
 * gets: a chooser of files, or a notice when there is nothing to compare with. Each test stores
 * its items first, lets the table follow them, and only then calls the action. The outcome is read
 * from the window's notices and child widgets.
 */
#include "tests/rename_ui/yard_actions_fixture.h"

#include "app/rename/ui/yard/actions/yard_compare_dialogs.h"
#include "app/rename/yard/media_item_status.h"

#include <QLabel>
#include <QLineEdit>

namespace vlx::test {
namespace {

using namespace Qt::StringLiterals;

class YardCompareActionsTest : public YardActionsTest {};

TEST_F(YardCompareActionsTest, AnItemAloneOfItsTypeHasNothingToCompareWith) {
    const qint64 film = item(u"in/film.mkv"_s, u"Ready"_s, u"Film.mkv"_s);
    // Both items are Ready and differ in type, so the TV item must not be offered for the film.
    item(u"in/show.s01e01.mkv"_s, u"Ready"_s, u"Show.mkv"_s, u"TV"_s);
    followTable();

    actions->showRelatedFiles(film);
    ASSERT_TRUE(waitForNotice(u"No other files"_s));
    EXPECT_EQ(window->findChild<YardFileChooser*>(), nullptr);
}

TEST_F(YardCompareActionsTest, TheChooserListsTheOtherFilesAndSaysWhenTheSearchFindsNone) {
    const qint64 film = item(u"in/film.mkv"_s, u"Ready"_s, u"Film.mkv"_s);
    // The twin shares the film's new name and the other item does not, which gives each of the two
    // headings a file.
    const qint64 twin = item(u"in/film-copy.mkv"_s, u"Ready"_s, u"Film.mkv"_s);
    const qint64 other = item(u"in/other.mkv"_s, u"Ready"_s, u"Other.mkv"_s);
    followTable();

    actions->showRelatedFiles(film);
    ASSERT_NE(waitFor<YardFileChooser>(u"yard-file-chooser"_s), nullptr);
    QStringList headings;
    for (QLabel* label : window->findChildren<QLabel*>(u"compare-heading"_s)) headings << label->text();
    EXPECT_EQ(headings, (QStringList{u"Related files"_s, u"Other files"_s}));
    EXPECT_NE(window->findChild<QPushButton*>(u"compare-file-%1"_s.arg(twin)), nullptr);
    EXPECT_NE(window->findChild<QPushButton*>(u"compare-file-%1"_s.arg(other)), nullptr);

    // The search text is trimmed and lower-cased: "  NoSuch " comes back in the message as nosuch.
    find<QLineEdit>(u"compare-search"_s)->setText(u"  NoSuch "_s);
    EXPECT_EQ(find<QLabel>(u"compare-none"_s)->text(), u"No files match \"nosuch\"."_s);
}

TEST_F(YardCompareActionsTest, ACollisionInsideTheBatchHasNoFileToCompareWith) {
    MediaItem lost;
    lost.originalPath = makeFile(u"in/a.mkv"_s);
    lost.fileName = u"a.mkv"_s;
    lost.extension = u".mkv"_s;
    lost.status = YardStatus::Conflict;
    lost.newName = u"Film.mkv"_s;
    // This stored explanation marks a clash within the batch; the action answers it with a notice
    // instead of the versions dialog.
    lost.errorLog = QString::fromLatin1(kBatchClashExplanation);
    ASSERT_TRUE(saveMediaItem(*database(), lost));
    followTable();

    actions->compareWithClash(lost.id);
    ASSERT_TRUE(waitForNotice(u"No file to compare with"_s));
    EXPECT_EQ(window->findChild<YardVersionsDialog*>(), nullptr);
}

}  // namespace
}  // namespace vlx::test
