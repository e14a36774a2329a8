#pragma once

#include "app/db/db_error.h"
#include "app/match_audit/match_scan_rules.h"

#include <QDateTime>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace vlx {
class DbSession;
class LibraryDatabase;
}  // namespace vlx

namespace vlx::servers {
class MediaServerConnection;
}

namespace vlx::match_audit {

// What one server's comparison with the library found.
struct ServerComparison {
    std::vector<ServerMatchFinding> findings;  // one per paired path; no kind when the pair agrees
    int itemsRead = 0;
    int matchedLocal = 0;
    QStringList unmatchedSamples;  // the first 10 server paths without a library row
    std::optional<QString> error;  // what ended the comparison early
};

// Pairs every item of every library of the server with the library row of
// the same file (exact path first, then the path the server's media path
// prefix gives it (`ServerPathTranslator`), then the last folder and file
// name when only one row of its table has them) and compares the two. A
// failure ends the comparison with what was gathered and its error. Blocking.
ServerComparison compareServerWithLibrary(const ScanContext& context, LibraryDatabase& database,
                                          const servers::MediaServerConnection& connection,
                                          const QString& mediaPathPrefix,
                                          const std::function<void(int done, int total)>& progress);

// How the stored issues changed.
struct StoredFindings {
    int cleared = 0;
    int added = 0;
    int updated = 0;

    bool operator==(const StoredFindings&) const = default;
};

// Keeps one server's findings as `server_match_issues` rows: a changed open
// row is refreshed in place, an unchanged one left alone, a finding that
// agrees again or a second open row of one file clears its row, a new
// finding is inserted unless the user ignored the same one. Open rows of
// files the server no longer reports are cleared only with a clearing type
// (the server is the only one of its type). Updates and inserts go in one
// transaction, the clearing in statements of at most 400 ids.
DbResult<StoredFindings> storeScanFindings(DbSession& session, const std::vector<ServerMatchFinding>& findings,
                                           const QString& serverName, const std::optional<QString>& clearingType,
                                           const QDateTime& now);

}  // namespace vlx::match_audit
