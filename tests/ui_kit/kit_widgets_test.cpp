/*
 * Builds the kit's widgets, drives them with synthetic clicks, keys and wheel events, and checks
 * what they report and how they look. The tests of themed colours share one setup: a settings
 * store in a temporary folder, a ThemeState on top of it, and installUiScope on the window that
 * holds the widgets. Callbacks write to local vectors or counters, so a test can tell how often
 * and in what order a widget reported. Appearance is checked through palettes, geometry or single
 * pixels of a grabbed picture. The pixmap cache limit and the clipboard belong to the whole
 * process, so a value set by one test outlives it.
 */
#include "app/ui_kit/basic_controls.h"
#include "app/core/settings_store.h"
#include "app/ui_kit/app_theme.h"
#include "app/ui_kit/choice_chip_row.h"
#include "app/ui_kit/choice_controls.h"
#include "app/ui_kit/color_math.h"
#include "app/ui_kit/colour_dot.h"
#include "app/ui_kit/elided_label.h"
#include "app/ui_kit/list_rows.h"
#include "app/ui_kit/notices.h"
#include "app/ui_kit/page_scaffolding.h"
#include "app/ui_kit/path_display.h"
#include "app/ui_kit/settings_blocks.h"
#include "app/ui_kit/theme_state.h"
#include "app/ui_kit/ui_scope.h"
#include "app/ui_kit/view_helpers.h"
#include "app/ui_kit/wrapping_row_layout.h"

#include "tests/support/fixtures.h"
#include "tests/ui_kit/colour_printing.h"

#include <functional>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QKeySequence>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPixmapCache>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWindow>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

// Holds modifier keys down on the window's keyboard for the duration of a
// test: the platform's keyboard state is what the rows read.
struct HeldKeys {
    // The window pointer is kept for the release, so the window must outlive this object. A
    // widget's windowHandle() is null until its native window exists, which is why the row is
    // shown before keys are held on it.
    HeldKeys(QWindow* window, Qt::Key key, Qt::KeyboardModifiers held) : window_(window), key_(key) {
        QTest::keyPress(window_, key_, held);
    }
    // Released with no modifiers, so the keyboard state read after the scope ends no longer has
    // Shift or Control in it.
    ~HeldKeys() { QTest::keyRelease(window_, key_, Qt::NoModifier); }
    QWindow* window_;
    Qt::Key key_;
};

// The row has two ways to report: a click on its body gives the shift and toggle flags, a click on
// its check box gives shift alone.
TEST(SelectableCheckRow, ReportsHeldModifiersFromTheKeyboardState) {
    std::vector<std::pair<bool, bool>> taps;
    std::vector<bool> toggles;
    auto* content = new QLabel(QStringLiteral("movie.mkv"));
    vlx::SelectableCheckRow row(
        true, [&](bool shift, bool toggle) { taps.emplace_back(shift, toggle); },
        [&](bool shift) { toggles.push_back(shift); }, content, QStringLiteral("trash-check-7"));
    row.resize(300, 30);
    row.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&row));
    EXPECT_EQ(row.checkBox()->objectName(), QStringLiteral("trash-check-7"));
    EXPECT_TRUE(row.checkBox()->isChecked());
    // This lands on the content label and the next click on the bare right end of the row (x 290
    // of 300). Both have to arrive as taps of the row, Shift as the first flag and Meta as the
    // second.
    QTest::mouseClick(content, Qt::LeftButton, Qt::ShiftModifier, QPoint(3, 3));
    QTest::mouseClick(&row, Qt::LeftButton, Qt::MetaModifier, QPoint(290, 15));
    {
        // A click made without a pointer carries no modifiers: the keyboard's count.
        HeldKeys keys(row.windowHandle(), Qt::Key_Control, Qt::ShiftModifier | Qt::ControlModifier);
        // Control is held as well, but the check box's callback has no place for it, so the single
        // report is just true.
        row.checkBox()->click();
    }
    // Two entries only: the click on the check box must not count as a tap of the row as well.
    EXPECT_EQ(taps, (std::vector<std::pair<bool, bool>>{{true, false}, {false, true}}));
    EXPECT_EQ(toggles, std::vector<bool>{true});
    EXPECT_TRUE(row.checkBox()->isChecked());  // the screen decides, not the click
}

// A tone changed after the label was made, and its weight, last through
// showing and theme changes (a colour set by hand was put back at once).
TEST(ToneLabel, AChangedToneLastsThroughEveryThemeChange) {
    // Locals are destroyed in reverse order, so the window goes before the theme its scope points
    // to, the theme before the store it was built on, and the store before its folder.
    QTemporaryDir dir;
    vlx::SettingsStore store(dir.filePath(QStringLiteral("settings.json")));
    vlx::ThemeState theme(store);
    QWidget window;
    vlx::installUiScope(&window, &theme, nullptr);
    auto* column = new QVBoxLayout(&window);
    QLabel* label = vlx::toneLabel(QStringLiteral("2 jobs need attention"), 12, vlx::TextTone::Muted, 400);
    column->addWidget(label);
    // Set before the window is shown, so that showing and both theme changes come after it and
    // each gets a chance to bring back Muted or weight 400.
    vlx::setLabelTone(label, vlx::TextTone::Error, QFont::DemiBold);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Whichever of the two themes is current at the start, at least one of these steps is a real
    // change. The loop ends in the light theme, which the checks after it rely on.
    for (const vlx::ThemeMode mode : {vlx::ThemeMode::Dark, vlx::ThemeMode::Light}) {
        SCOPED_TRACE(mode == vlx::ThemeMode::Dark ? "dark" : "light");
        theme.setThemeMode(mode);
        const vlx::AppPalette& palette = mode == vlx::ThemeMode::Dark ? theme.darkPalette() : theme.lightPalette();
        // No events are processed between the theme change and this check, so the label has to be
        // recoloured before setThemeMode returns.
        EXPECT_EQ(label->palette().color(QPalette::WindowText), palette.errorTextColor());
        EXPECT_EQ(label->font().weight(), QFont::DemiBold);
    }
    // No weight is given this time: the tone changes, and the DemiBold set earlier has to stay.
    vlx::setLabelTone(label, vlx::TextTone::Warning);
    EXPECT_EQ(label->palette().color(QPalette::WindowText), theme.lightPalette().warningTextColor());
    EXPECT_EQ(label->font().weight(), QFont::DemiBold);
}

