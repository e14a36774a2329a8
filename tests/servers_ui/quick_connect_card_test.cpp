// The quick connect card offscreen: the type grid, the typed fields, and
// "Test & save" handing its request to the owner.

#include "app/servers/ui/quick_connect_card.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace vlx::servers {
namespace {

TEST(QuickConnectCard, ConnectsThroughTheOwnerAndKeepsFieldsUntilItSucceeds) {
    std::vector<QuickConnectRequest> asked;
    std::function<void(bool)> answer;
    QuickConnectCard card([&](const QuickConnectRequest& request, std::function<void(bool)> answered) {
        asked.push_back(request);
        answer = std::move(answered);
    });
    card.show();
    ASSERT_EQ(card.typeCards().size(), 4);
    EXPECT_TRUE(card.typeCards()[1]->isVisible());

    card.typeCards()[1]->click();  // Jellyfin
    EXPECT_EQ(card.labelField()->text(), QStringLiteral("Jellyfin"));
    EXPECT_EQ(card.panelTitle()->text(), QStringLiteral("Connect to Jellyfin"));
    EXPECT_TRUE(card.panelIcon()->isVisible());
    EXPECT_FALSE(card.panelIcon()->pixmap().isNull());
    EXPECT_FALSE(card.typeCards()[1]->isVisible());

    // Without an address or a token the button does nothing.
    QTest::keyClicks(card.urlField(), QStringLiteral("  "));
    QTest::keyClicks(card.tokenField(), QStringLiteral("key"));
    card.saveButton()->click();
    EXPECT_TRUE(asked.empty());

    // Another type replaces only the label.
    card.pickAnotherLink()->click();
    EXPECT_TRUE(card.typeCards()[0]->isVisible());
    card.typeCards()[2]->click();  // Emby
    EXPECT_EQ(card.labelField()->text(), QStringLiteral("Emby"));
    EXPECT_EQ(card.tokenField()->text(), QStringLiteral("key"));

    card.labelField()->clear();
    QTest::keyClicks(card.labelField(), QStringLiteral("   "));
    EXPECT_EQ(card.labelField()->placeholderText(), QStringLiteral("Emby (home)"));
    card.urlField()->clear();
    QTest::keyClicks(card.urlField(), QStringLiteral(" http://den:8096 "));
    card.saveButton()->click();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked.front(), (QuickConnectRequest{QStringLiteral("emby"), QStringLiteral("Emby"),
                                                  QStringLiteral("http://den:8096"), QStringLiteral("key")}));
    EXPECT_EQ(card.saveButton()->text(), QStringLiteral("Connecting…"));
    EXPECT_FALSE(card.saveButton()->isEnabled());

    answer(false);  // a failure keeps the type and every field
    EXPECT_TRUE(card.saveButton()->isEnabled());
    EXPECT_EQ(card.panelTitle()->text(), QStringLiteral("Connect to Emby"));
    EXPECT_EQ(card.urlField()->text(), QStringLiteral(" http://den:8096 "));

    // A success that comes once the card is put away leaves it as it was.
    card.saveButton()->click();
    card.hide();
    answer(true);
    EXPECT_FALSE(card.busy());
    EXPECT_EQ(card.urlField()->text(), QStringLiteral(" http://den:8096 "));
    card.show();

    card.saveButton()->click();
    answer(true);  // a success returns to an empty grid
    EXPECT_TRUE(card.typeCards()[0]->isVisible());
    EXPECT_FALSE(card.form().chosenType().has_value());
    EXPECT_TRUE(card.urlField()->text().isEmpty() && card.tokenField()->text().isEmpty() &&
                card.labelField()->text().isEmpty());
}

}  // namespace
}  // namespace vlx::servers
