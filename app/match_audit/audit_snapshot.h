#pragma once

#include "app/db/tables/server_match_issues_audit_caches.h"

#include "app/base/result.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>

#include <optional>

namespace vlx {
class LibraryDatabase;
}

namespace vlx::match_audit {

// The stored result of the last audit of the servers' own matches: the one
// `server_audit_caches` row ("__audit__"). Every operation blocks on the
// database worker, logs its own failure and never fails its caller.

// What the next incremental audit starts from: the fingerprint of every item
// audited last time (server guid to fingerprint) and the guids that had an
// issue then.
struct AuditBaseline {
    QHash<QString, QString> fingerprints;
    QSet<QString> flaggedGuids;
};

// The snapshot as it is put back into the checker's state.
struct RestoredAudit {
    ServerAuditCacheSnapshot snapshot;
    qint64 auditedCount = 0;
    qint64 skippedNoPathCount = 0;
};

// Replaces the stored snapshot with this one, stamped `now`. The old row is
// deleted and the new one inserted in one transaction, so a failure keeps
// the previous snapshot. Logs "MatchChecker: persist audit cache failed: ..."
// and answers false on a failure.
bool saveAuditSnapshot(LibraryDatabase& database, const ServerAuditCacheSnapshot& snapshot, qint64 auditedCount,
                       qint64 skippedNoPathCount, const QDateTime& now);

// The baseline of the stored snapshot; empty when there is none or it cannot
// be read ("MatchChecker: load audit snapshot failed: ..."). An element of
// "issues" that is not an object is skipped.
AuditBaseline loadAuditSnapshot(LibraryDatabase& database);

// The whole stored snapshot; nothing when there is none, and nothing with
// "MatchChecker: load audit cache failed: ..." when it cannot be read (an
// element of "issues" that is not an issue fails it).
std::optional<RestoredAudit> readAuditSnapshotForRestore(LibraryDatabase& database);

}  // namespace vlx::match_audit
