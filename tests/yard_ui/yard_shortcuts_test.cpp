/*
 * Covers the Yard's keyboard shortcuts at three levels. The YardKeys tests press keys on the
 * focused list of a full page and watch the shared state or the dialogs that open. The reference
 * tests check which sections the shortcut help lists and in what order. The table at the end
 * passes single key events to yardKeyOf, without a page. A new shortcut touches both the table and
 * the expected list of keys.
 */
#include "app/ui_kit/shortcut_reference_dialog.h"
#include "app/yard/ui/list/yard_list_model.h"
#include "app/yard/ui/shortcuts/yard_list_keys.h"
#include "app/yard/ui/shortcuts/yard_shortcut_reference.h"
#include "tests/support/stored_words.h"
#include "tests/yard_ui/yard_page_fixture.h"

#include <QApplication>
#include <QDialog>

namespace vlx::test {
namespace {

class YardKeys : public YardPageTest {
protected:
    // Waits until the list has the focus, since that is where a user's key presses would go. A
    // failed ASSERT only leaves this helper and not the test.
    void focusList() {
        rows()->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return rows()->hasFocus(); }, 5000));
    }

    // Dialogs are top-level widgets even when they have a parent, so they are looked for in the
    // application and not in the page. The first visible one is returned, so a test should have
    // one open at a time; null means none.
    QDialog* openDialog() const {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<QDialog*>(top); dialog && dialog->isVisible()) return dialog;
        }
        return nullptr;
    }
};

TEST_F(YardKeys, CtrlASelectsTheShownItemsAndEscapeClears) {
    const qint64 a = addItem(QStringLiteral("a.mkv"), QStringLiteral("Ready"), QStringLiteral("A.mkv"));
    addItem(QStringLiteral("b.mkv"), QStringLiteral("Review"), QStringLiteral("B.mkv"));
    showPage();
    YardListFilter filter = state.listFilter();
    filter.search = QStringLiteral("a.mkv");
    state.setListFilter(filter);
    focusList();
    QTest::keyClick(rows(), Qt::Key_A, Qt::ControlModifier);
    // Select all means the items that pass the filter. b.mkv is in the state but hidden by the
    // search, so its id must be missing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.selectedIds() == QSet<qint64>{a}; }, 5000));
    QTest::keyClick(rows(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.selectedIds().isEmpty(); }, 5000));
}

TEST_F(YardKeys, EnterDoesNothingWithoutAReadyItemOrWhileRenaming) {
    addItem(QStringLiteral("review.mkv"), QStringLiteral("Review"), QStringLiteral("Review.mkv"));
    showPage();
    focusList();
    QTest::keyClick(rows(), Qt::Key_Return);
    // There is no change to wait for when nothing should happen. Pending work is run first, so
    // that a dialog opened late would be there for the next check to find.
    ASSERT_TRUE(flushDeferredWork());
    EXPECT_EQ(openDialog(), nullptr);

    addItem(QStringLiteral("ready.mkv"), QStringLiteral("Ready"), QStringLiteral("Ready.mkv"));
    // A Ready item now exists, so the running rename is the one thing left that can keep Enter
    // from opening the dialog.
    ASSERT_TRUE(state.tryBeginRename());
    QTest::keyClick(rows(), Qt::Key_Return);
    ASSERT_TRUE(flushDeferredWork());
    EXPECT_EQ(openDialog(), nullptr);
    state.endRename();

    // The same key press now works, which shows that the two silent ones above were held back by
    // their conditions and not by a lost focus.
    QTest::keyClick(rows(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return openDialog() != nullptr; }, 5000)) << "the rename confirmation";
    // Turns the question down, so nothing is renamed and no dialog stays open.
    openDialog()->reject();
}