// A warning or an error written on the page reads against the canvas in
// either theme (the dark palettes pair their bright fills with dark text).
TEST(ToneLabel, StatusTonesReadOnThePageInEitherTheme) {
    QTemporaryDir dir;
    vlx::SettingsStore store(dir.filePath(QStringLiteral("settings.json")));
    vlx::ThemeState theme(store);
    QWidget window;
    vlx::installUiScope(&window, &theme, nullptr);
    auto* column = new QVBoxLayout(&window);
    QLabel* warning = vlx::toneLabel(QStringLiteral("Drive triggers wait"), 12, vlx::TextTone::Warning, 400);
    QLabel* error = vlx::toneLabel(QStringLiteral("The folder is gone"), 12, vlx::TextTone::Error, 400);
    QLabel* success = vlx::toneLabel(QStringLiteral("Ready to apply"), 12, vlx::TextTone::Success, 400);
    column->addWidget(warning);
    column->addWidget(error);
    column->addWidget(success);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (const vlx::ThemeMode mode : {vlx::ThemeMode::Dark, vlx::ThemeMode::Light}) {
        SCOPED_TRACE(mode == vlx::ThemeMode::Dark ? "dark" : "light");
        theme.setThemeMode(mode);
        const vlx::AppPalette& palette = mode == vlx::ThemeMode::Dark ? theme.darkPalette() : theme.lightPalette();
        for (QLabel* label : {warning, error, success}) {
            SCOPED_TRACE(label->text().toStdString());
            // Measures the colour the label really carries, not the one its tone is meant to map
            // to, so a wrong mapping would show here too. Three tones in two themes make six
            // checks.
            EXPECT_GE(vlx::contrastRatio(label->palette().color(QPalette::WindowText), palette.canvasColor()), 4.5);
        }
    }
}

// Any widget's text follows a palette role through theme changes and through
// being shown, and a second colour given replaces the first for good.
TEST(TextTone, PlainWidgetsFollowTheirRoleAndTheLastOneGivenWins) {
    QTemporaryDir dir;
    vlx::SettingsStore store(dir.filePath(QStringLiteral("settings.json")));
    vlx::ThemeState theme(store);
    QWidget window;
    vlx::installUiScope(&window, &theme, nullptr);
    auto* column = new QVBoxLayout(&window);
    auto* plain = new QLabel(QStringLiteral("3 analyzed"));
    auto* remove = new QToolButton;
    remove->setText(QStringLiteral("Delete"));
    QLabel* tone = vlx::toneLabel(QStringLiteral("Step 2"), 12, vlx::TextTone::Primary, 600);
    QLabel* ownColour = vlx::toneLabel(QStringLiteral("deprecated"), 11, vlx::TextTone::Primary, 600);
    column->addWidget(plain);
    column->addWidget(remove);
    column->addWidget(tone);
    column->addWidget(ownColour);
    // Each widget gets a colour that must not come back: Warning and Accent are given and then
    // replaced, and the two tone labels start as Primary. A colour may be given as a TextTone or
    // as a pointer to an AppPalette getter, and either form must replace the other.
    vlx::setTextTone(plain, vlx::TextTone::Warning);
    vlx::setTextTone(plain, &vlx::AppPalette::successColor);
    vlx::setTextTone(remove, vlx::TextTone::Accent);
    vlx::setTextTone(remove, vlx::TextTone::Error);
    vlx::setTextTone(tone, &vlx::AppPalette::successColor);
    vlx::setTextTone(tone, vlx::TextTone::Muted);
    vlx::setTextTone(ownColour, &vlx::AppPalette::amberAccentColor);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Dark comes round a second time to show that a colour is looked up anew at each change and is
    // not left over from the light theme.
    for (const vlx::ThemeMode mode : {vlx::ThemeMode::Dark, vlx::ThemeMode::Light, vlx::ThemeMode::Dark}) {
        SCOPED_TRACE(mode == vlx::ThemeMode::Dark ? "dark" : "light");
        theme.setThemeMode(mode);
        const vlx::AppPalette& palette = mode == vlx::ThemeMode::Dark ? theme.darkPalette() : theme.lightPalette();
        // Hiding and showing after the change gives the widgets another occasion to restore an
        // earlier colour, so the checks below cover both events.
        window.hide();
        window.show();
        EXPECT_EQ(plain->palette().color(QPalette::WindowText), palette.successColor());
        // A button draws its text with ButtonText where a label uses WindowText, so setTextTone
        // has to set the role that fits the widget.
        EXPECT_EQ(remove->palette().color(QPalette::ButtonText), palette.errorTextColor());
        EXPECT_EQ(tone->palette().color(QPalette::WindowText), palette.textMutedColor());
        EXPECT_EQ(ownColour->palette().color(QPalette::WindowText), palette.amberAccentColor());
        // These two were made with weight 600, which is QFont::DemiBold. Giving a text colour must
        // leave the weight alone.
        for (QLabel* label : {tone, ownColour}) EXPECT_EQ(label->font().weight(), QFont::DemiBold);
    }
}

// A chip's fill is drawn in the palette of the theme of the moment, and the
// last colours given are the ones it keeps.
TEST(TextTone, AChipIsFilledFromTheCurrentPaletteAndTheLastColoursGivenWin) {
    QTemporaryDir dir;
    vlx::SettingsStore store(dir.filePath(QStringLiteral("settings.json")));
    vlx::ThemeState theme(store);
    QWidget window;
    vlx::installUiScope(&window, &theme, nullptr);
    auto* column = new QVBoxLayout(&window);
    auto* chip = new QLabel;
    // A fixed size and no text keep the chip's centre at a known place with nothing but the fill
    // drawn there.
    chip->setFixedSize(60, 24);
    column->addWidget(chip);
    // The first getter is for the text and the second for the fill. The error pair is set only to
    // be replaced by the success pair.
    vlx::setChipColours(chip, &vlx::AppPalette::errorTextColor, &vlx::AppPalette::errorBackgroundColor);
    vlx::setChipColours(chip, &vlx::AppPalette::successColor, &vlx::AppPalette::successBackgroundColor);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (const vlx::ThemeMode mode : {vlx::ThemeMode::Light, vlx::ThemeMode::Dark}) {
        SCOPED_TRACE(mode == vlx::ThemeMode::Dark ? "dark" : "light");
        theme.setThemeMode(mode);
        const vlx::AppPalette& palette = mode == vlx::ThemeMode::Dark ? theme.darkPalette() : theme.lightPalette();
        // (30, 12) is the middle of the 60 by 24 chip, away from its edges. Only the red, green
        // and blue parts are compared.
        EXPECT_EQ(QColor(chip->grab().toImage().pixel(30, 12)).rgb(), palette.successBackgroundColor().rgb());
    }
}

