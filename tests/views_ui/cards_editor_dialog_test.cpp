/*
 * Drives the card editor dialog through its own buttons, rows and boxes and checks the card it
 * hands back. Each test builds an Editor, whose constructor shows the dialog, makes its choices
 * through the helpers and ends with Add or Cancel. Configs are compared as dumped ordered JSON, so
 * the order of the keys counts as well as their values.
 */
#include "app/views/ui/dashboard/cards/card_editor_dialog.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using json = nlohmann::ordered_json;

struct Editor {
    Editor() { dialog.show(); }

    void chooseType(const char* type) { dialog.typeButton(QString::fromUtf8(type))->click(); }
    // A missing row ends only this helper, as ASSERT_NE returns from the function it stands in;
    // the test itself runs on.
    void chooseEntry(const char* id) {
        QWidget* row = dialog.entryRow(QString::fromUtf8(id));
        ASSERT_NE(row, nullptr) << id;
        QTest::mouseClick(row, Qt::LeftButton);
    }
    void type(QLineEdit* box, const char* text) {
        box->clear();
        QTest::keyClicks(box, QString::fromUtf8(text));
    }
    // An empty card stands in when Add gave none, so the caller's checks fail instead of reading
    // an empty optional.
    DashboardCard add() {
        dialog.addButton()->click();
        EXPECT_TRUE(dialog.addedCard().has_value());
        return dialog.addedCard().value_or(DashboardCard{});
    }

    CardEditorDialog dialog;
};

TEST(CardEditorDialog, AddAtOnceMakesATotalFilesStatCard) {
    Editor editor;
    const DashboardCard card = editor.add();
    EXPECT_TRUE(card.id.startsWith(QStringLiteral("stat_")));
    EXPECT_GT(card.id.mid(5).toLongLong(), 1'700'000'000'000'000LL);
    EXPECT_EQ(card.cardType, QStringLiteral("stat"));
    EXPECT_EQ(card.config.dump(), json({{"title", ""}, {"statKind", "totalFiles"}}).dump());
    EXPECT_EQ(editor.dialog.result(), QDialog::Accepted);
}

TEST(CardEditorDialog, ATopListStoresItsSourceTitleAndClampedRows) {
    Editor editor;
    EXPECT_FALSE(editor.dialog.rowsBox()->isVisible());
    editor.chooseType("topN");
    EXPECT_TRUE(editor.dialog.rowsBox()->isVisible());
    editor.chooseEntry("oldestEpisodes");
    editor.type(editor.dialog.titleBox(), "  Old ones ");
    editor.type(editor.dialog.rowsBox(), " 100 ");
    const DashboardCard card = editor.add();
    EXPECT_EQ(card.cardType, QStringLiteral("topN"));
    // The title loses its outer blanks only, and the typed 100 is stored as the number 20.
    EXPECT_EQ(card.config.dump(), json({{"title", "Old ones"}, {"source", "oldestEpisodes"}, {"n", 20}}).dump());
}

TEST(CardEditorDialog, SwitchingTypeSelectsTheFirstEntryAndDropsRowsFromOtherTypes) {
    Editor editor;
    editor.chooseType("chart");
    editor.chooseEntry("codec");
    editor.chooseType("topN");
    editor.type(editor.dialog.rowsBox(), "12");
    editor.chooseType("chipCloud");
    EXPECT_FALSE(editor.dialog.rowsBox()->isVisible());
    EXPECT_EQ(editor.dialog.entryRow(QStringLiteral("oldestEpisodes")), nullptr);
    const DashboardCard card = editor.add();
    // Neither the "codec" chosen under chart nor the 12 rows typed under topN reach the chip
    // cloud's config.
    EXPECT_EQ(card.config.dump(), json({{"title", ""}, {"source", "resolution"}}).dump());
}

TEST(CardEditorDialog, CancelProducesNothing) {
    Editor editor;
    editor.chooseType("chart");
    editor.dialog.cancelButton()->click();
    EXPECT_FALSE(editor.dialog.addedCard().has_value());
    EXPECT_EQ(editor.dialog.result(), QDialog::Rejected);
}

}  // namespace
}  // namespace vlx
