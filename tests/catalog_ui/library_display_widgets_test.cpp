/*
 * Checks two display pieces on screen: the tile that sets a count over its caption, and the list
 * that builds its rows through a callback. The list test keeps the buttons its callback makes, so
 * it can measure where they end up after the list is resized.
 */
#include "app/catalog/ui/lazy_row_list.h"
#include "app/catalog/ui/library_display_widgets.h"
#include "app/ui_kit/list_rows.h"
#include "tests/catalog_ui/screen_pieces_fixture.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTest>
#include <QToolButton>

namespace {

using namespace vlx;

class LibraryDisplayWidgetsTest : public test::ScreenPiecesTest {};

TEST_F(LibraryDisplayWidgetsTest, AStatTileShowsItsCountInBoldOverItsCaption) {
    auto* tile = new StatTile(42, QStringLiteral("Different name, same file"), QColor(0x1E88E5));
    show(tile);
    EXPECT_EQ(tile->countLabel()->text(), QStringLiteral("42"));
    EXPECT_EQ(tile->countLabel()->font().weight(), QFont::Bold);
    EXPECT_EQ(tile->captionLabel()->text(), QStringLiteral("Different name, same file"));
    EXPECT_GT(tile->countLabel()->font().pixelSize(), tile->captionLabel()->font().pixelSize());
}

// A row's last button stays inside the list when the list narrows after its
// rows were laid out, as it does when the page around it starts to scroll.
TEST_F(LibraryDisplayWidgetsTest, ARowsLastButtonStaysInsideTheListAfterItNarrows) {
    QList<QToolButton*> ends;
    auto* list = new LazyRowList([&ends](int) {
        auto* row = new QWidget;
        auto* layout = new QHBoxLayout(row);
        // The label takes the spare width, which pushes the button against the row's right edge,
        // where a row left too wide would show.
        layout->addWidget(new QLabel(QStringLiteral("Harbour.Lights.S01E01.mp4")), 1);
        ends << new QToolButton;
        ends.last()->setText(QStringLiteral("…"));
        layout->addWidget(ends.last());
        return row;
    });
    list->setRows(3, 30);
    list->resize(710, 120);
    show(list);
    // The rows must be built and laid out at the first width, or the narrowing below would test
    // nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ends.size() == 3 && ends.first()->isVisible(); }, 5000));
    list->resize(696, 120);
    const auto inside = [&] {
        for (QToolButton* end : ends) {
            // bottomRight() is the last pixel inside the button, so in a viewport 696 wide an x of
            // 695 still fits and 696 does not.
            if (end->mapTo(list->viewport(), end->rect().bottomRight()).x() >= list->viewport()->width()) return false;
        }
        return true;
    };
    EXPECT_TRUE(QTest::qWaitFor(inside, 2000));
}

}  // namespace
