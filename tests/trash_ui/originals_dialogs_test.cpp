// The questions of the Preserved originals screens as they are shown: a
// delete is asked with the danger button, a restore without it.
#include "app/trash/ui/originals/originals_dialogs.h"
#include "app/ui_kit/list_rows.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// Shows four confirmations through the standard dialogs and presses the confirm button of each,
// checking that it is a DangerButton for the three deletes and a different kind for the restore.
TEST(OriginalsDialogs, OnlyADeleteIsAskedWithTheDangerButton) {
    PreservedOriginal row;
    row.preservedPath = u"/media/Films/_originals/A.mkv"_s;
    row.originalPath = u"/media/Films/A.mkv"_s;
    struct Case {
        ConfirmationText text;
        bool danger;
    };
    const Case cases[] = {
        {deleteOneConfirmation(row, true, 30), true},
        {deleteOneConfirmation(row, false, 0), true},
        {deleteSelectedConfirmation(2, true), true},
        {restoreOneConfirmation(row, true), false},
    };
    QWidget page;
    const OriginalsDialogs dialogs = standardOriginalsDialogs();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.title.toStdString());
        bool sawDanger = false;
        // confirm() returns only once its modal box is answered, so the press has to be queued
        // before the call; the box's own event loop then runs it. Pressing the button whose text
        // is `confirm` is also what makes the call return true.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            for (QAbstractButton* button : box->buttons()) {
                if (button->text() != c.text.confirm) continue;
                sawDanger = qobject_cast<DangerButton*>(button) != nullptr;
                button->click();
            }
        });
        EXPECT_TRUE(dialogs.confirm(&page, c.text));
        EXPECT_EQ(sawDanger, c.danger);
    }
}

}  // namespace
}  // namespace vlx
