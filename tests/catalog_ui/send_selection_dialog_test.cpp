// Picking which files go to the Switching Yard: all start ticked, the title
// and the Send button count them, and the dialog hands back the ticked ones.
#include "app/catalog/ui/send_selection_dialog.h"
#include "app/ui_kit/elided_label.h"
#include "app/ui_kit/status_rows.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// Takes one dialog through all ticked, none, single picks and all again, then accepts it. The
// dialog is never shown: click() works on hidden widgets too, and the texts are read straight
// after each click.
TEST(SendSelectionDialogTest, CountsTheTickedFilesAndHandsThemBackInOrder) {
    // The third name contains a backslash, which must not count as a folder separator: its row
    // shows "odd\name.mkv", not "name.mkv", and the tooltip has the full path.
    const QStringList paths{u"/tv/a.mkv"_s, u"/tv/b.mkv"_s, u"/tv/odd\\name.mkv"_s, u"/tv/d.mkv"_s, u"/tv/e.mkv"_s};
    SendSelectionDialog dialog(paths);
    auto* title = dialog.findChild<QLabel*>(u"sendSelectionTitle"_s);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), u"Select files to send (5/5)"_s);
    EXPECT_EQ(dialog.sendButton()->text(), u"Send 5 files"_s);
    ASSERT_EQ(dialog.rows().size(), 5u);
    EXPECT_EQ(dialog.rows()[2]->textLabel()->fullText(), u"odd\\name.mkv"_s);
    EXPECT_EQ(dialog.rows()[2]->toolTip(), u"/tv/odd\\name.mkv"_s);

    dialog.findChild<QPushButton*>(u"sendSelectionNone"_s)->click();
    EXPECT_EQ(title->text(), u"Select files to send (0/5)"_s);
    EXPECT_FALSE(dialog.rows()[1]->checkBox()->isChecked());
    EXPECT_FALSE(dialog.sendButton()->isEnabled());
    // Ticks the fourth file before the first. The result must still be a.mkv, d.mkv, so the order
    // comes from the given list and not from the clicks.
    dialog.rows()[3]->checkBox()->click();
    EXPECT_EQ(dialog.sendButton()->text(), u"Send 1 file"_s);
    EXPECT_TRUE(dialog.sendButton()->isEnabled());
    dialog.rows()[0]->checkBox()->click();
    EXPECT_EQ(dialog.chosenPaths(), (QStringList{u"/tv/a.mkv"_s, u"/tv/d.mkv"_s}));

    // Starts from two ticked files, so the button has to add the missing three and keep the list's
    // order.
    dialog.findChild<QPushButton*>(u"sendSelectionAll"_s)->click();
    EXPECT_EQ(dialog.chosenPaths(), paths);
    EXPECT_TRUE(dialog.rows()[1]->checkBox()->isChecked());
    dialog.sendButton()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

}  // namespace
}  // namespace vlx
