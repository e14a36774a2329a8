// The live list of automation rules over a real encrypted database.
#include "app/automation/pipelines/workflow_rule_list.h"
#include "app/db/library_database.h"
#include "tests/catalog/test_database.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// Runs the event loop on the test's own thread, so that results posted back to it can be
// delivered, until done() holds. A condition that is never met gives false after 10 seconds
// instead of hanging the test.
bool eventsUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

TEST(WorkflowRuleListTest, ReadersGetANewListAfterEveryChangeOfTheTable) {
    QTemporaryDir dir;
    auto database = test::openTestDatabase(dir.filePath(u"appdata"_s));
    WorkflowRuleList list(database);
    ASSERT_TRUE(eventsUntil([&] { return list.loaded(); }));
    EXPECT_TRUE(list.rules().empty());

    auto seeded = database->run([](DbSession& session) { return seedBuiltInWorkflowRules(session, QDateTime::currentDateTime()); });
    ASSERT_TRUE(seeded);
    ASSERT_GT(*seeded, 0);
    // The list catches up while events run, so its size is polled until it equals the number of
    // rules that seeding returned.
    ASSERT_TRUE(eventsUntil([&] { return static_cast<int>(list.rules().size()) == *seeded; }));

    // A copy, because the old enabled value is still needed once the list has been replaced.
    const WorkflowRule first = list.rules().front();
    ASSERT_TRUE(database->run([&](DbSession& session) {
        return setWorkflowRuleEnabled(session, first.id, !first.enabled, QDateTime::currentDateTime());
    }));
    // Comparing front() relies on the switched rule staying first in the new list.
    ASSERT_TRUE(eventsUntil([&] { return list.rules().front().enabled != first.enabled; }));
}

}  // namespace
}  // namespace vlx
