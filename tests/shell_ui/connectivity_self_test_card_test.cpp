/*
 * Clicks the run button of the connectivity self-test card and checks the lines it shows, first
 * for a report with two checks and then for a run that could not be carried out. The report comes
 * from a callback which the test controls, so no server is contacted.
 */
#include "app/shell/ui/connectivity_self_test_card.h"

#include "app/ui_kit/status_rows.h"
#include "tests/shell_ui/shell_ui_fixture.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using vlx::servers::ServerStatusReport;
using vlx::servers::StatusCheckState;

class ConnectivitySelfTestCard : public vlx::test::ShellUiFixture {};

// Compares the whole text of each label at any depth below the card. Hidden labels count too.
bool cardShows(const QWidget* card, const QString& text) {
    for (const QLabel* label : card->findChildren<QLabel*>()) {
        if (label->text() == text) return true;
    }
    return false;
}

TEST_F(ConnectivitySelfTestCard, ShowsEachRunsLinesAndAFailedRunAsOneLine) {
    ServerStatusReport next{{{QStringLiteral("Jellyfin: Den"), StatusCheckState::ok, QStringLiteral("Reachable")},
                             {QStringLiteral("Online lookup"), StatusCheckState::skipped,
                              QStringLiteral("Offline mode is on")}},
                            {}};
    bool runningDuringBuild = false;
    // Declared ahead of its creation because the callback captures the variable by reference. The
    // callback first runs on the click, when the pointer is already set.
    vlx::ConnectivitySelfTestCard* card = nullptr;
    card = new vlx::ConnectivitySelfTestCard(
        [&] {
            runningDuringBuild = card->running() && !card->runButton()->isVisibleTo(card);
            return next;
        },
        {});
    showInWindow(card);

    QTest::mouseClick(card->runButton(), Qt::LeftButton);
    // No wait is needed after the click: the callback runs inside it, and the card is idle again
    // when it returns.
    EXPECT_TRUE(runningDuringBuild) << "the button stayed while the test ran";
    EXPECT_FALSE(card->running());
    EXPECT_TRUE(card->runButton()->isVisible());
    EXPECT_TRUE(cardShows(card, QStringLiteral("Jellyfin: Den")));
    EXPECT_TRUE(cardShows(card, QStringLiteral("Offline mode is on")));
    const auto rows = card->findChildren<vlx::SelfTestResultRow*>();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0]->nameLabel()->text(), QStringLiteral("Jellyfin: Den"));

    // The callback returns this same variable, so the next click gets the new report. The error
    // replaces the two earlier lines with a single one.
    next = {{}, QStringLiteral("database is locked")};
    QTest::mouseClick(card->runButton(), Qt::LeftButton);
    ASSERT_EQ(card->lines().size(), 1u);
    EXPECT_EQ(card->lines().front().label, QStringLiteral("Self-test"));
    EXPECT_EQ(card->lines().front().state, StatusCheckState::failed);
    EXPECT_EQ(card->lines().front().detail, QStringLiteral("Could not run: database is locked"));
}

}  // namespace
