#include "app/backups/factory_reset_service.h"
#include "app/db/db_session.h"
#include "app/db/tables/track_record_audit_log.h"
#include "tests/catalog/test_database.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(FactoryResetAuditTest, TheEntryNamesTheKindOfResetAndANoDatabaseCallWritesNothing) {
    QTemporaryDir dir;
    const std::shared_ptr<vlx::LibraryDatabase> database = vlx::test::openTestDatabase(dir.path());

    vlx::recordFactoryResetAudit(database.get(), QStringLiteral("emergency"));
    vlx::recordFactoryResetAudit(nullptr, QStringLiteral("full"));

    const auto rows = database->run([](vlx::DbSession& session) {
        return session.select<vlx::AuditLogEntries>("SELECT * FROM audit_log_entries ORDER BY id", {});
    });
    ASSERT_TRUE(rows.has_value());
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_EQ(rows->front().operation, QStringLiteral("factory_reset"));
    EXPECT_EQ(rows->front().details, std::optional<QString>(QStringLiteral(R"({"kind":"emergency"})")));
    EXPECT_FALSE(rows->front().targetPath.has_value());
}

}  // namespace