// A side panel's close: its glyph follows the window's scale, it says
// "Close", and pressing it runs the panel's close.
TEST(PanelCloseButton, SaysCloseRunsItsActionAndScalesItsGlyph) {
    QTemporaryDir dir;
    vlx::SettingsStore store(dir.filePath(QStringLiteral("settings.json")));
    vlx::ThemeState theme(store);
    QWidget window;
    vlx::installUiScope(&window, &theme, nullptr);
    auto* column = new QVBoxLayout(&window);
    int closed = 0;
    // The button is made without a parent; adding it to the column gives it to the window, which
    // then owns it and provides its scale.
    auto* close = vlx::panelCloseButton([&closed] { ++closed; });
    column->addWidget(close);
    window.resize(1280, 720);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(close->toolTip(), QStringLiteral("Close"));
    EXPECT_FALSE(close->icon().isNull());
    const int designSize = close->iconSize().width();
    // The expected size is worked out from the button's own scale, not written as 14, so the check
    // still holds if the platform gives the window another size than the one asked for.
    EXPECT_EQ(designSize, static_cast<int>(std::lround(vlx::responsiveScaleOf(close).scaleByBlend(14))));
    close->click();
    EXPECT_EQ(closed, 1);
}

TEST(DangerButton, RedWhenEnabledAndPlainWhenDisabled) {
    vlx::DangerButton enabled(QStringLiteral("Delete"), [] {});
    // A null action is what disables the button; there is no separate flag for it here.
    vlx::DangerButton disabled(QStringLiteral("Delete"), nullptr);
    EXPECT_TRUE(enabled.isEnabled());
    EXPECT_FALSE(disabled.isEnabled());
    const vlx::AppPalette palette = vlx::paletteOf(&enabled);
    // The red is limited to the enabled state in the style sheet, so a disabled button falls back
    // to its ordinary look without the sheet being changed.
    EXPECT_TRUE(enabled.styleSheet().contains(QStringLiteral("QPushButton:enabled")));
    EXPECT_TRUE(enabled.styleSheet().contains(QString::number(palette.destructiveButtonColor().red())));
    enabled.show();
    disabled.show();
    const QImage enabledLook = enabled.grab().toImage();
    const QImage disabledLook = disabled.grab().toImage();
    // The sample is taken in the middle column but only 3 pixels from the top, inside the border
    // and above the caption's letters, so it reads the plain face.
    const QColor middleEnabled = enabledLook.pixelColor(enabledLook.width() / 2, 3);
    EXPECT_EQ(middleEnabled.rgb(), palette.destructiveButtonColor().rgb());
    EXPECT_NE(disabledLook.pixelColor(disabledLook.width() / 2, 3).rgb(), palette.destructiveButtonColor().rgb());
}

TEST(ToggleChip, DisabledChipStillShowsTheAccentWhenSelected) {
    // As with the danger button, a null callback disables the chip. The second argument makes it
    // selected.
    vlx::ToggleChip chip(QStringLiteral("All pages"), true, nullptr);
    EXPECT_FALSE(chip.isEnabled());
    chip.show();
    const QImage look = chip.grab().toImage();
    // Read near the top edge, clear of the text. The exact accent colour is expected, so the
    // disabled state may not dim the fill.
    EXPECT_EQ(look.pixelColor(look.width() / 2, 3).rgb(), vlx::paletteOf(&chip).accentColor().rgb());
}

TEST(ChoiceChipRow, ShowsEachOptionWithItsCountAndReportsEveryTapWhileEnabled) {
    std::vector<int> taps;
    // An option's count may be zero or absent, and the two differ: 0 is written as "(0)", while
    // nullopt leaves the label without brackets.
    vlx::ChoiceChipRow<int>::Config config{
        {{1, QStringLiteral("All"), 4}, {2, QStringLiteral("Open"), 0}, {3, QStringLiteral("Ignored"), std::nullopt}},
        1,
        [&taps](const int& value) { taps.push_back(value); },
        true};
    vlx::ChoiceChipRow<int> row(config);
    const auto chips = row.chips();
    ASSERT_EQ(chips.size(), 3U);
    EXPECT_EQ(chips[0]->text(), QStringLiteral("All (4)"));
    EXPECT_EQ(chips[1]->text(), QStringLiteral("Open (0)"));
    EXPECT_EQ(chips[2]->text(), QStringLiteral("Ignored"));
    EXPECT_TRUE(chips[0]->isSelected());
    EXPECT_FALSE(chips[1]->isSelected());
    // The test never hands a new choice back to the row, so option 1 is still the current one when
    // its chip is clicked next.
    chips[2]->click();
    chips[0]->click();  // the chosen chip reports too
    EXPECT_EQ(taps, (std::vector<int>{3, 1}));

    // No option has the value 9, so no chip may appear selected. With the row disabled as well,
    // the clicks below must add nothing to the two taps already recorded.
    config.current = 9;
    config.enabled = false;
    row.setRow(config);
    ASSERT_EQ(row.chips().size(), 3U);
    for (vlx::ToggleChip* chip : row.chips()) {
        EXPECT_FALSE(chip->isSelected());
        chip->click();
    }
    EXPECT_EQ(taps.size(), 2U);
}

