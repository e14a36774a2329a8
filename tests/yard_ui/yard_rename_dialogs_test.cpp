// The question before a Yard rename run lists every pair of names it can fit
// on the screen and scrolls through the rest.
#include "app/yard/ui/actions/yard_rename_dialogs.h"
#include "app/core/settings_store.h"
#include "app/ui_kit/elided_label.h"
#include "app/ui_kit/scroll_pane.h"
#include "app/ui_kit/theme_state.h"
#include "app/ui_kit/ui_scale_state.h"
#include "app/ui_kit/ui_scope.h"
#include "app/yard/actions/yard_action_texts.h"

#include <QLabel>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// Builds renames with ids from 1 to count. The number is padded to two digits, so id 3 becomes
// show.s01e03.mkv and Show - S01E03.mkv. The ids return in the labels' object names
// (rename-new-3).
std::vector<PlannedRename> planOf(int count) {
    std::vector<PlannedRename> plan;
    for (int id = 1; id <= count; ++id) {
        plan.push_back({id, u"show.s01e%1.mkv"_s.arg(id, 2, 10, QChar(u'0')),
                        u"Show - S01E%1.mkv"_s.arg(id, 2, 10, QChar(u'0')), std::nullopt, {}});
    }
    return plan;
}

TEST(YardRenameConfirmationList, ShowsEveryPairThatFitsAndScrollsThroughTheRest) {
    // The order of these locals matters: they are destroyed in reverse, so the window goes before
    // the theme and scale it was given pointers to, and the store goes after the theme.
    QTemporaryDir dir;
    SettingsStore store(dir.filePath(u"settings.json"_s));
    ThemeState theme(store);
    UiScaleState scale;
    QWidget window;
    window.resize(1000, 760);
    installUiScope(&window, &theme, &scale);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // Three and six pairs have to fit without scrolling, while sixty cannot. The trace adds the
    // count to a failure message.
    for (const int count : {3, 6, 60}) {
        SCOPED_TRACE(count);
        YardRenameConfirmation dialog(planOf(count), 0, &window);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        auto* pane = dialog.findChild<ScrollPane*>();
        ASSERT_NE(pane, nullptr);
        // The list may take at most half of the window's height, here 760 / 2 = 380 pixels.
        EXPECT_LE(pane->height(), window.height() / 2);
        // Moves the label's rectangle into the viewport's coordinates and asks whether it lies
        // wholly inside, so a row cut off at the edge counts as not in view. The id must be in the
        // plan, as the label is used without a null check.
        const auto inView = [&](int id) {
            const auto* name = dialog.findChild<ElidedLabel*>(u"rename-new-%1"_s.arg(id));
            const QRect place(name->mapTo(pane->viewport(), QPoint(0, 0)), name->size());
            return pane->viewport()->rect().contains(place);
        };
        if (count <= 6) {
            for (int id = 1; id <= count; ++id) EXPECT_TRUE(inView(id)) << id;
        } else {
            EXPECT_TRUE(inView(1));
            EXPECT_FALSE(inView(count));
            // The last pair is first checked to be out of view and then again at the end of the
            // scroll range, so this shows that scrolling really reaches it.
            pane->verticalScrollBar()->setValue(pane->verticalScrollBar()->maximum());
            EXPECT_TRUE(inView(count));
        }
    }
}

// Before anything moves, the question says which subtitles stay under their
// old names; without such subtitles it says nothing of them.
TEST(YardRenameConfirmationList, SaysWhichSubtitlesKeepTheirOldNames) {
    QTemporaryDir dir;
    SettingsStore store(dir.filePath(u"settings.json"_s));
    ThemeState theme(store);
    UiScaleState scale;
    QWidget window;
    window.resize(1000, 760);
    installUiScope(&window, &theme, &scale);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    std::vector<PlannedRename> plan = planOf(2);
    {
        // Never shown, which is enough because findChild also sees hidden children. The block
        // destroys this dialog before the next one is built on the same window.
        YardRenameConfirmation dialog(plan, 0, &window);
        EXPECT_EQ(dialog.findChild<QLabel*>(u"rename-kept-subtitles"_s), nullptr);
    }
    // Only the second rename keeps a subtitle behind, and that alone has to bring up the note.
    plan[1].keptSubtitles = {{u"/m/show.s01e02.srt"_s, std::nullopt,
                              u"its language is not in the file name, so VLX will not guess one"_s}};
    YardRenameConfirmation dialog(plan, 0, &window);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const auto* note = dialog.findChild<QLabel*>(u"rename-kept-subtitles"_s);
    ASSERT_NE(note, nullptr);
    // The expected text comes from the same function for the same plan, so this checks that the
    // dialog uses it and leaves the wording to other tests.
    EXPECT_EQ(note->text(), keptSubtitlesNote(plan));
    EXPECT_TRUE(note->isVisible());
}

}  // namespace
}  // namespace vlx
