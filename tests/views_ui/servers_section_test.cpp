#include "app/db/tables/server_connections.h"
#include "app/servers/media_server_health.h"
#include "app/servers/saved_server_connections.h"
#include "app/views/ui/dashboard/blocks/breakdown_chip.h"
#include "app/views/ui/dashboard/dashboard_card_builders.h"
#include "app/views/ui/dashboard/servers/server_status_card.h"
#include "tests/catalog/test_database.h"
#include "tests/support/fixtures.h"
#include "tests/views_ui/section_host.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace vlx {
namespace {

class MetadataServersSection : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        services.database = test::openTestDatabase(dir.filePath(QStringLiteral("appdata")));
        services.clock = &clock;
    }
    void TearDown() override { (void)closeLibraryDatabase(services.database); }

    void saveServer(const QString& name, const QString& url, bool local = false) {
        ServerConnectionRow row;
        row.serverType = QStringLiteral("jellyfin");
        row.name = name;
        row.url = url;
        row.isLocal = local;
        ASSERT_TRUE(services.database->run([&](DbSession& session) { return writeServerConnectionRow(session, row); })
                        .has_value());
    }

    QTemporaryDir dir;
    test::ManualClock clock;
    DashboardServices services;
};

TEST_F(MetadataServersSection, ServerCardShowsTheAddressWithoutItsSecrets) {
    saveServer(QStringLiteral("Den"), QStringLiteral("https://u:secret@host:8920/?api_key=abc"));
    test::SectionHost host(services, DashboardFigures{}, dashboardSectionBuilder(QStringLiteral("metadata_servers")));
    host.draw();

    ASSERT_TRUE(QTest::qWaitFor([&] { return host.section()->findChild<ServerStatusCard*>() != nullptr; }, 5000));
    const QString shown = host.texts().join(QLatin1Char('\n'));
    EXPECT_FALSE(shown.contains(QStringLiteral("secret")));
    EXPECT_FALSE(shown.contains(QStringLiteral("abc")));
    EXPECT_TRUE(host.texts().contains(QStringLiteral("Metadata & servers"))) << "the heading is written as shown";
    EXPECT_TRUE(shown.contains(QStringLiteral("Not checked")));
    EXPECT_TRUE(shown.contains(QStringLiteral("No watch history")));
    auto* check = host.section()->findChild<QPushButton*>(QStringLiteral("dashboard-servers-check-now"));
    ASSERT_NE(check, nullptr) << "shown without a way to check";
    EXPECT_FALSE(check->isEnabled());
    EXPECT_EQ(check->toolTip(), QStringLiteral("Not part of this build yet"));
}

TEST_F(MetadataServersSection, CardsFollowTheSharedHealthAndCheckNowAsksAgain) {
    saveServer(QStringLiteral("Den"), QStringLiteral("http://den:8096"));
    saveServer(QStringLiteral("Attic"), QStringLiteral("http://attic:8096"));
    auto connections = std::make_shared<const servers::SavedServerConnections>(services.database, nullptr, clock);
    servers::MediaServerHealth health(services.database, connections, clock);
    health.recordReachability(QStringLiteral("Den"), true);
    int checks = 0;
    services.serverHealth = &health;
    services.checkServers = [&checks] { ++checks; };
    test::SectionHost host(services, DashboardFigures{}, dashboardSectionBuilder(QStringLiteral("metadata_servers")));
    host.draw();
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.section()->findChildren<ServerStatusCard*>().size() == 2; }, 5000));

    const auto statusOf = [&](const QString& name) {
        for (const ServerStatusCard* card : host.section()->findChildren<ServerStatusCard*>()) {
            if (card->texts().name == name) return card->texts().status.text;
        }
        return QString();
    };
    EXPECT_EQ(statusOf(QStringLiteral("Den")), QStringLiteral("Reachable"));
    EXPECT_EQ(statusOf(QStringLiteral("Attic")), QStringLiteral("Not checked"));
    health.recordReachability(QStringLiteral("Attic"), false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return statusOf(QStringLiteral("Attic")) == QStringLiteral("Unreachable"); }, 5000))
        << "a new result did not reach the card";

    auto* check = host.section()->findChild<QPushButton*>(QStringLiteral("dashboard-servers-check-now"));
    ASSERT_NE(check, nullptr);
    QTest::mouseClick(check, Qt::LeftButton);
    EXPECT_EQ(checks, 1);
}

TEST_F(MetadataServersSection, EmptyLibraryShowsTheEmptyStateAndMatchChipsOpenTheirFiles) {
    DashboardFigures figures;
    figures.summary.matchStatusBreakdown.add(QStringLiteral("Matched"), 5);
    figures.summary.matchStatusBreakdown.add(QStringLiteral("Mismatch"), 1);
    figures.summary.matchIssuesSummary.add(QStringLiteral("open"), 3);
    figures.summary.totalWatchTimeSeconds = 3720;
    test::SectionHost host(services, figures, dashboardSectionBuilder(QStringLiteral("metadata_servers")));
    host.draw();

    for (const char* text : {"No media servers connected", "Media servers this library is connected to",
                             "Open match issues", "Use Match Checker to review and fix", "Watch activity", "1h 2m"}) {
        EXPECT_TRUE(host.shows(QString::fromUtf8(text))) << text;
    }
    const QList<BreakdownChip*> chips = host.section()->findChildren<BreakdownChip*>();
    ASSERT_FALSE(chips.isEmpty());
    QTest::mouseClick(chips.front(), Qt::LeftButton);
    ASSERT_EQ(host.drillDowns.size(), 1u);
    EXPECT_EQ(host.drillDowns[0].label, QStringLiteral("Match: Matched"));

    host.setCollapsed(true);
    host.draw();
    EXPECT_FALSE(host.shows(QStringLiteral("No media servers connected")));
    EXPECT_FALSE(host.shows(QStringLiteral("Open match issues")));
}

}  // namespace
}  // namespace vlx