TEST(ChoiceChipRow, TheChipChosenByKeyboardKeepsTheKeyboardWhenItsOwnerRedraws) {
    QWidget window;
    auto* row = new vlx::ChoiceChipRow<int>({}, &window);
    int current = 1;
    int redraws = 0;
    // Declared before it is assigned because the function has to reach itself: the row's callback
    // inside it calls it again.
    std::function<void()> redraw;
    redraw = [&] {
        ++redraws;
        // The running number of redraws is passed as the count of the first chip, so that chip's
        // text tells which redraw the row is showing.
        vlx::ChoiceChipRow<int>::Config config{
            {{1, QStringLiteral("Videos"), redraws, QStringLiteral("kind-1")}, {2, QStringLiteral("Photos"), 0, {}}},
            current,
            [&](const int& value) {
                current = value;
                // This runs while the row is still reporting a tap, and it replaces the row's
                // configuration together with the very callback being run. setRow has to cope with
                // being entered that way.
                redraw();
            },
            true};
        row->setRow(std::move(config));
    };
    redraw();
    window.show();
    window.activateWindow();
    // A widget has the keyboard focus only while its window is active, so the focus checks below
    // mean nothing before this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    vlx::ToggleChip* photos = row->chips().at(1);
    photos->setFocus();
    QTest::keyClick(photos, Qt::Key_Space);
    QCoreApplication::processEvents();
    EXPECT_EQ(current, 2);
    ASSERT_EQ(row->chips().size(), 2U);
    // The same chip object must still be there. If setRow replaced the chips, the one holding the
    // focus would be gone and the keyboard user would lose their place.
    ASSERT_EQ(row->chips()[1], photos);
    EXPECT_TRUE(photos->hasFocus());
    EXPECT_TRUE(photos->isSelected());
    EXPECT_FALSE(row->chips()[0]->isSelected());
    // The first draw and the one set off by Space make two, so the text shows that the kept chips
    // took the new data.
    EXPECT_EQ(row->chips()[0]->text(), QStringLiteral("Videos (2)"));
    EXPECT_EQ(row->chips()[0]->objectName(), QStringLiteral("kind-1"));

    redraw();  // an unrelated change, a search keystroke say
    EXPECT_TRUE(photos->hasFocus());
    QTest::keyClick(photos, Qt::Key_Space);  // still answers the keyboard
    // The initial draw, the first Space, the direct call and the second Space make 4. The last one
    // counts because a chip that is already chosen still reports.
    EXPECT_EQ(redraws, 4);
}

TEST(ChoiceChipRow, WrapsChipsOntoFurtherLinesEightApart) {
    vlx::ChoiceChipRow<int>::Config config;
    // The labels differ in one digit only, so the chips are of nearly equal width and the number
    // that fits on a line can be foreseen.
    for (int value = 0; value < 6; ++value) config.options.push_back({value, QStringLiteral("Option %1").arg(value), {}});
    QWidget window;  // of the design size, where the spacing is 8 as drawn
    window.resize(1280, 720);
    auto* row = new vlx::ChoiceChipRow<int>(config, &window);
    window.show();
    QCoreApplication::processEvents();
    const auto chips = row->chips();
    // Two chips of width w and one gap need 2w + 8, which fits in 2w + 20. A third would need
    // about 3w + 16, so it has to move to the next line.
    row->setGeometry(0, 0, chips[0]->sizeHint().width() * 2 + 20, 400);
    QCoreApplication::processEvents();
    EXPECT_EQ(chips[1]->y(), chips[0]->y());
    // QRect::right() is the last column inside the rectangle, hence the extra 1. A chip at x 0
    // that is 50 wide has right 49; with the next at 58 the gap is 58 - 49 - 1 = 8. The same goes
    // for bottom() below.
    EXPECT_EQ(chips[1]->x() - chips[0]->geometry().right() - 1, 8);
    EXPECT_GT(chips[2]->y(), chips[0]->y());
    EXPECT_EQ(chips[2]->y() - chips[0]->geometry().bottom() - 1, 8);
    EXPECT_EQ(chips[2]->x(), chips[0]->x());
}

TEST(SettingsBlocks, SectionCardWithoutChildrenShowsOnlyItsTitle) {
    // The angle brackets in the title would be taken for markup if the label guessed its format,
    // so plain text is required.
    vlx::SettingsSectionCard card(vlx::SettingsSectionCard::Variant::A, QStringLiteral("Library <roots>"), {});
    EXPECT_EQ(card.titleLabel()->text(), QStringLiteral("Library <roots>"));
    EXPECT_EQ(card.titleLabel()->textFormat(), Qt::PlainText);
    // findChildren goes through all depths and leaves out the object it is called on, so an extra
    // holder or an empty placeholder widget would raise this count.
    EXPECT_EQ(card.findChildren<QWidget*>().size(), 2);  // the card and the title
    EXPECT_EQ(card.layout()->contentsMargins().bottom(), 12);
    vlx::SettingsSectionCard flush(vlx::SettingsSectionCard::Variant::B, QStringLiteral("t"), {new QLabel});
    EXPECT_EQ(flush.layout()->contentsMargins().bottom(), 0);
}

TEST(SettingsBlocks, AnUntitledCardStartsWithItsFirstChildAndATitledOneBelowItsTitle) {
    // An empty title is the special case: the title label still exists and can be asked for, but
    // it may take no room.
    for (const QString& title : {QString(), QStringLiteral("PIN & credentials")}) {
        auto* child = new QLabel(QStringLiteral("Lock the app with a PIN"));
        vlx::SettingsSectionCard card(vlx::SettingsSectionCard::Variant::B, title, {child});
        card.resize(480, card.sizeHint().height());
        card.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&card));
        // geometry() is relative to a widget's parent, so the comparisons with this margin hold
        // only while the title and the child lie directly in card().
        const int inset = card.card()->layout()->contentsMargins().top();
        const int titleBottom = card.titleLabel()->geometry().bottom();
        if (title.isEmpty()) {
            // The child starts exactly at the top margin: neither the hidden title's height nor
            // the spacing after it may push the child down.
            EXPECT_EQ(child->geometry().top(), inset);
        } else {
            EXPECT_GT(child->geometry().top(), titleBottom);
        }
        // The card was given only the height its size hint asks for. A hint that is too small
        // would push the child into the bottom margin.
        EXPECT_LE(child->geometry().bottom(), card.card()->height() - inset) << title.toStdString();
    }
}

