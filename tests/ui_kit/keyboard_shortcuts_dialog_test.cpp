// The keyboard reference puts the asking screen's section first and keeps the
// others in their order.
#include "app/ui_kit/keyboard_shortcuts_dialog.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace {

using namespace vlx;

// Reads the titles back in the order the dialog holds them, so one comparison checks both the
// content and the order of the whole list.
QStringList titlesOf(const KeyboardShortcutsDialog& dialog) {
    QStringList titles;
    for (const KeyboardShortcutSection& section : dialog.sections()) titles << section.title;
    return titles;
}

TEST(KeyboardShortcutsDialogTest, TheAskedSectionComesFirstAndTheRestKeepTheirOrder) {
    // The last section has no shortcuts, yet it is expected among the dialog's sections: an empty
    // one is not dropped.
    const std::vector<KeyboardShortcutSection> sections = {
        {QStringLiteral("Home"), {{QStringLiteral("Search"), QStringLiteral("Ctrl+K")}}},
        {QStringLiteral("Corvanta — Movies"), {{QStringLiteral("Focus search box"), QStringLiteral("Ctrl+F")}}},
        {QStringLiteral("Corvanta — TV Shows"), {}},
    };
    // Each case pairs the title asked for with the expected order. A known title moves to the
    // front; no title, or one that matches no section, leaves the given order as it was.
    const std::pair<std::optional<QString>, QStringList> cases[] = {
        {QStringLiteral("Corvanta — Movies"),
         {QStringLiteral("Corvanta — Movies"), QStringLiteral("Home"), QStringLiteral("Corvanta — TV Shows")}},
        {std::nullopt,
         {QStringLiteral("Home"), QStringLiteral("Corvanta — Movies"), QStringLiteral("Corvanta — TV Shows")}},
        {QStringLiteral("Elsewhere"),
         {QStringLiteral("Home"), QStringLiteral("Corvanta — Movies"), QStringLiteral("Corvanta — TV Shows")}},
    };
    for (const auto& [first, expected] : cases) {
        const KeyboardShortcutsDialog dialog(sections, first);
        EXPECT_EQ(titlesOf(dialog), expected) << first.value_or(QStringLiteral("-")).toStdString();
    }
    // The titles alone would not show that the shortcuts are drawn, so this looks for one row's
    // action and keys among the labels.
    const KeyboardShortcutsDialog dialog(sections, QStringLiteral("Corvanta — Movies"));
    QStringList texts;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("Focus search box")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Ctrl+F")));
}

}  // namespace
