#pragma once

#include "app/base/result.h"
#include "app/db/tables/server_match_issues_audit_caches.h"
#include "app/match_audit/reconciliation_run.h"

#include <QDateTime>
#include <QSet>

#include <optional>
#include <vector>

namespace vlx::match_audit {

// What the Server sync screen makes of the reconciliation's results. Pure.

// More row cards than this would make the screen slow to build; the counts
// still include the rest.
inline constexpr std::size_t kServerSyncShownRows = 500;

// The filters in the order the selector offers them, with their labels
// ("Needs a decision", "Same file, path differs", "Server only", "Local
// only", "Mismatches").
const std::vector<ReconciliationFilter>& serverSyncFilters();
QString serverSyncFilterLabel(ReconciliationFilter filter);

// The rows of a filter that are not ignored, result after result: "all"
// leaves out the files found under another path, any other filter keeps only
// its kind.
std::vector<const ReconciliationRow*> visibleServerSyncRows(const std::vector<ReconciliationResult>& results,
                                                            const QSet<QString>& dismissed,
                                                            ReconciliationFilter filter);
// The rows whose key is ignored, of any kind.
int ignoredServerSyncRows(const std::vector<ReconciliationResult>& results, const QSet<QString>& dismissed);
// "…and N more not listed. …" when there are more rows than are shown.
std::optional<QString> moreServerSyncRowsLine(std::size_t visible);

// "Last scan: just now", "…: 12m ago", "…: 3h ago", "…: 2d ago".
QString lastReconciliationCaption(const QDateTime& at, const QDateTime& now);
// Whether opening a screen compares again by itself (the Server sync run, the
// disagree mode's match scan): none was made yet, or the last ended more than
// 15 minutes ago.
bool comparisonIsStale(const std::optional<QDateTime>& at, const QDateTime& now);
// The introduction's line about the saved servers.
QString serverSyncServersLine(int savedServers);

// The badge of a row's kind ("Server only", "Local only", "Mismatch", "Disk
// resolved").
QString serverSyncKindBadge(ReconciliationKind kind);
// The name with "S01E02" from the local side, else the server's; "Unknown"
// without a name.
QString serverSyncRowTitle(const ReconciliationRow& row);
// For a mismatch, what differs in words (titles, season and episode, ids);
// for any other row, or when nothing of that applies, its note.
QString serverSyncRowExplanation(const ReconciliationRow& row);
// The file's name: the last part of the local path, else of the server's.
QString serverSyncRowFileName(const ReconciliationRow& row);
// A mismatch row can be fixed on its server: it names the server's item and
// the library has an id for it.
bool offersFixOnServer(const ReconciliationRow& row);
// Why "Fix on server" cannot go ahead for the row's own server: the
// server's account is not an administrator there (or the server did not say).
[[nodiscard]] Result<void> checkFixOnServerAllowed(const ReconciliationRow& row,
                                                 const std::vector<ReconciliationResult>& results);

// The row as a match issue of its server, for the fixes and the local fix
// dialog: its path is the local one, else the server's; the title sent is the
// local one, else the server's.
ServerMatchIssue reconciliationRowAsIssue(const ReconciliationRow& row);

// The server took a fix of this mismatch row: the row, with the rows of the
// show's other episodes that the same change settles (`settledWithShow`),
// leaves its server's result and counts as matched there.
void settleFixedServerSyncRow(std::vector<ReconciliationResult>& results, const ReconciliationRow& fixed);

}  // namespace vlx::match_audit
