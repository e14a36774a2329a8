/*
 * Drives small shared widgets through their public parts and checks the texts, colours, fonts and
 * callbacks that result. Callbacks are collected in a vector, so their values and their order can
 * be compared. The stepper passes a wished value and leaves it to its owner to call setValue,
 * whereas the group header and the description block flip their own state and report the new one.
 * The status rows and the chip take their content at construction and are checked as built.
 */
#include "app/ui_kit/description_block.h"
#include "app/ui_kit/elided_label.h"
#include "app/ui_kit/link_button.h"
#include "app/ui_kit/number_stepper.h"
#include "app/ui_kit/status_rows.h"
#include "app/ui_kit/ui_scope.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <optional>

namespace {

// ---- number stepper --------------------------------------------------------

struct TypedCase {
    const char* text;
    int minimum;
    // The clamped number, or nullopt when the text is not a whole number at all; a number out of
    // range is still a number.
    std::optional<int> passed;
};

// Adds nothing of its own; it ties the parameter type to a suite name, so that each table entry
// below runs and fails as a separate test.
class StepperText : public ::testing::TestWithParam<TypedCase> {};

TEST_P(StepperText, ReadsAWholeNumberAndClampsIt) {
    EXPECT_EQ(vlx::steppedValueFromText(QString::fromUtf8(GetParam().text), GetParam().minimum, 999),
              GetParam().passed);
}

// "-5" becomes 0 with minimum 0 but stays -5 with minimum -999. Digits too many for an integer
// type go to the bound on their side, 999 or -999, and are not refused as unreadable. "3.5", "1 2"
// and "0x10" are refused whole, not read up to the first odd character.
INSTANTIATE_TEST_SUITE_P(Table, StepperText,
                         ::testing::Values(TypedCase{" 7 ", 0, 7}, TypedCase{"5000", 0, 999},
                                           TypedCase{"-5", 0, 0}, TypedCase{"-5", -999, -5},
                                           TypedCase{"-2000", -999, -999}, TypedCase{"+12", 0, 12},
                                           TypedCase{"99999999999999999999999", 0, 999},
                                           TypedCase{"-99999999999999999999999", -999, -999},
                                           TypedCase{"3.5", 0, std::nullopt}, TypedCase{"seven", 0, std::nullopt},
                                           TypedCase{"1 2", 0, std::nullopt}, TypedCase{"", 0, std::nullopt},
                                           TypedCase{"0x10", 0, std::nullopt}));

TEST(NumberStepper, ButtonsAndTypingPassClampedValuesAndBadTextRestoresTheValue) {
    std::vector<int> passed;
    vlx::NumberStepper stepper(0, 0, [&](int value) { passed.push_back(value); });
    stepper.show();
    stepper.minusButton()->click();  // already at the minimum
    stepper.plusButton()->click();
    // The press on minus at the minimum is not swallowed: it passes the clamped 0. Plus then
    // passes 1, counted from the value 0 that the owner has not changed.
    EXPECT_EQ(passed, (std::vector<int>{0, 1}));
    EXPECT_EQ(stepper.textBox()->text(), QStringLiteral("0"));  // the owner decides the value

    stepper.setValue(999);
    // 999 + 1 is clamped back to the upper bound before it is passed.
    stepper.plusButton()->click();
    EXPECT_EQ(passed.back(), 999);

    passed.clear();
    // Unreadable text reaches no callback, and the box falls back to the value last given by
    // setValue, 999. The vector is cleared first so that a single stray call would show.
    stepper.textBox()->setText(QStringLiteral("twelve"));
    QTest::keyClick(stepper.textBox(), Qt::Key_Return);
    EXPECT_TRUE(passed.empty());
    EXPECT_EQ(stepper.textBox()->text(), QStringLiteral("999"));

    stepper.textBox()->setText(QStringLiteral("  7 "));
    QTest::keyClick(stepper.textBox(), Qt::Key_Return);
    stepper.textBox()->setText(QStringLiteral("5000"));
    // Qt has two codes, Key_Return for the main key and Key_Enter for the keypad; both must commit
    // the text.
    QTest::keyClick(stepper.textBox(), Qt::Key_Enter);
    ASSERT_FALSE(passed.empty());
    EXPECT_EQ(passed.front(), 7);
    // 5000 arrives clamped to 999, and the box shows 999 too, not the text typed. Looking at the
    // front and the back leaves room for further calls in between.
    EXPECT_EQ(passed.back(), 999);
    EXPECT_EQ(stepper.textBox()->text(), QStringLiteral("999"));
}

// ---- change group header ---------------------------------------------------

TEST(ChangeGroupHeader, ShowsTitleAndCountAndFlipsOnAClick) {
    std::vector<bool> flips;
    vlx::ChangeGroupHeader header(QStringLiteral("Renames"), 3, false, [&](bool expanded) { flips.push_back(expanded); });
    // mouseClick without a position aims at the middle of the widget, so the header gets a
    // definite size first.
    header.resize(300, 30);
    header.show();
    EXPECT_EQ(header.textLabel()->text(), QStringLiteral("Renames  ·  3"));
    QTest::mouseClick(&header, Qt::LeftButton);
    QTest::mouseClick(&header, Qt::LeftButton);
    // Starting collapsed, two clicks pass true and then false though nobody sets the state in
    // between: the header remembers it itself.
    EXPECT_EQ(flips, (std::vector<bool>{true, false}));
    EXPECT_FALSE(header.isExpanded());
}

// ---- status colours, chip and labelled rows --------------------------------

TEST(SelfTestStatus, ColoursFollowTheThemeBrightness) {
    const vlx::AppPalette light(vlx::Brightness::Light, vlx::accentSwatchFrom(QColor(0x3366CC)));
    const vlx::AppPalette dark(vlx::Brightness::Dark, vlx::accentSwatchFrom(QColor(0x3366CC)));
    // The colours are written as 0xRRGGBB. QColor made from a QRgb ignores the alpha byte, so they
    // compare as opaque.
    struct Case {
        vlx::SelfTestStatus status;
        QRgb light;
        QRgb dark;
    };
    for (const Case& c : {Case{vlx::SelfTestStatus::ok, 0x166534, 0x86EFAC},
                          Case{vlx::SelfTestStatus::warning, 0x854D0E, 0xFDE047},
                          Case{vlx::SelfTestStatus::failed, 0x991B1B, 0xFCA5A5}}) {
        EXPECT_EQ(vlx::selfTestStatusColour(c.status, light), QColor(c.light));
        EXPECT_EQ(vlx::selfTestStatusColour(c.status, dark), QColor(c.dark));
    }
    // A skipped check has no colour pair of its own but borrows the theme's secondary text colour,
    // which is why it stands outside the table.
    EXPECT_EQ(vlx::selfTestStatusColour(vlx::SelfTestStatus::skipped, dark), dark.textSecondaryColor());
    EXPECT_EQ(vlx::selfTestStatusGlyph(vlx::SelfTestStatus::skipped), vlx::Glyph::Info);
}

TEST(SelfTestResultRow, ShowsNameOverDetail) {
    vlx::SelfTestResultRow row({QStringLiteral("Server reachable"), vlx::SelfTestStatus::failed,
                                QStringLiteral("No answer within 10 seconds")});
    row.show();
    EXPECT_EQ(row.nameLabel()->text(), QStringLiteral("Server reachable"));
    EXPECT_EQ(row.detailLabel()->text(), QStringLiteral("No answer within 10 seconds"));
    // Positions mean something once the layout has run, hence the show() above.
    EXPECT_LT(row.nameLabel()->y(), row.detailLabel()->y());
    EXPECT_FALSE(row.iconLabel()->pixmap().isNull());
}

TEST(StatusChip, FillsWithItsColourAtTwelvePerCent) {
    const QColor green(0x166534);
    // The chip takes a function from palette to colour. This one ignores its palette, so the
    // expected colour is the same in either theme.
    vlx::StatusChip chip([green](const vlx::AppPalette&) { return green; }, QIcon(), QStringLiteral("12 analyzed"));
    chip.show();
    EXPECT_EQ(chip.textLabel()->text(), QStringLiteral("12 analyzed"));
    EXPECT_EQ(chip.fill().rgb(), green.rgb());
    // With alpha in steps of 1/255, 0.12 falls between 30 (0.118) and 31 (0.122); the tolerance
    // accepts both. The check before it uses rgb(), which leaves the alpha out.
    EXPECT_NEAR(chip.fill().alphaF(), 0.12, 0.005);
    EXPECT_EQ(chip.radius(), 12);
    EXPECT_EQ(chip.textLabel()->palette().color(QPalette::WindowText), green);
}

TEST(LabelledValueRow, EmphasisAndMutingPickColourWeightAndStyle) {
    // The first two flags go into the row, the last three say what must come out.
    struct Case {
        bool emphasised;
        bool muted;
        bool accentLabel;
        bool boldValue;
        bool italicValue;
    };
    // Emphasis changes both sides, an accent label and a demi-bold value. Muting touches the value
    // alone, which turns italic while the label keeps the secondary colour.
    for (const Case& c : {Case{false, false, false, false, false}, Case{true, false, true, true, false},
                          Case{false, true, false, false, true}}) {
        vlx::LabelledValueRow row(QStringLiteral("Step 2 · rename"), QStringLiteral("Show.S01E02.mkv"), c.emphasised,
                                  c.muted);
        row.show();
        const vlx::AppPalette palette = vlx::paletteOf(&row);
        EXPECT_EQ(row.labelLabel()->palette().color(QPalette::WindowText),
                  c.accentLabel ? palette.accentColor() : palette.textSecondaryColor());
        EXPECT_EQ(row.valueLabel()->font().weight() == QFont::DemiBold, c.boldValue);
        EXPECT_EQ(row.valueLabel()->font().italic(), c.italicValue);
        EXPECT_EQ(row.labelLabel()->width(), 140);
        EXPECT_EQ(row.labelLabel()->maxLines(), 1);
    }
}

// ---- description block -----------------------------------------------------

TEST(DescriptionBlock, OffersTheLinkOnlyPastTwoHundredFortyCharacters) {
    // 240 characters is the longest text without a link, and link() is then null, not a hidden
    // button; one more character brings it.
    vlx::DescriptionBlock exact(QString(240, u'a'), false, {});
    EXPECT_EQ(exact.link(), nullptr);
    EXPECT_EQ(exact.textLabel()->maxLines(), 4);

    std::vector<bool> flips;
    vlx::DescriptionBlock longer(QString(241, u'a'), false, [&](bool expanded) { flips.push_back(expanded); });
    longer.resize(300, 200);
    longer.show();
    ASSERT_NE(longer.link(), nullptr);
    EXPECT_EQ(longer.link()->text(), QStringLiteral("Show more"));
    EXPECT_EQ(longer.textLabel()->maxLines(), 4);
    longer.link()->click();
    EXPECT_EQ(longer.link()->text(), QStringLiteral("Show less"));
    // A maxLines of 0 lifts the limit, so the opened text shows in full; closing it puts the limit
    // of four back.
    EXPECT_EQ(longer.textLabel()->maxLines(), 0);
    longer.link()->click();
    EXPECT_EQ(flips, (std::vector<bool>{true, false}));
    EXPECT_EQ(longer.textLabel()->maxLines(), 4);
}

TEST(DescriptionBlock, StartsFromThePanelsFlagAndExplainsAnEmptyText) {
    // 300 characters are past the limit of 240, so here the flag counts and the block is open
    // before any click.
    vlx::DescriptionBlock open(QString(300, u'b'), true, {});
    EXPECT_EQ(open.link()->text(), QStringLiteral("Show less"));
    EXPECT_EQ(open.textLabel()->maxLines(), 0);

    // A short text keeps its four lines whatever the flag says.
    vlx::DescriptionBlock shortOpen(QStringLiteral("One\nTwo\nThree\nFour\nFive"), true, {});
    // Five lines, but just 23 characters: length decides whether a text can be opened, not its
    // number of lines.
    EXPECT_EQ(shortOpen.textLabel()->maxLines(), 4);

    vlx::DescriptionBlock empty(QString(), false, {});
    // An empty text has no text label at all, so textLabel() must be checked for null before use;
    // emptyLabel() takes its place.
    EXPECT_EQ(empty.textLabel(), nullptr);
    ASSERT_NE(empty.emptyLabel(), nullptr);
    EXPECT_EQ(empty.emptyLabel()->text(),
              QStringLiteral("No description yet. VLX fetches one in the background once this is matched; \"Fetch "
                             "missing\" on the Movies or TV Shows page starts it now."));
}

}  // namespace
