/*
 * Clicks the real nudge buttons against a fake offset control, and calls openManualAlignment with
 * paths that do not exist. The buttons compute a new offset from the control's current one and
 * propose it, so the tests read the outcome from the control and not from the row. The second test
 * answers a blocking message box from a timer that has to be queued before the call.
 */
#include "app/subtitles/ui/alignment_nudge_button.h"

#include <QHBoxLayout>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// Takes a new offset unless locked or unchanged, as the alignment's
// controller does, and counts what it took.
class RecordingControl : public AlignmentOffsetControl {
public:
    double offset() const override { return offset_; }
    void propose(double offset) override {
        // An unchanged offset is not recorded, so the size of taken counts real changes and not
        // clicks.
        if (locked || offset == offset_) return;
        offset_ = offset;
        taken.push_back(offset);
    }
    double offset_ = 0;
    bool locked = false;
    std::vector<double> taken;
};

TEST(AlignmentNudgeRow, ButtonsInOrderMoveTheOffsetWithinItsLimits) {
    QWidget host;
    auto* row = new QHBoxLayout(&host);
    RecordingControl control;
    int resets = 0;
    addAlignmentNudgeRow(
        row, control, [&resets] { ++resets; }, &host);
    QStringList labels;
    for (int i = 0; i < row->count(); ++i) labels << qobject_cast<QPushButton*>(row->itemAt(i)->widget())->text();
    ASSERT_EQ(labels, (QStringList{u"-1 s"_s, u"-0.1 s"_s, u"Reset"_s, u"+0.1 s"_s, u"+1 s"_s}));
    // Buttons are pressed by their place in the layout, so the label check above also fixes what
    // each index means: 0 is -1 s and 4 is +1 s.
    const auto press = [&](int i) { qobject_cast<QPushButton*>(row->itemAt(i)->widget())->click(); };

    // 29.98 + 0.1 is 30.08, which is past the limit and must be proposed as 30.
    control.offset_ = 29.98;
    press(3);
    EXPECT_DOUBLE_EQ(control.offset_, 30.0);
    press(4);  // 31 s clamps to 30 s again: nothing new
    EXPECT_EQ(control.taken.size(), 1u);
    control.locked = true;
    // This would give 29, but the locked control refuses it and the offset stays at 30.
    press(0);
    EXPECT_DOUBLE_EQ(control.offset_, 30.0);
    control.locked = false;
    press(1);
    EXPECT_DOUBLE_EQ(control.offset_, 29.9);
    press(2);
    EXPECT_EQ(resets, 1);
}

TEST(OpenManualAlignment, MissingFilesShowTheProblemAndOpenNothing) {
    QTemporaryDir dir;
    const QString gone = dir.filePath(u"gone.srt"_s);
    QString shownTitle;
    QString shownText;
    QStringList shownButtons;
    // The timer is set before the call because the message box holds the call until it is closed.
    // The lambda runs in the box's event loop, and its reject() lets the call return.
    QTimer::singleShot(0, [&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(window);
            if (!box || !box->isVisible()) continue;
            // The texts are copied while the box is still open, since it may be gone once the call
            // returns.
            shownTitle = box->windowTitle();
            shownText = box->text();
            for (QAbstractButton* button : box->buttons()) shownButtons << button->text();
            box->reject();
        }
    });
    bool opened = false;
    // Neither file exists, yet the message names the subtitle file alone.
    const auto result = openManualAlignment(nullptr, gone, dir.filePath(u"gone.mkv"_s), [&opened] {
        opened = true;
        return std::optional<int>(1);
    });
    EXPECT_EQ(result, std::nullopt);
    EXPECT_FALSE(opened);
    EXPECT_EQ(shownTitle, u"Cannot open manual alignment"_s);
    EXPECT_EQ(shownText, u"Subtitle file not found: "_s + gone);
    EXPECT_EQ(shownButtons, QStringList{u"Close"_s});
}

}  // namespace
}  // namespace vlx
