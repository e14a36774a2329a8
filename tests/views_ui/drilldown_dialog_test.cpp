/*
 * Shows the drill-down dialog as a real window, steers it with simulated clicks and key strokes,
 * and reads the result from its models, labels and buttons. One test opens it through a request
 * that drops some rows, then narrows by folder, clears that and searches. The other builds the
 * dialog from two rows and sorts by a column header. Both wait until the window is exposed,
 * because the click positions are taken from the laid-out views.
 */
#include "app/views/ui/dashboard/drilldown/drill_down_dialog.h"
#include "app/views/ui/dashboard/drilldown/drill_down_models.h"
#include "app/views/ui/dashboard/drilldown/open_drill_down.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace vlx {
namespace {

DashboardEpisode episodeAt(const QString& folder, const QString& name) {
    DashboardEpisode episode;
    episode.setFilePath(folder + QLatin1Char('/') + name);
    episode.fileName = name;
    return episode;
}

// Searches the rows the folder model holds right now, so -1 means the path is not listed at this
// moment. Look the row up again after every click or search.
int folderRowOf(const DrillDownDialog& dialog, const QString& path) {
    for (int row = 0; row < dialog.folderModel()->rowCount(); ++row)
        if (dialog.folderModel()->line(row).path == path) return row;
    return -1;
}

// The ASSERT ends only this helper: a missing folder is recorded as a failure, but the calling
// test goes on. The click goes to the viewport because visualRect() gives viewport coordinates.
void clickFolder(DrillDownDialog& dialog, const QString& path) {
    const int row = folderRowOf(dialog, path);
    ASSERT_GE(row, 0) << path.toStdString();
    QListView* view = dialog.folderView();
    const QRect rect = view->visualRect(dialog.folderModel()->index(row));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
}

TEST(DrillDownDialog, OpensTitledWithTheKeptRowsAndNarrowsByFolderAndSearch) {
    QWidget parent;
    parent.show();
    DrillDownRequest request;
    request.label = QStringLiteral("TV episodes");
    request.episodes = std::make_shared<const std::vector<DashboardEpisode>>(
        std::vector{episodeAt(QStringLiteral("/m/TV/Show"), QStringLiteral("a.mkv")),
                    episodeAt(QStringLiteral("/m/TV/Show 2"), QStringLiteral("b.mkv")),
                    episodeAt(QStringLiteral("/m/TV/Show 2"), QStringLiteral("skip.mkv"))});
    // Three episodes go in and this drops one, hence the "2 files" in the title and the count.
    request.keepEpisode = [](const DashboardEpisode& e) { return e.fileName != QStringLiteral("skip.mkv"); };

    openDrillDown(&parent, request);

    auto* dialog = parent.findChild<DrillDownDialog*>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog, 5000));
    // Turns null once the dialog is destroyed, which the end of the test waits for.
    QPointer<DrillDownDialog> guard(dialog);
    EXPECT_TRUE(dialog->isModal());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("TV episodes (2 files)"));
    EXPECT_EQ(dialog->countLabel()->text(), QStringLiteral("2 files"));
    EXPECT_TRUE(dialog->clearFilterButton()->isHidden());
    EXPECT_TRUE(dialog->allFoldersButton()->font().bold());

    clickFolder(*dialog, QStringLiteral("/m"));
    clickFolder(*dialog, QStringLiteral("/m/TV"));
    clickFolder(*dialog, QStringLiteral("/m/TV/Show"));
    // "/m/TV/Show" is also the start of "/m/TV/Show 2", so a bare prefix match would leave 2 rows
    // here instead of 1.
    EXPECT_EQ(dialog->fileModel()->rowCount(), 1);
    EXPECT_EQ(dialog->fileModel()->index(0, 0).data().toString(), QStringLiteral("a.mkv"));
    EXPECT_EQ(dialog->countLabel()->text(), QStringLiteral("1 files"));
    EXPECT_FALSE(dialog->clearFilterButton()->isHidden());
    EXPECT_FALSE(dialog->allFoldersButton()->font().bold());

    QTest::mouseClick(dialog->clearFilterButton(), Qt::LeftButton);
    EXPECT_EQ(dialog->fileModel()->rowCount(), 2);

    // Upper case and cut short, so the match must ignore case and accept part of a name.
    QTest::keyClicks(dialog->searchBox(), QStringLiteral("B.MK"));
    EXPECT_EQ(dialog->countLabel()->text(), QStringLiteral("1 files"));
    EXPECT_EQ(dialog->fileModel()->index(0, 0).data().toString(), QStringLiteral("b.mkv"));
    EXPECT_LT(folderRowOf(*dialog, QStringLiteral("/m/TV/Show")), 0);  // the tree follows the search

    dialog->reject();
    ASSERT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); }, 5000));
}

TEST(DrillDownDialog, HeaderClickSortsTheList) {
    std::vector<DrillDownRow> rows(2);
    rows[0].fileName = QStringLiteral("small.mkv");
    rows[0].fileSize = 1;
    rows[1].fileName = QStringLiteral("big.mkv");
    rows[1].fileSize = 2048;
    DrillDownDialog dialog(QStringLiteral("t"), rows);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, 5000));
    // big.mkv comes first although it was passed second, so the first click has a visible effect
    // when it moves small.mkv to the top.
    EXPECT_EQ(dialog.fileModel()->index(0, 0).data().toString(), QStringLiteral("big.mkv"));

    const int sizeColumn = 5;
    QHeaderView* header = dialog.fileView()->horizontalHeader();
    const QPoint at(header->sectionViewportPosition(sizeColumn) + 5, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(dialog.fileModel()->index(0, 0).data().toString(), QStringLiteral("small.mkv"));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);

    EXPECT_EQ(dialog.fileModel()->index(0, 0).data().toString(), QStringLiteral("big.mkv"));
    // 2048 bytes / 1024 = 2 KB.
    EXPECT_EQ(dialog.fileModel()->index(0, sizeColumn).data().toString(), QStringLiteral("2 KB"));
    EXPECT_EQ(header->sortIndicatorSection(), sizeColumn);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
}

}  // namespace
}  // namespace vlx
