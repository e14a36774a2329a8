/*
 * Checks the draft behind adding a card: choices and typed texts collect in a CardDraft, and
 * toCard turns them into a stored card. The number given to toCard becomes the end of the id,
 * after the type.
 */
#include "app/views/dashboard/cards/card_draft.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

using json = nlohmann::ordered_json;

TEST(CardDraft, AddingAtOnceMakesATotalFilesStatCard) {
    const DashboardCard card = CardDraft().toCard(1718031234567890);
    EXPECT_EQ(card.id, QStringLiteral("stat_1718031234567890"));
    EXPECT_EQ(card.cardType, QStringLiteral("stat"));
    // ordered_json keeps the order of insertion, so comparing the dumps checks the order of the
    // keys as well as their values.
    EXPECT_EQ(card.config.dump(), json({{"title", ""}, {"statKind", "totalFiles"}}).dump());
}

TEST(CardDraft, ChangingTypeSelectsItsFirstEntryAndKeepsWhatWasTyped) {
    CardDraft draft;
    draft.chooseType(QStringLiteral("chart"));
    draft.chooseEntry(QStringLiteral("codec"));
    draft.setTitleText(QStringLiteral("  Codecs now "));
    draft.setRowsText(QStringLiteral("9"));
    draft.chooseType(QStringLiteral("chipCloud"));
    // "codec" was chosen for the chart and doesn't carry over to the new type.
    EXPECT_EQ(draft.entry(), QStringLiteral("resolution"));

    const DashboardCard card = draft.toCard(7);
    EXPECT_EQ(card.id, QStringLiteral("chipCloud_7"));
    EXPECT_EQ(card.config.dump(), json({{"title", "Codecs now"}, {"source", "resolution"}}).dump());

    draft.chooseType(QStringLiteral("topN"));
    // The 9 typed two types earlier is still held by the draft and appears once the type uses it.
    EXPECT_EQ(draft.toCard(7).config.dump(),
              json({{"title", "Codecs now"}, {"source", "largestFiles"}, {"n", 9}}).dump());
    // Rows typed for a top list are not stored on a card of another type.
    draft.chooseType(QStringLiteral("stat"));
    EXPECT_FALSE(draft.toCard(7).config.contains("n"));
}

TEST(CardDraft, TypedRowCountsBecomeAWholeNumberFromOneToTwenty) {
    struct Case {
        const char* text;
        int rows;
    };
    // Only whole numbers count, with an optional sign and spaces around them; other text gives 5.
    // Numbers too long for an integer go to the limit on their side, not to 5.
    const Case cases[] = {
        {" 12 ", 12},
        {"0", 1},
        {"100", 20},
        {"abc", 5},
        {"", 5},
        {"   ", 5},
        {"7.5", 5},
        {"-3", 1},
        {"+4", 4},
        {"1e3", 5},
        {"20", 20},
        {"99999999999999999999999", 20},
        {"-99999999999999999999999", 1},
    };
    for (const Case& c : cases) EXPECT_EQ(typedRowCount(QString::fromUtf8(c.text)), c.rows) << c.text;
}

TEST(CardDraft, ATitleOfSpacesIsStoredEmpty) {
    CardDraft draft;
    draft.setTitleText(QStringLiteral("   "));
    // The key is stored even when the title is empty; at() would throw if it were missing.
    EXPECT_EQ(draft.toCard(1).config.at("title"), json(""));
}

}  // namespace
}  // namespace vlx
