// The Corvanta hub's navigation badges over the real library: the Match
// Checker entry counts the server match issues still open.
#include "app/db/tables/library_roots_ignored_files.h"
#include "app/db/tables/server_match_issues_audit_caches.h"
#include "app/shell/ui/storage_hub_screens.h"
#include "app/storage_hub/ui/corvanta_hub.h"
#include "tests/shell_ui/shell_ui_fixture.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;

// Adds a shortcut for storing match issues that differ only in their file and status, the two
// values the badge test varies.
class CorvantaHubBadgesTest : public vlx::test::ShellUiFixture {
protected:
    void addIssue(const QString& path, const QString& status) {
        vlx::ServerMatchIssue issue;
        issue.filePath = path;
        issue.serverType = u"plex"_s;
        issue.serverName = u"Den"_s;
        issue.issueType = u"wrong_match"_s;
        issue.status = status;
        // An assertion that fails in a helper leaves only the helper. The test itself goes on and
        // then also fails on the count.
        ASSERT_TRUE(vlx::saveServerMatchIssue(*database, issue));
    }
};

TEST_F(CorvantaHubBadgesTest, TheMatchCheckerEntryCountsTheOpenIssues) {
    vlx::LibraryRoot root;
    root.path = u"/tv"_s;
    root.type = vlx::StoredRootKind::fromText(u"TV Shows"_s);
    ASSERT_TRUE(vlx::saveLibraryRoot(*database, root));
    // Two open issues and one resolved give a badge of 2. Counting every stored issue would give
    // 3.
    addIssue(u"/tv/A/A.S01E01.mkv"_s, u"open"_s);
    addIssue(u"/tv/A/A.S01E02.mkv"_s, u"open"_s);
    addIssue(u"/tv/A/A.S01E03.mkv"_s, u"resolved"_s);
    completeOnboarding();
    vlx::ShellScreens registered = screens();
    vlx::CorvantaHub* hub = vlx::makeCorvantaHub(*shell, registered.pages, {});
    showInWindow(hub);
    QLabel* badge = nullptr;
    // The badge is looked up anew on each pass, because the count may arrive after the hub is
    // shown. A label that exists but is still hidden does not end the wait, so the text below is
    // read only once the badge is on view.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (QPushButton* entry : hub->findChildren<QPushButton*>()) {
                if (entry->text() == u"Match Checker"_s) badge = entry->findChild<QLabel*>(u"hubBadge"_s);
            }
            return badge && badge->isVisible();
        },
        20000));
    EXPECT_EQ(badge->text(), u"2"_s);
}

// Every page of the home shell is one entry of the hub; its Maintenance entry
// carries the count of housekeeping jobs whose last run failed.
TEST_F(CorvantaHubBadgesTest, EachPageIsOneEntryAndMaintenanceCarriesTheFailedJobsCount) {
    completeOnboarding();
    vlx::ShellScreens registered = screens();
    vlx::CorvantaHub* hub = vlx::makeCorvantaHub(*shell, registered.pages, {});
    showInWindow(hub);
    QStringList names;
    // These names come from the hub's own list of entries, while the loop below searches its
    // widgets. Both must know the Maintenance entry, and the widget search must find exactly one,
    // so a page added twice is caught. The names are printed if that fails.
    for (const auto& [index, entry] : hub->entries()) names << entry->text();
    QList<QPushButton*> maintenance;
    for (QPushButton* entry : hub->findChildren<QPushButton*>()) {
        if (entry->text() == u"Maintenance"_s) maintenance << entry;
    }
    ASSERT_EQ(maintenance.size(), 1) << names.join(u", "_s).toStdString();
    EXPECT_TRUE(names.contains(u"Maintenance"_s));
    // findChild() also returns hidden labels, so this holds before any job has failed: the entry
    // has to carry the badge, whatever its count.
    EXPECT_NE(maintenance.front()->findChild<QLabel*>(u"hubBadge"_s), nullptr);
}

}  // namespace
