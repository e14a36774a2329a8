// The sensitivity picker of "Audio Quality": three cards, the stored one
// selected, a click or a key on another storing it and moving the selection.

#include "app/media/ui/audio/audio_quality_settings_section.h"

#include "app/core/settings_store.h"
#include "app/media/audio/audio_balance_settings.h"
#include "app/media/ui/audio/sensitivity_option_card.h"
#include "app/ui_kit/color_math.h"
#include "app/ui_kit/ui_scope.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// Collects a card's label texts in child order, which puts the title before the description.
QStringList cardTexts(const SensitivityOptionCard* card) {
    QStringList texts;
    for (const QLabel* label : card->findChildren<QLabel*>()) texts << label->text();
    return texts;
}

TEST(AudioQualitySettingsSection, TheSensitivityCardsShowTheStoredChoiceAndStoreAnotherOnClickOrKey) {
    QTemporaryDir dir;
    SettingsStore store(dir.filePath(u"settings.json"_s));
    // Stored before the section is built, so the first selection has to come from the settings
    // file.
    ASSERT_TRUE(store.setString(u"audio_balance_sensitivity"_s, u"lenient"_s));
    AudioBalanceSettings settings(store);
    AudioQualitySettingsSection section(settings);
    section.show();
    const auto& cards = section.sensitivityCards();
    EXPECT_EQ(cardTexts(cards[0]), (QStringList{u"Lenient"_s, u"Only flagrant cases"_s}));
    EXPECT_EQ(cardTexts(cards[1]), (QStringList{u"Standard"_s, u"TV / film defaults"_s}));
    EXPECT_EQ(cardTexts(cards[2]), (QStringList{u"Strict"_s, u"Catch subtler imbalances"_s}));

    // Asks all the cards afresh on each call. Comparing the whole list proves that the old card
    // was deselected as well as the new one selected.
    const auto selectedOnes = [&] {
        std::vector<bool> selected;
        for (const SensitivityOptionCard* card : cards) selected.push_back(card->isSelected());
        return selected;
    };
    EXPECT_EQ(selectedOnes(), (std::vector<bool>{true, false, false}));

    QTest::mouseClick(cards[2], Qt::LeftButton);
    EXPECT_EQ(store.getString(u"audio_balance_sensitivity"_s), u"strict"_s);
    EXPECT_EQ(selectedOnes(), (std::vector<bool>{false, false, true}));
    // A selected card has a faint accent fill, at 0.16 opacity, inside a full accent border; the
    // card that lost the selection must be back to the plain surface and border colours.
    const AppPalette palette = paletteOf(cards[2]);
    EXPECT_EQ(cards[2]->fill(), withOpacity(palette.accentColor(), 0.16));
    EXPECT_EQ(cards[2]->borderColour(), palette.accentColor());
    EXPECT_EQ(cards[0]->fill(), palette.subtleSurfaceColor());
    EXPECT_EQ(cards[0]->borderColour(), palette.borderColor());

    cards[1]->setFocus();
    // Space on the focused card must do the same as a click: store the value and move the
    // selection.
    QTest::keyClick(cards[1], Qt::Key_Space);
    EXPECT_EQ(store.getString(u"audio_balance_sensitivity"_s), u"standard"_s);
    EXPECT_EQ(selectedOnes(), (std::vector<bool>{false, true, false}));
}

}  // namespace
}  // namespace vlx