// Tiles of one width, a choice over wrapped words, as the Organise dialog's
// layouts: the words of each are shown whole and the choices line up, whether
// the words take one line or two.
TEST(WrappingRowLayout, TopAlignedTilesOfWrappedWordsLineUpAndShowTheirWordsWhole) {
    QWidget holder;
    auto* row = new vlx::WrappingRowLayout(&holder);
    QList<QRadioButton*> choices;
    QList<QLabel*> words;
    for (const char* text : {"Show / Season NN / file", "Title (Year) / file",
                             "no films in this selection, so no layout for films applies"}) {
        auto* tile = new QWidget;
        // Three tiles of 170 take 510 of the 800 pixels used below, so they share one line, while
        // the longest text has to wrap within its tile.
        tile->setFixedWidth(170);
        auto* column = new QVBoxLayout(tile);
        choices << new QRadioButton(QStringLiteral("Layout"));
        words << new QLabel(QString::fromUtf8(text));
        words.last()->setWordWrap(true);
        column->addWidget(choices.last());
        column->addWidget(words.last());
        row->addWidget(tile);
        // The tiles differ in height because their words do. Top alignment keeps the choices on
        // one level; a shorter tile centred in the line would sit lower.
        row->setAlignment(tile, Qt::AlignTop);
    }
    // The holder gets exactly the height the layout claims to need, so an answer that leaves out
    // the wrapped lines shows up as words cut off at the bottom.
    holder.resize(800, row->heightForWidth(800));
    holder.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&holder));
    for (int i = 0; i < choices.size(); ++i) {
        QLabel* label = words[i];
        // Each button lies in its own tile, so positions are mapped to the common holder before
        // they are compared.
        EXPECT_EQ(choices[i]->mapTo(&holder, QPoint(0, 0)).y(), choices[0]->mapTo(&holder, QPoint(0, 0)).y())
            << label->text().toStdString();
        // For a wrapping label heightForWidth is the height its whole text needs at that width;
        // anything lower would hide a line.
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->text().toStdString();
        EXPECT_LE(label->mapTo(&holder, label->rect().bottomLeft()).y(), holder.height()) << label->text().toStdString();
    }
}

TEST(SettingsBlocks, NamingRowStacksBelow480) {
    vlx::LabelledSettingRow row(vlx::LabelledSettingRow::Variant::Naming, QStringLiteral("Format"), new QLabel);
    row.resize(480, 40);
    // Shown before its width is changed, because Qt holds back the resize event of a hidden widget
    // until it is shown. The limit belongs to the row's own width: 480 still stands side by side,
    // 479 stacks.
    row.show();
    EXPECT_FALSE(row.isStacked());
    row.resize(479, 40);
    EXPECT_TRUE(row.isStacked());
    vlx::LabelledSettingRow general(vlx::LabelledSettingRow::Variant::General, QStringLiteral("Theme"), new QLabel);
    general.resize(300, 40);
    general.show();
    // The General variant stays side by side even at 300, far below the Naming variant's limit,
    // and keeps its caption column 180 wide.
    EXPECT_FALSE(general.isStacked());
    EXPECT_EQ(general.captionLabel()->width(), 180);
}

TEST(SettingsBlocks, ACaptionWiderThanItsColumnWrapsInsteadOfBeingCut) {
    const QString caption = QStringLiteral("Lock the window after it has been minimized for");
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* row = new vlx::LabelledSettingRow(vlx::LabelledSettingRow::Variant::General, caption, new QLabel);
    column->addWidget(row);
    window.resize(500, 200);
    window.show();
    QLabel* label = row->captionLabel();
    // Guards the premise: if the caption fitted on one line in this font, the height check below
    // would pass without any wrapping.
    ASSERT_GT(label->fontMetrics().horizontalAdvance(caption), label->width());
    // Asks the font for the height of the caption wrapped to the label's real width. The 1000 is
    // only a height large enough not to limit the result.
    const QRect needed =
        label->fontMetrics().boundingRect(QRect(0, 0, label->width(), 1000), Qt::TextWordWrap, caption);
    EXPECT_GE(label->height(), needed.height());
}

TEST(SettingsBlocks, CategoryEntryPillAndTooltip) {
    int taps = 0;
    // The third field marks a category that is coming later and the fourth is its hint. The label
    // is made too long for 200 pixels on purpose, to have it cut beside the pill.
    vlx::SettingsCategoryRecord later{QStringLiteral("A very long category label that cannot fit in the list"), QIcon(),
                                      true, QString()};
    vlx::SettingsCategoryEntry soon(later, false, [&] { ++taps; });
    soon.resize(200, 30);
    soon.show();
    ASSERT_NE(soon.soonPill(), nullptr);
    EXPECT_EQ(soon.soonPill()->text(), QStringLiteral("soon"));
    // With no hint there is no tooltip, even though the label is cut.
    EXPECT_TRUE(soon.toolTip().isEmpty());
    EXPECT_TRUE(soon.soonPill()->isVisible());
    EXPECT_TRUE(soon.textLabel()->isElided());
    // An entry marked as coming later still answers a click; the pill does not disable it.
    QTest::mouseClick(&soon, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(taps, 1);

    vlx::SettingsCategoryRecord withHint = later;
    withHint.hint = QStringLiteral("Arrives in a later version");
    EXPECT_EQ(vlx::SettingsCategoryEntry(withHint, false, {}).toolTip(), withHint.hint);
    // Keeps the hint but clears the flag. The pill and the tooltip must both vanish, so the hint
    // is shown only for a category that is still to come.
    vlx::SettingsCategoryRecord ready = withHint;
    ready.comingLater = false;
    vlx::SettingsCategoryEntry plain(ready, true, {});
    EXPECT_EQ(plain.soonPill(), nullptr);
    EXPECT_TRUE(plain.toolTip().isEmpty());
    // This entry was built as the selected one (second argument true), and selection is what its
    // fill shows.
    EXPECT_EQ(plain.fill(), vlx::paletteOf(&plain).surfaceVariantColor());
}

TEST(SettingsBlocks, CategoryEntryIsChosenFromTheKeyboard) {
    int taps = 0;
    const vlx::SettingsCategoryRecord record{QStringLiteral("Naming"), QIcon(), false, QString()};
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    // Gives the focus a place to start from, so that Tab has to find the entry by itself and the
    // test does not simply hand it the focus.
    auto* before = new QLineEdit;
    auto* entry = new vlx::SettingsCategoryEntry(record, false, [&] { ++taps; });
    column->addWidget(before);
    column->addWidget(entry);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_TRUE(entry->hasFocus());
    EXPECT_EQ(entry->accessibleName(), QStringLiteral("Naming"));
    QTest::keyClick(entry, Qt::Key_Space);
    QTest::keyClick(entry, Qt::Key_Return);
    QTest::keyClick(entry, Qt::Key_A);
    // Space and Return each choose the entry once; the letter A is sent to show that other keys do
    // not.
    EXPECT_EQ(taps, 2);
}

// The root window's scope is installed before any screen shows a picture.
TEST(PageScaffolding, TheRootScopeRaisesTheImageCacheLimitWhichOnlyGrows) {
    QWidget window;
    // The limit is shared by the whole process and an earlier scope may have raised it, so it is
    // put to a low value first. The unit is kilobytes: 10240 is 10 MB and the expected 262144 is
    // 256 MB.
    QPixmapCache::setCacheLimit(10240);
    vlx::installUiScope(&window, nullptr, nullptr);
    EXPECT_EQ(QPixmapCache::cacheLimit(), 262144);
    // 512 MB is more than the scope asks for, so a second install must leave it alone and not
    // bring it down to 256 MB.
    QPixmapCache::setCacheLimit(524288);
    vlx::installUiScope(&window, nullptr, nullptr);
    EXPECT_EQ(QPixmapCache::cacheLimit(), 524288);
}

TEST(PageScaffolding, EscapeClosesThroughOnCloseAndFocusWaitsForDialogs) {
    int closed = 0;
    int extra = 0;
    int other = 0;
    QWidget window;
    // Escape is bound twice on purpose, once by the page's own close and once in the list of
    // shortcuts. The close must win and the listed action must not run; Qt runs neither when two
    // equal shortcuts are both active.
    auto* page = new vlx::ShortcutPage(
        [&] { ++closed; }, new QLabel(QStringLiteral("content")),
        {{QKeySequence(Qt::Key_Escape), [&] { ++extra; }}, {QKeySequence(Qt::CTRL | Qt::Key_F), [&] { ++other; }}},
        &window);
    window.resize(400, 300);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 2000));
    // The page takes the focus by itself, possibly some time after show() returns, so the test
    // waits for it and does not set it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->hasFocus(); }, 2000));
    QTest::keyClick(page, Qt::Key_Escape);
    QTest::keyClick(page, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(extra, 0);
    EXPECT_EQ(other, 1);

    // A page shown under an open modal dialog leaves the focus with the dialog.
    QDialog dialog(&window);
    dialog.setModal(true);
    dialog.show();
    auto* covered = new vlx::ShortcutPage([] {}, new QLabel, {}, &window);
    covered->show();
    // The first page's focus had to be waited for, so a check made straight after show() could
    // pass merely because the page had not asked yet.
    ASSERT_TRUE(vlx::test::flushDeferredWork());
    // The window is not active under the dialog, so only its focus child tells.
    EXPECT_NE(window.focusWidget(), covered);
}