TEST_F(YardKeys, CtrlShiftAApprovesOnlyWhenTheSelectionHasSomethingToApprove) {
    const qint64 ready = addItem(QStringLiteral("ready.mkv"), QStringLiteral("Ready"), QStringLiteral("R.mkv"));
    const qint64 review = addItem(QStringLiteral("review.mkv"), QStringLiteral("Review"), QStringLiteral("V.mkv"));
    showPage();
    focusList();
    // A mixed selection: the Ready item has nothing to approve, but the Review item is enough for
    // the shortcut to act.
    state.setSelectedIds({ready, review});
    QTest::keyClick(rows(), Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    // Reads the status from the state's items. An unknown id gives an empty string, which never
    // equals the expected status, so the wait would time out.
    const auto statusOf = [&](qint64 id) {
        for (const MediaItem& item : state.allItems()) {
            if (item.id == id) return item.status.text();
        }
        return QString();
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return statusOf(review) == QStringLiteral("Ready"); }, 5000));
}

TEST_F(YardKeys, QuestionMarkOpensTheReferenceAtTheYardsSection) {
    addItem(QStringLiteral("a.mkv"), QStringLiteral("Ready"), QStringLiteral("A.mkv"));
    showPage();
    focusList();
    // Shift is passed along because the question mark needs it on many keyboards, and yardKeyOf
    // accepts that combination.
    QTest::keyClick(rows(), Qt::Key_Question, Qt::ShiftModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return qobject_cast<ShortcutReferenceDialog*>(openDialog()) != nullptr; }, 5000));
    auto* reference = qobject_cast<ShortcutReferenceDialog*>(openDialog());
    EXPECT_EQ(reference->sections().front().title, QStringLiteral("Switching Yard"));
    reference->close();
}

TEST(YardShortcutReference, YardSectionComesFirstAndNoSectionIsLost) {
    std::vector<KeyboardShortcutSection> all = applicationShortcutSections();
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.front().title, QStringLiteral("Switching Yard"));
    std::vector<QString> keys;
    for (const KeyboardShortcut& shortcut : all.front().shortcuts) keys.push_back(shortcut.keys);
    // Compares keys and order together, so adding, dropping or moving a Yard shortcut has to be
    // repeated here.
    EXPECT_EQ(keys,
              (std::vector<QString>{QStringLiteral("Ctrl+A"), QStringLiteral("Ctrl+Shift+A"), QStringLiteral("Enter"),
                                    QStringLiteral("Escape"), QStringLiteral("Delete")}));
    // The section asked for moves to the front and the Yard's, which was first, becomes second.
    ShortcutReferenceDialog dialog(all, QStringLiteral("Track Record"));
    EXPECT_EQ(dialog.sections()[0].title, QStringLiteral("Track Record"));
    EXPECT_EQ(dialog.sections()[1].title, QStringLiteral("Switching Yard"));
}

// One row of the table: a key press with its modifiers and typed text, and the Yard action it
// stands for. An empty meaning says that the press is not a Yard shortcut.
struct KeyCase {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    QString text;
    std::optional<YardKey> meaning;
};

class KeyTable : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyTable, PressMeansItsYardKey) {
    const KeyCase& c = GetParam();
    // Built by hand and never sent to a widget, so focus and page state play no part in the
    // result.
    const QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers, c.text);
    EXPECT_EQ(yardKeyOf(event), c.meaning);
}

// The rows come in near pairs where the modifiers decide: Ctrl+A selects, Ctrl+Shift+A approves
// and a plain A means nothing. Enter on the keypad carries KeypadModifier and must still count as
// Enter. A question mark is accepted with Shift but not with Ctrl.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyTable,
    ::testing::Values(KeyCase{Qt::Key_A, Qt::ControlModifier, QString(), YardKey::SelectAll},
                      KeyCase{Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier, QString(), YardKey::ApproveSelected},
                      KeyCase{Qt::Key_A, Qt::NoModifier, QStringLiteral("a"), std::nullopt},
                      KeyCase{Qt::Key_Enter, Qt::KeypadModifier, QString(), YardKey::RenameAll},
                      KeyCase{Qt::Key_Question, Qt::ShiftModifier, QStringLiteral("?"), YardKey::ShortcutReference},
                      KeyCase{Qt::Key_Question, Qt::ControlModifier, QStringLiteral("?"), std::nullopt},
                      KeyCase{Qt::Key_Delete, Qt::NoModifier, QString(), YardKey::RemoveSelected}));

}  // namespace
}  // namespace vlx::test
