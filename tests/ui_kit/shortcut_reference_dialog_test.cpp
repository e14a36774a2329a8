// The keyboard reference puts the asking screen's section first and keeps the
// others in their order; its keys are caps, its body scrolls.
#include "app/ui_kit/shortcut_reference_dialog.h"

#include "app/ui_kit/scroll_pane.h"
#include "app/ui_kit/ui_scope.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>

#include <gtest/gtest.h>

namespace {

using namespace vlx;

// Reads the dialog's own list from sections(), so the order compared is that of its data and not
// of the labels on screen.
QStringList titlesOf(const ShortcutReferenceDialog& dialog) {
    QStringList titles;
    for (const KeyboardShortcutSection& section : dialog.sections()) titles << section.title;
    return titles;
}

// The row's texts in their order: caps as they are, the signs as "+".
QStringList partsOf(const QWidget& row) {
    QStringList parts;
    // Goes through the layout because its item order is the order a reader sees. A spacer or
    // stretch has a null widget, which qobject_cast turns into null, so it is passed over.
    for (int i = 0; i < row.layout()->count(); ++i) {
        if (const auto* label = qobject_cast<const QLabel*>(row.layout()->itemAt(i)->widget())) {
            // The bars keep a sign apart from a cap whose own text is "+". What makes a label a
            // cap is its object name; a label under another name counts as a sign whatever it
            // says.
            parts << (label->objectName() == QStringLiteral("keyCap") ? label->text() : QStringLiteral("|+|"));
        }
    }
    return parts;
}

TEST(ShortcutReferenceDialogTest, TheAskedSectionComesFirstAndTheRestKeepTheirOrder) {
    // The last section holds no shortcuts: it must keep its place in the list like the others.
    const std::vector<KeyboardShortcutSection> sections = {
        {QStringLiteral("Home"), {{QStringLiteral("Search"), QStringLiteral("Ctrl+K")}}},
        {QStringLiteral("Corvanta — Movies"), {{QStringLiteral("Focus search box"), QStringLiteral("Ctrl+F")}}},
        {QStringLiteral("Corvanta — TV Shows"), {}},
    };
    // Three kinds of request: a title from the list, none, and one that matches nothing. The first
    // moves Movies ahead of Home and leaves TV Shows last; the other two give the list back in its
    // own order, so an unknown title is treated like no title.
    const std::pair<std::optional<QString>, QStringList> cases[] = {
        {QStringLiteral("Corvanta — Movies"),
         {QStringLiteral("Corvanta — Movies"), QStringLiteral("Home"), QStringLiteral("Corvanta — TV Shows")}},
        {std::nullopt,
         {QStringLiteral("Home"), QStringLiteral("Corvanta — Movies"), QStringLiteral("Corvanta — TV Shows")}},
        {QStringLiteral("Elsewhere"),
         {QStringLiteral("Home"), QStringLiteral("Corvanta — Movies"), QStringLiteral("Corvanta — TV Shows")}},
    };
    for (const auto& [first, expected] : cases) {
        const ShortcutReferenceDialog dialog(sections, first);
        EXPECT_EQ(titlesOf(dialog), expected) << first.value_or(QStringLiteral("-")).toStdString();
    }
    // The cases above looked at titles alone. Here the rows are read too: "Ctrl+F" has to show up
    // as two labels, "Ctrl" and "F", beside its description.
    const ShortcutReferenceDialog dialog(sections, QStringLiteral("Corvanta — Movies"));
    QStringList texts;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("Focus search box")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Ctrl")));
    EXPECT_TRUE(texts.contains(QStringLiteral("F")));
}

TEST(ShortcutReferenceDialogTest, KeysAreMonospacedCapsWithAPlusBetweenTwo) {
    // "Ctrl+Shift+A" has three keys and so five parts, with a sign between neighbours but none at
    // either end. A lone key, a non-ASCII arrow included, is a single cap. Spaces around a key are
    // trimmed: " Ctrl + Z " gives Ctrl, sign, Z.
    const std::pair<QString, QStringList> cases[] = {
        {QStringLiteral("Ctrl+Shift+A"),
         {QStringLiteral("Ctrl"), QStringLiteral("|+|"), QStringLiteral("Shift"), QStringLiteral("|+|"),
          QStringLiteral("A")}},
        {QStringLiteral("?"), {QStringLiteral("?")}},
        {QStringLiteral("←"), {QStringLiteral("←")}},
        {QStringLiteral(" Ctrl + Z "), {QStringLiteral("Ctrl"), QStringLiteral("|+|"), QStringLiteral("Z")}},
    };
    for (const auto& [keys, expected] : cases) {
        // The row is given no parent, so the unique_ptr owns it, and deleting it takes its labels
        // along.
        std::unique_ptr<QWidget> row(keyCapRow(keys));
        EXPECT_EQ(partsOf(*row), expected) << keys.toStdString();
        for (const QLabel* cap : row->findChildren<QLabel*>(QStringLiteral("keyCap"))) {
            const QFontMetrics metrics(cap->font());
            // Four narrow letters are as wide as four broad ones just in a fixed-pitch font.
            // Measuring tests the font that was really found, where a family name could match and
            // still be substituted.
            EXPECT_EQ(metrics.horizontalAdvance(QStringLiteral("iiii")),
                      metrics.horizontalAdvance(QStringLiteral("MMMM")))
                << cap->text().toStdString();
        }
    }
}

TEST(ShortcutReferenceDialogTest, OnlyTheChosenSectionsTitleIsInTheAccentColour) {
    QWidget window;
    // The scope has to be on the window before its palette is read and before the dialogs become
    // its children, so that the expected colours and the drawn ones have the same source.
    installUiScope(&window, nullptr, nullptr);
    const AppPalette palette = paletteOf(&window);
    // An empty second text means that no title may be accented, which the check below turns into
    // an empty list and not a list with one empty text.
    const std::pair<std::optional<QString>, QString> cases[] = {
        {QStringLiteral("Track Record"), QStringLiteral("Track Record")},
        {std::nullopt, QString()},
    };
    for (const auto& [chosen, accented] : cases) {
        // The window owns the dialog as its parent, but each pass deletes its own, so no two
        // dialogs hang on the window at once.
        auto* dialog = new ShortcutReferenceDialog(applicationShortcutSections(), chosen, &window);
        QStringList inAccent;
        int secondary = 0;
        for (const QLabel* title : dialog->findChildren<QLabel*>(QStringLiteral("shortcutSectionTitle"))) {
            const QColor colour = title->palette().color(QPalette::WindowText);
            if (colour == palette.accentColor()) inAccent << title->text();
            if (colour == palette.textSecondaryColor()) ++secondary;
        }
        EXPECT_EQ(inAccent, accented.isEmpty() ? QStringList() : QStringList{accented});
        // With one accented title the rest, one less than the number of sections, must be
        // secondary; with none, the full number. A title in some third colour would leave this
        // count short.
        EXPECT_EQ(secondary, int(applicationShortcutSections().size()) - int(inAccent.size()));
        // Without a choice the front title is simply the first of applicationShortcutSections(),
        // so reordering that list means changing the name here.
        EXPECT_EQ(titlesOf(*dialog).front(), chosen.value_or(QStringLiteral("Switching Yard")));
        delete dialog;
    }
}

TEST(ShortcutReferenceDialogTest, TheBodyScrollsUnderAKeyboardTitle) {
    const ShortcutReferenceDialog dialog(applicationShortcutSections(), std::nullopt);
    auto* body = dialog.findChild<ScrollPane*>(QStringLiteral("shortcutReferenceBody"));
    ASSERT_NE(body, nullptr);
    // Counted below body->widget(), the content that scrolls. A section title placed outside it
    // would leave the count too small even if the dialog showed it.
    EXPECT_EQ(body->widget()->findChildren<QLabel*>(QStringLiteral("shortcutSectionTitle")).size(),
              qsizetype(applicationShortcutSections().size()));
    const auto* icon = dialog.findChild<QLabel*>(QStringLiteral("shortcutReferenceIcon"));
    ASSERT_NE(icon, nullptr);
    EXPECT_FALSE(icon->pixmap().isNull());
}

TEST(ShortcutReferenceDialogTest, LightThemeCapsLeanTowardsTheAccentAndACustomPaletteGivesItsOwn) {
    // Both ids have to be known to findAccentScheme, since its result is dereferenced at once.
    const AccentSwatch accent = findAccentScheme(QStringLiteral("forest"))->swatch;
    const AccentSwatch rose = findAccentScheme(QStringLiteral("rose"))->swatch;
    const KeyCapColours green = keyCapColoursOf(AppPalette(Brightness::Light, accent));
    const KeyCapColours pink = keyCapColoursOf(AppPalette(Brightness::Light, rose));
    EXPECT_NE(green.fill, pink.fill);
    EXPECT_NE(green.border, pink.border);
    // In the dark theme the fill does not depend on the accent: forest and rose give the same one,
    // while in the light theme above they differ in fill and border.
    EXPECT_EQ(keyCapColoursOf(AppPalette(Brightness::Dark, accent)).fill,
              keyCapColoursOf(AppPalette(Brightness::Dark, rose)).fill);
    // Takes the first built-in palette that is not the default and has a dark variant, so no
    // palette is named here. The iterators come from separate calls, which works as long as
    // builtInColorPalettes() hands out one and the same list.
    const auto custom = std::find_if(builtInColorPalettes().begin(), builtInColorPalettes().end(),
                                     [](const ColorPalette& p) { return p.id != QStringLiteral("default") && p.dark; });
    ASSERT_NE(custom, builtInColorPalettes().end());
    const AppPalette palette(Brightness::Dark, accent, std::nullopt, *custom);
    // Makes sure the custom variant is in use; without this the colours below could agree while
    // the stock theme was being tested.
    ASSERT_NE(palette.customVariant(), nullptr);
    const KeyCapColours caps = keyCapColoursOf(palette);
    EXPECT_EQ(caps.fill, palette.surfaceVariantColor());
    EXPECT_EQ(caps.text, palette.textPrimaryColor());
}

}  // namespace