TEST(ColourDot, PaintsAFilledCircleOfItsColour) {
    vlx::ColourDot dot(QColor(200, 40, 90), 9);
    EXPECT_EQ(dot.size(), QSize(9, 9));
    QImage image(dot.size(), QImage::Format_ARGB32);
    // Starting from full transparency lets alpha tell painted pixels from untouched ones.
    image.fill(Qt::transparent);
    // Leaves out DrawWindowBackground, which render() includes by default. With it the widget's
    // background would fill the corners and the alpha check would fail.
    dot.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    // (4, 4) is the centre of the 9 by 9 picture, with four pixels on each side.
    EXPECT_EQ(image.pixelColor(4, 4), QColor(200, 40, 90));
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0) << "the corner lies outside the circle";
}

TEST(ComboBox, SelectsByValueOrShowsThePlaceholder) {
    std::vector<QString> chosen;
    vlx::AppComboBox::Config config;
    // Matches no option, so the box has to stay at index -1 with the placeholder showing, and must
    // not report a value of its own accord.
    config.value = QStringLiteral("missing");
    config.options = {{QStringLiteral("dark"), QStringLiteral("Dark"), std::nullopt, true, {}},
                      {QStringLiteral("light"),
                       QStringLiteral("Light"),
                       QStringLiteral("Bright surfaces"),
                       false,
                       {QColor(Qt::white), QColor(Qt::gray)}}};
    config.onChanged = [&](const QString& value) { chosen.push_back(value); };
    config.placeholder = QStringLiteral("Pick a theme");
    vlx::AppComboBox box(config);
    EXPECT_EQ(box.currentIndex(), -1);
    EXPECT_EQ(box.placeholderText(), QStringLiteral("Pick a theme"));
    EXPECT_TRUE(chosen.empty());
    // Relies on the box keeping QComboBox's default model, which is a QStandardItemModel. If
    // AppComboBox is given another kind of model, this cast has to change with it.
    auto* model = static_cast<QStandardItemModel*>(box.model());
    EXPECT_FALSE(model->item(1)->flags() & Qt::ItemIsEnabled);
    box.show();
    EXPECT_FALSE(box.itemIcon(1).isNull());  // swatches
    // QComboBox emits activated when the user picks an entry, not when code sets the index, so
    // emitting it stands for a pick. Index 0 must come back as its value, "dark".
    Q_EMIT box.activated(0);
    EXPECT_EQ(chosen, std::vector<QString>{QStringLiteral("dark")});
    // "light" is disabled in the list, but the owner may still set it: the flag limits what the
    // user can pick, not what the box can show.
    box.setValue(QStringLiteral("light"));
    EXPECT_EQ(box.currentIndex(), 1);
    // The standard width follows the window: 220 at 1280 wide, 137.5 at 800.
    EXPECT_EQ(box.width(), qRound(vlx::responsiveScaleOf(&box).scaleByWidth(220)));
    // Pins the width as a plain number beside the computed one: qRound takes the half in 137.5
    // upwards.
    EXPECT_EQ(box.width(), 138);

    config.onChanged = nullptr;
    vlx::AppComboBox locked(config);
    EXPECT_FALSE(locked.isEnabled());
}

