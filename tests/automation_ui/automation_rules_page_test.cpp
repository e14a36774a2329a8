// Settings → Automation Rules offscreen over a real database with the
// built-in rules, the live lanes and a real settings file.
#include "app/automation/pipelines/pipeline_lanes.h"
#include "app/automation/pipelines/pipeline_template_store.h"
#include "app/automation/ui/pipelines/automation_rules_page.h"
#include "app/core/settings_store.h"
#include "app/db/library_database.h"
#include "app/db/tables/workflow_rules.h"
#include "tests/catalog/test_database.h"
#include "tests/support/fixtures.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

class AutomationRulesPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The rules go in before the page is built, so that its first read already finds them.
        ASSERT_TRUE(database->run([&](DbSession& session) { return seedBuiltInWorkflowRules(session, clock.now()); }));
        // The page gets the templates through a function instead of the store, so a later call
        // sees templates saved in the meantime.
        page = std::make_unique<AutomationRulesPage>(AutomationRulesServices{
            database, lanes, settings, clock, threads.runner(), [this] { return store.listTemplates(); }, {}});
        page->show();
    }
    // The page goes first because it holds the runner of these threads. Closing them comes after
    // nothing can hand them new work.
    void TearDown() override {
        page.reset();
        threads.close();
    }
    template <class T = QWidget>
    T* find(const QString& name) {
        // A widget given to deleteLater() stays a child until its delete event is handled, and
        // findChild would still return it. Sending those events first means that a replaced widget
        // counts as gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return page->findChild<T*>(name);
    }

    // The order of declaration matters: the database file lies in dir, store refers to database
    // and settings, and page uses nearly all of them. Members are destroyed in reverse, so what is
    // used outlives its user.
    QTemporaryDir dir;
    std::shared_ptr<LibraryDatabase> database = test::openTestDatabase(dir.filePath(u"appdata"_s));
    SettingsStore settings{dir.filePath(u"settings.json"_s)};
    PipelineTemplateStore store{*database, settings};
    test::ManualClock clock;
    PipelineLanes lanes;
    test::BackgroundThreads threads;
    std::unique_ptr<AutomationRulesPage> page;
};

TEST_F(AutomationRulesPageTest, ARuleSwitchIsStoredAndTheCountNamesTheTemplates) {
    // Nothing has been saved yet, so the 3 are the templates the store lists by itself. Saving one
    // more below makes 4.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return find<QLabel>(u"pipeline-count"_s)->text().startsWith(u"You have 3 pipelines"_s); }, 5000));
    PipelineTemplate evening;
    evening.name = u"Evening"_s;
    ASSERT_TRUE(store.savePipelineTemplate(evening));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return find<QLabel>(u"pipeline-count"_s)->text().startsWith(u"You have 4 pipelines"_s); }, 5000))
        << "the count follows a template saved while the page is open";
    const auto rules = database->run([](DbSession& session) { return allWorkflowRules(session); });
    ASSERT_TRUE(rules && !rules->empty());
    const WorkflowRule first = rules->front();
    QCheckBox* rule = nullptr;
    // The pointer is caught inside the condition, because the switch does not exist until the
    // rules have been read. Its name ends in the rule's database id.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (rule = find<QCheckBox>(u"workflow-rule-switch-"_s + QString::number(first.id))); }, 5000));
    EXPECT_EQ(rule->isChecked(), first.enabled);
    rule->click();
    // The box changes at once on a click, which proves nothing about storage, so the table is read
    // again until the new value is there.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        const auto now = database->run([](DbSession& session) { return allWorkflowRules(session); });
        return now && now->front().enabled != first.enabled;
    }, 5000));
}

// A ring turns in the list's place until the rules have been read.
TEST_F(AutomationRulesPageTest, ARingTurnsUntilTheRulesAreRead) {
    // No wait comes before this check, and find() handles just pending deletions, so the rules
    // cannot have been delivered to the page in between.
    EXPECT_NE(find(u"workflow-rules-loading"_s), nullptr);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const auto switches = page->findChildren<QCheckBox*>();
            return std::any_of(switches.begin(), switches.end(), [](const QCheckBox* rule) {
                return rule->objectName().startsWith(u"workflow-rule-switch-"_s);
            });
        },
        5000));
    EXPECT_EQ(find(u"workflow-rules-loading"_s), nullptr);
}

TEST_F(AutomationRulesPageTest, RulesThatCannotBeReadSayWhyInPlaceOfTheList) {
    // The fixture's page has already been built over the full table, so a second page is made
    // after the drop and the checks look at that one.
    ASSERT_TRUE(database->run([](DbSession& session) { return session.execute("DROP TABLE workflow_rules"); }));
    AutomationRulesPage broken(AutomationRulesServices{
        database, lanes, settings, clock, threads.runner(), [this] { return store.listTemplates(); }, {}});
    QLabel* error = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (error = broken.findChild<QLabel*>(u"workflow-rules-error"_s)); }, 5000));
    EXPECT_TRUE(error->text().startsWith(u"Could not load your rules: "_s)) << error->text().toStdString();
    // The fixed opening is 27 characters long with its last space, so a longer text must carry a
    // reason.
    EXPECT_GT(error->text().size(), 27) << "the reason follows";
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return broken.findChild<QLabel*>(u"pipeline-count"_s)->text().startsWith(u"You have"_s); }, 5000))
        << "the count line stays usable";
}

TEST_F(AutomationRulesPageTest, ARunLimitIsStoredAndAppliedToTheLiveLanes) {
    auto* files = find<QComboBox>(u"files-at-once"_s);
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(files->count(), 8);
    EXPECT_EQ(find<QComboBox>(u"subtitle-generations-at-once"_s)->count(), 2);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so
    // the signal is sent by hand. The entries count from 1: index 4 stands for 5 files, and index
    // 2 below for 3 transcodes.
    files->setCurrentIndex(4);
    Q_EMIT files->activated(4);
    // Both the setting and the lanes are read without a wait, so the page has to update them while
    // it handles the signal.
    EXPECT_EQ(settings.getInt(u"workflow_concurrency_cap"_s), 5);
    EXPECT_EQ(lanes.filesAtOnce(), 5);
    auto* transcodes = find<QComboBox>(u"transcodes-at-once"_s);
    transcodes->setCurrentIndex(2);
    Q_EMIT transcodes->activated(2);
    EXPECT_EQ(lanes.laneLimit(u"transcode"_s), 3);
    // The box is drawn again from the lanes, which now hold 3.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        // Looked up on each poll instead of using the earlier pointer, since redrawing may replace
        // the box and leave that pointer dangling.
        auto* again = find<QComboBox>(u"transcodes-at-once"_s);
        return again && again->currentText() == u"3"_s;
    }, 5000));
}

}  // namespace
}  // namespace vlx
