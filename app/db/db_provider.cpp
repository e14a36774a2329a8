#include "app/db/db_provider.h"

#include "app/core/clock.h"
#include "app/core/core_provider.h"
#include "app/db/audit_log.h"
#include "app/db/ladder/schema_history_record.h"
#include "app/db/library_database.h"
#include "app/db/tables/workflow_rules.h"

#include <QDebug>

namespace vlx {

DbProvider::DbProvider(CoreProvider& core) : core_(core) {}

DbProvider::~DbProvider() = default;

void DbProvider::bindDatabase(std::shared_ptr<LibraryDatabase> database) {
    database_ = std::move(database);
}

LibraryDatabase& DbProvider::database() const {
    if (!database_) throw DatabaseNotBound();
    return *database_;
}

AuditLog& DbProvider::auditLog() {
    return audit_.get([this] { return std::make_unique<AuditLog>(database(), core_.clock()); });
}

void DbProvider::recordSchemaHistory(const QString& appVersion) {
    core_.runInBackground(
        [this, appVersion](std::stop_token) { vlx::recordSchemaHistory(core_.settings(), appVersion, core_.clock()); });
}

void DbProvider::seedBuiltInRules() {
    if (!database_) return;
    const QDateTime now = core_.clock().now();
    database_->submit([now](DbSession& session) {
        auto seeded = seedBuiltInWorkflowRules(session, now);
        if (!seeded) qWarning().noquote() << QStringLiteral("WorkflowRules: seeding failed: ") + seeded.error().message;
        return seeded;
    });
}

}  // namespace vlx