TEST(ComboBox, TheWheelPassesOverABoxWithoutFocusToThePage) {
    std::vector<QString> chosen;
    vlx::AppComboBox::Config config;
    // The middle of three options, so a turn of the wheel in either direction would have somewhere
    // to go if the box took it.
    config.value = QStringLiteral("5");
    config.options = {{QStringLiteral("1"), QStringLiteral("1 minute"), std::nullopt, true, {}},
                      {QStringLiteral("5"), QStringLiteral("5 minutes"), std::nullopt, true, {}},
                      {QStringLiteral("15"), QStringLiteral("15 minutes"), std::nullopt, true, {}}};
    config.onChanged = [&](const QString& value) { chosen.push_back(value); };
    QWidget page;
    auto* box = new vlx::AppComboBox(config, &page);
    page.show();
    ASSERT_FALSE(box->hasFocus());

    const QPointF inside(box->width() / 2.0, box->height() / 2.0);
    // One notch of an ordinary wheel, down and then up. The event is built anew each time because
    // it carries its own accepted state.
    for (const int step : {-120, 120}) {
        QWheelEvent wheel(inside, box->mapToGlobal(inside), QPoint(), QPoint(0, step), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(box, &wheel);
        // An ignored event is what lets the page have the wheel. An unchanged index is not enough,
        // since a box that swallowed the event would stop the page from scrolling under the
        // pointer.
        EXPECT_FALSE(wheel.isAccepted()) << step;  // left to the page, which scrolls
    }
    EXPECT_EQ(box->currentIndex(), 1);
    EXPECT_TRUE(chosen.empty());
}

TEST(ElidedLabel, AMiddleCutKeepsTheEndsThatTellTwoNamesApart) {
    // Both names share this stem and differ only in their endings, so a cut at the end would make
    // the two labels look the same.
    const QString stem = QStringLiteral("Harbour.Lights.S01E01.The.Keeper.of.the.Northern.Light.1080p.WEB-DL");
    QStringList shown;
    for (const QString& name : QStringList{stem + QStringLiteral(".mkv"), stem + QStringLiteral(".en.srt")}) {
        vlx::ElidedLabel label(name, 2);
        label.setElideMode(Qt::ElideMiddle);
        label.resize(150, 60);
        label.show();
        // If the name fitted, the checks on its beginning and end would pass without any cut.
        ASSERT_TRUE(label.isElided()) << name.toStdString();
        EXPECT_EQ(label.fullText(), name);
        shown << label.text();
    }
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("Harbour"))) << shown[0].toStdString();
    EXPECT_TRUE(shown[0].endsWith(QStringLiteral(".mkv"))) << shown[0].toStdString();
    EXPECT_TRUE(shown[1].endsWith(QStringLiteral(".en.srt"))) << shown[1].toStdString();
    EXPECT_TRUE(shown[0].contains(QStringLiteral("…")));
}

// A press reports its index; the owner's choice is what shows.
TEST(SegmentedChoice, PressingAButtonReportsItsIndexAndTheOwnersChoiceShows) {
    std::vector<int> picked;
    vlx::SegmentedChoice bar(1, {QStringLiteral("Fix the match"), QStringLiteral("Not a show")},
                             [&](int index) { picked.push_back(index); });
    ASSERT_EQ(bar.buttons().size(), 2);
    EXPECT_TRUE(bar.buttons()[1]->isChecked());
    bar.buttons()[0]->click();
    EXPECT_EQ(picked, std::vector<int>{0});
    // A checkable button switches itself on when clicked, so the bar has to put the old state
    // back. The choice moves only when the owner calls setSelected.
    EXPECT_TRUE(bar.buttons()[1]->isChecked()) << "the row chose by itself";
    EXPECT_FALSE(bar.buttons()[0]->isChecked());
    bar.setSelected(0);
    EXPECT_TRUE(bar.buttons()[0]->isChecked());
    // A press on the button already chosen is reported as well and must not switch it off.
    bar.buttons()[0]->click();
    EXPECT_EQ(picked, (std::vector<int>{0, 0}));
    EXPECT_TRUE(bar.buttons()[0]->isChecked());
    // An index outside the row clears the choice: neither button stays checked, and no other one
    // is picked in its place.
    bar.setSelected(5);
    EXPECT_FALSE(bar.buttons()[0]->isChecked());
    EXPECT_FALSE(bar.buttons()[1]->isChecked());
}

TEST(PathLine, ShowsAShortPathAndCopiesTheFullOne) {
    QWidget window;
    // The 120 letters make the path long enough to be shortened, and the tags in the file name
    // would turn bold if the label read them as markup.
    const QString path = QStringLiteral("/srv/media/") + QString(120, u'x') + QStringLiteral("/<b>file</b>.mkv");
    auto* line = new vlx::PathLine(path, QStringLiteral("2 files"), &window);
    window.resize(600, 60);
    window.show();
    EXPECT_EQ(line->textLabel()->toolTip(), path);
    // Only the path goes through the shortening; the note is added after it in full. The tooltip
    // and the clipboard take the path as given.
    EXPECT_EQ(line->textLabel()->fullText(), vlx::shortenPathForDisplay(path) + QStringLiteral(" · 2 files"));
    EXPECT_EQ(line->textLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(line->copyButton()->toolTip(), QStringLiteral("Copy path"));
    line->copyButton()->click();
    EXPECT_EQ(QApplication::clipboard()->text(), path);
    // The notice may come up after the click has returned, so this waits for it. It also makes
    // sure the list is not empty before first() is used on it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !vlx::NoticeHost::of(&window)->bars().isEmpty(); }, 2000));
    EXPECT_EQ(vlx::NoticeHost::of(&window)->bars().first()->title(), QStringLiteral("Copied path"));
}

struct ShortenCase {
    // Becomes the last part of the test's name, where GoogleTest allows only letters, digits and
    // underscores and wants no two alike.
    const char* name;
    QString path;
    QString expected;
};

class ShortenPath : public ::testing::TestWithParam<ShortenCase> {};

TEST_P(ShortenPath, KeepsTheHeadAndAsMuchTailAsFits) {
    const QString shortened = vlx::shortenPathForDisplay(GetParam().path);
    EXPECT_EQ(shortened, GetParam().expected);
    // Counts code points, not UTF-16 units. The limit is 110, but a long file name is kept whole
    // and may pass it: "C:\…\" is 5, the name is 124, together 129. The maximum lets only such an
    // expected result through.
    EXPECT_LE(shortened.toUcs4().size(), std::max<qsizetype>(110, GetParam().expected.toUcs4().size()));
}

// piece<from> ... piece<to - 1> joined by the separator.
QString numbered(const char* piece, int from, int to, const char* separator) {
    QStringList parts;
    for (int i = from; i < to; ++i) parts.append(QLatin1String(piece) + QString::number(i));
    return parts.join(QLatin1String(separator));
}

// At 111 the two pieces lose just enough: 36 + 1 + 12 + 1 + 60 = 110. With many folders whole ones
// go, from the front: the Windows case keeps Folder10 to Folder19, 5 + 89 + 12 = 106, and Folder9
// with its separator would make it 114. The Unix case keeps dir14 to dir29, 7 + 95 + 6 = 108,
// where dir13 would again give 114.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShortenPath,
    ::testing::Values(
        ShortenCase{"fits_at_110", QString(110, u'a'), QString(110, u'a')},
        ShortenCase{"two_pieces_at_111", QString(50, u'a') + u'/' + QString(60, u'b'),
                    QString(36, u'a') + QStringLiteral("…") + QString(12, u'a') + u'/' + QString(60, u'b')},
        ShortenCase{"windows_many_folders",
                    QStringLiteral("C:\\") + numbered("Folder", 0, 20, "\\") + QStringLiteral("\\Episode.mkv"),
                    QStringLiteral("C:\\…\\") + numbered("Folder", 10, 20, "\\") + QStringLiteral("\\Episode.mkv")},
        ShortenCase{"long_file_name_kept_whole",
                    QStringLiteral("C:\\TV\\Show\\") + QString(120, u'e') + QStringLiteral(".mkv"),
                    QStringLiteral("C:\\…\\") + QString(120, u'e') + QStringLiteral(".mkv")},
        ShortenCase{"unix_root_kept", QStringLiteral("/srv/") + numbered("dir", 0, 30, "/") + QStringLiteral("/a.mkv"),
                    QStringLiteral("/srv/…/") + numbered("dir", 14, 30, "/") + QStringLiteral("/a.mkv")}),
    [](const auto& info) { return std::string(info.param.name); });

