/*
 * Builds a profile picker with the services the shell supplies for it, waits until its Pattern
 * Assist button can be seen, and checks that a click brings up the modal dialog of that title.
 */
#include "app/naming/ui/profile_picker/rename_profile_picker.h"
#include "app/shell/ui/rename_screens.h"
#include "tests/shell_ui/shell_ui_fixture.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;

class RenameProfilePickerWiringTest : public vlx::test::ShellUiFixture {};

// A pipeline step's profile picker works through the same services as the
// settings page's, so Pattern Assist opens from either.
TEST_F(RenameProfilePickerWiringTest, ThePickerOfTheWindowOpensPatternAssist) {
    vlx::RenameProfilePicker picker(std::nullopt, vlx::renameProfilePickerServices(*shell));
    picker.show();
    QPushButton* assist = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            assist = picker.findChild<QPushButton*>(u"picker-pattern-assist"_s);
            return assist != nullptr && assist->isVisible();
        },
        10000));
    EXPECT_TRUE(assist->isEnabled());
    QString opened;
    // Queued before the click, since click() does not return while the modal dialog is up. The
    // timer fires inside that dialog's event loop, keeps the title and rejects it.
    QTimer::singleShot(0, [&opened] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            opened = dialog->windowTitle();
            dialog->reject();
        }
    });
    assist->click();
    EXPECT_EQ(opened, u"Pattern Assist"_s);
}

}  // namespace