// Whether column x of a button's picture holds ink: a pixel well apart in
// lightness from the button's face at the same height, read just inside its
// left edge (the face is a gradient from top to bottom).
bool holdsInk(const QImage& picture, int x) {
    // The top and bottom three rows are left out, so the button's border does not count as ink.
    for (int y = 3; y < picture.height() - 3; ++y) {
        // A difference above 40, on a scale of 0 to 255, ignores faint edges of letters. At x 2 a
        // pixel would be compared with itself and never be ink, which is why the scans below stop
        // there.
        if (std::abs(picture.pixelColor(x, y).lightness() - picture.pixelColor(2, y).lightness()) > 40) return true;
    }
    return false;
}

TEST(AppStyle, AMenuButtonsArrowStandsApartFromItsLabel) {
    // Declared before the buttons because setStyle does not take ownership: the style has to live
    // longer than the widgets that use it.
    const std::unique_ptr<QStyle> style(vlx::createAppStyle());
    for (const int pixelSize : {12, 20}) {
        QToolButton button;
        button.setStyle(style.get());
        QFont font = button.font();
        font.setPixelSize(pixelSize);
        button.setFont(font);
        button.setText(QStringLiteral("Apply metadata"));
        button.setPopupMode(QToolButton::InstantPopup);
        button.setMenu(new QMenu(&button));
        // At its size hint the button has no width to spare, so the gap measured is the one the
        // style reserves between label and arrow.
        button.resize(button.sizeHint());
        const QImage picture = button.grab().toImage();
        // From inside the right edge inward: the arrow, a gap, then the label's last letter.
        int x = picture.width() - 3;
        while (x > 2 && !holdsInk(picture, x)) --x;
        while (x > 2 && holdsInk(picture, x)) --x;
        // The scan has just stepped off the arrow onto the blank column to its left, so the arrow
        // begins one column further right.
        const int arrowStart = x + 1;
        while (x > 2 && !holdsInk(picture, x)) --x;
        ASSERT_GT(x, 2) << "no label beside the arrow at " << pixelSize << " px";
        // x is now the label's last inked column. With the arrow starting at 90 and the label
        // ending at 84, columns 85 to 89 are blank: 90 - 84 - 1 = 5, which passes.
        EXPECT_GE(arrowStart - x - 1, 4) << "the arrow touches the label at " << pixelSize << " px";
    }
}

TEST(AppStyle, ReturnAndEnterOpenAFocusedMenuButtonsMenuAsSpaceDoes) {
    const std::unique_ptr<QStyle> style(vlx::createAppStyle());
    // Return and Enter are separate keys in Qt, the second being the one on the keypad, so each
    // needs its own case. Space is the behaviour they are measured against.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        QWidget window;
        auto* button = new QToolButton(&window);
        button->setStyle(style.get());
        button->setText(QStringLiteral("More"));
        button->setPopupMode(QToolButton::InstantPopup);
        auto* menu = new QMenu(button);
        menu->addAction(QStringLiteral("Rename"));
        button->setMenu(menu);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        button->setFocus();
        // The menu runs its own loop while it is open: close it as soon as it shows.
        bool opened = false;
        // aboutToShow comes before the menu is visible, so closing it right here would be too
        // early. The queued call runs inside the menu's own loop once it is up; without it the key
        // press below might never return.
        QObject::connect(menu, &QMenu::aboutToShow, menu, [&] {
            opened = true;
            QMetaObject::invokeMethod(menu, &QMenu::close, Qt::QueuedConnection);
        });
        QTest::keyClick(button, key);
        EXPECT_TRUE(QTest::qWaitFor([&] { return opened; }, 2000)) << "key " << key;
    }
}

TEST(KitWidgets, LabelsWithAnAmpersandShowItAndGetNoMnemonic) {
    using namespace Qt::StringLiterals;
    // In a button's text Qt takes a single ampersand as the mark of a shortcut letter and draws a
    // double one as one. The awkward cases are a label that is only an ampersand and one that
    // already holds two, which must both be shown.
    const QString labels[] = {u"Shrink & Convert"_s, u"Law & Order"_s, u"&"_s, u"AT&&T"_s, u"Plain"_s};
    for (const QString& label : labels) {
        QToolButton button;
        button.setText(vlx::literalAmpersands(label));
        // Checks the round trip: the text made ready for the button, read back as the user sees
        // it, is the label again.
        EXPECT_EQ(vlx::shownText(button.text()), label) << label.toStdString();
        EXPECT_TRUE(QKeySequence::mnemonic(button.text()).isEmpty()) << label.toStdString();
    }
    // Tests the reading side alone: the mark before Open disappears, and the pair becomes one
    // ampersand.
    EXPECT_EQ(vlx::shownText(u"&Open && close"_s), u"Open & close"_s);
}

}  // namespace
