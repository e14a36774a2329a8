/*
 * Works out what a screen shows of reconciliation results and how they change when a mismatch is
 * fixed. The filter and the dismissed keys pick the rows, and the text functions turn a row into
 * badge, title and explanation. For a fix, offersFixOnServer looks at the row alone and
 * checkFixOnServerAllowed at the account on its server, while reconciliationRowAsIssue gives the
 * row the shape the match fixes take. Once the server has accepted, settleFixedServerSyncRow
 * updates the results in place. Nothing is kept here: the caller holds the results and the
 * dismissed keys.
 */
#include "app/match_audit/server_sync_rules.h"

#include "app/match_audit/reconciliation_dismissals.h"
#include "app/match_audit/server_match_fixes.h"

#include <QSet>

#include <algorithm>

namespace vlx::match_audit {
namespace {

// A file matched by name asks for no decision, so it appears under its own filter and not under
// "all". The "all" list is therefore shorter than the sum of the other four whenever such rows
// exist.
bool rowInSyncFilter(const ReconciliationRow& row, ReconciliationFilter filter) {
    switch (filter) {
    case ReconciliationFilter::all: return row.kind != ReconciliationKind::matchedByName;
    case ReconciliationFilter::matchedByName: return row.kind == ReconciliationKind::matchedByName;
    case ReconciliationFilter::serverOnly: return row.kind == ReconciliationKind::serverOnly;
    case ReconciliationFilter::localOnly: return row.kind == ReconciliationKind::localOnly;
    case ReconciliationFilter::mismatch: return row.kind == ReconciliationKind::mismatch;
    }
    return false;
}

QString syncEpisodeCode(int season, int episode) {
    // Two digits are a minimum, not a limit: season 1, episode 120 gives " S01E120". The leading
    // space lets the code be appended straight to a title.
    return QStringLiteral(" S%1E%2").arg(season, 2, 10, QLatin1Char('0')).arg(episode, 2, 10, QLatin1Char('0'));
}

QString syncLastPathPart(const QString& path) {
    // The later of the two separators counts, so Windows and Unix paths both work. Without a
    // separator both searches give -1 and mid(0) returns the whole text.
    const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(slash + 1);
}

}  // namespace

const std::vector<ReconciliationFilter>& serverSyncFilters() {
    static const std::vector<ReconciliationFilter> filters = {
        ReconciliationFilter::all, ReconciliationFilter::matchedByName, ReconciliationFilter::serverOnly,
        ReconciliationFilter::localOnly, ReconciliationFilter::mismatch};
    return filters;
}

QString serverSyncFilterLabel(ReconciliationFilter filter) {
    switch (filter) {
    case ReconciliationFilter::all: return QStringLiteral("Needs a decision");
    case ReconciliationFilter::matchedByName: return QStringLiteral("Same file, path differs");
    case ReconciliationFilter::serverOnly: return QStringLiteral("Server only");
    case ReconciliationFilter::localOnly: return QStringLiteral("Local only");
    case ReconciliationFilter::mismatch: return QStringLiteral("Mismatches");
    }
    return {};
}

// The pointers lead into `results` and are valid only while its vectors stay unchanged.
// settleFixedServerSyncRow erases rows, so the list has to be built again after it.
std::vector<const ReconciliationRow*> visibleServerSyncRows(const std::vector<ReconciliationResult>& results,
                                                            const QSet<QString>& dismissed,
                                                            ReconciliationFilter filter) {
    std::vector<const ReconciliationRow*> rows;
    for (const ReconciliationResult& result : results)
        for (const ReconciliationRow& row : result.rows)
            if (rowInSyncFilter(row, filter) && !dismissed.contains(reconciliationDismissalKey(row))) rows.push_back(&row);
    return rows;
}

// Counts rows, not keys: a dismissed key whose row is absent from these results adds nothing, so
// the number can be lower than the size of `dismissed`. No filter applies, so it stays the same
// when the user switches filters.
int ignoredServerSyncRows(const std::vector<ReconciliationResult>& results, const QSet<QString>& dismissed) {
    int ignored = 0;
    for (const ReconciliationResult& result : results)
        for (const ReconciliationRow& row : result.rows)
            if (dismissed.contains(reconciliationDismissalKey(row))) ++ignored;
    return ignored;
}

std::optional<QString> moreServerSyncRowsLine(std::size_t visible) {
    // Exactly 500 rows give no line; 512 give "…and 12 more". The check also keeps the unsigned
    // subtraction below from wrapping round.
    if (visible <= kServerSyncShownRows) return std::nullopt;
    return u"…and " + QString::number(visible - kServerSyncShownRows) +
           u" more not listed. The counts above include them; narrow the filter to see a particular kind.";
}

QString lastReconciliationCaption(const QDateTime& at, const QDateTime& now) {
    // A scan time ahead of `now`, as after the clock was set back, counts as zero seconds and
    // reads "just now". The divisions below round down: 3599 seconds is "59m ago" and 47 hours is
    // "1d ago".
    const qint64 seconds = std::max<qint64>(0, at.secsTo(now));
    if (seconds < 60) return QStringLiteral("Last scan: just now");
    if (seconds < 3600) return u"Last scan: " + QString::number(seconds / 60) + u"m ago";
    if (seconds < 24 * 3600) return u"Last scan: " + QString::number(seconds / 3600) + u"h ago";
    return u"Last scan: " + QString::number(seconds / (24 * 3600)) + u"d ago";
}

bool comparisonIsStale(const std::optional<QDateTime>& at, const QDateTime& now) {
    // A comparison exactly 15 minutes old is still fresh, since the test is strictly earlier than.
    return !at || *at < now.addSecs(-15 * 60);
}

QString serverSyncServersLine(int savedServers) {
    if (savedServers == 0) return QStringLiteral("No servers configured. Add one in Settings.");
    return QString::number(savedServers) + u" server(s) configured — click Reconcile to start";
}

QString serverSyncKindBadge(ReconciliationKind kind) {
    switch (kind) {
    case ReconciliationKind::serverOnly: return QStringLiteral("Server only");
    case ReconciliationKind::localOnly: return QStringLiteral("Local only");
    case ReconciliationKind::mismatch: return QStringLiteral("Mismatch");
    case ReconciliationKind::matchedByName: return QStringLiteral("Disk resolved");
    }
    return {};
}

QString serverSyncRowTitle(const ReconciliationRow& row) {
    QString name;
    if (row.localTitle && !row.localTitle->isEmpty()) name = *row.localTitle;
    else if (row.serverTitle) name = *row.serverTitle;
    // Season and episode are taken as a pair from one side, never mixed: a local season without a
    // local episode falls through to the server's pair. Presence is what is tested, so season 0
    // counts. The name may still come from the other side.
    if (row.localSeason && row.localEpisode) return name + syncEpisodeCode(*row.localSeason, *row.localEpisode);
    if (row.serverSeason && row.serverEpisode) return name + syncEpisodeCode(*row.serverSeason, *row.serverEpisode);
    return name.isEmpty() ? QStringLiteral("Unknown") : name;
}

QString serverSyncRowExplanation(const ReconciliationRow& row) {
    if (row.kind != ReconciliationKind::mismatch) return row.note;
    QStringList clauses;
    const QString serverTitle = row.serverTitle.value_or(QString()).trimmed();
    const QString localTitle = row.localTitle.value_or(QString()).trimmed();
    // A title missing on either side is no difference in titles, and neither are letter case or
    // outer spaces: "Fargo " and "fargo" add no clause.
    if (!serverTitle.isEmpty() && !localTitle.isEmpty() && serverTitle.compare(localTitle, Qt::CaseInsensitive) != 0)
        clauses << u"Your server calls this \"" + serverTitle + u"\"; VLX has \"" + localTitle + u'"';
    // All four numbers are needed, so a side that gives only a season adds no clause. Server 1 and
    // 2 against local 1 and 3 reads "server says S1E2, VLX says S1E3".
    if (row.serverSeason && row.serverEpisode && row.localSeason && row.localEpisode &&
        (*row.serverSeason != *row.localSeason || *row.serverEpisode != *row.localEpisode)) {
        clauses << QStringLiteral("server says S%1E%2, VLX says S%3E%4")
                       .arg(*row.serverSeason)
                       .arg(*row.serverEpisode)
                       .arg(*row.localSeason)
                       .arg(*row.localEpisode);
    }
    const std::optional<qint64> serverId = row.serverTmdbId ? row.serverTmdbId : row.serverTvdbId;
    const std::optional<qint64> localId = row.localTmdbId ? row.localTmdbId : row.localTvdbId;
    // At most one clause about ids is added, and none when neither side has an id.
    if (serverId && localId && *serverId != *localId)
        clauses << QStringLiteral("they point at different entries in the metadata provider");
    else if (localId && !serverId)
        clauses << QStringLiteral("your server has no provider id for it");
    else if (serverId && !localId)
        clauses << QStringLiteral("VLX has no provider id for it");
    if (clauses.isEmpty()) return row.note;
    return clauses.join(QStringLiteral(". ")) + u'.';
}

QString serverSyncRowFileName(const ReconciliationRow& row) {
    if (row.localPath && !row.localPath->isEmpty()) return syncLastPathPart(*row.localPath);
    return syncLastPathPart(row.serverPath.value_or(QString()));
}

// An empty guid counts as none, because the guid is what names the item to change on the server.
bool offersFixOnServer(const ReconciliationRow& row) {
    return row.kind == ReconciliationKind::mismatch && row.serverGuid && !row.serverGuid->isEmpty() &&
           (row.localTmdbId || row.localTvdbId);
}

// Fails closed: no result for the row's server, a result without server info and an account that
// is not an administrator all end in the same error. The first result with the same name and type
// decides.
Result<void> checkFixOnServerAllowed(const ReconciliationRow& row, const std::vector<ReconciliationResult>& results) {
    for (const ReconciliationResult& result : results) {
        if (result.serverName != row.serverName || result.serverType != row.serverType) continue;
        if (result.serverInfo && result.serverInfo->isAdmin) return {};
        break;
    }
    return tl::make_unexpected(u"Admin access required on " + row.serverName +
                               u" to fix matches. Check your server account permissions.");
}

ServerMatchIssue reconciliationRowAsIssue(const ReconciliationRow& row) {
    ServerMatchIssue issue;
    issue.filePath = row.localPath ? *row.localPath : row.serverPath.value_or(QString());
    issue.serverType = row.serverType;
    issue.serverName = row.serverName;
    issue.serverTitle = row.serverTitle;
    issue.serverSeason = row.serverSeason;
    issue.serverEpisode = row.serverEpisode;
    issue.serverTmdbId = row.serverTmdbId;
    issue.serverTvdbId = row.serverTvdbId;
    issue.serverGuid = row.serverGuid;
    // An empty local title is treated like a missing one, so the server's own title is used. The
    // seasons, episodes and ids below are not filled in from the other side; a gap stays a gap.
    issue.localTitle = row.localTitle && !row.localTitle->isEmpty() ? row.localTitle : row.serverTitle;
    issue.localSeason = row.localSeason;
    issue.localEpisode = row.localEpisode;
    issue.localTmdbId = row.localTmdbId;
    issue.localTvdbId = row.localTvdbId;
    issue.localFilePath = row.localPath;
    return issue;
}

// `fixed` must not refer to a row inside `results`: it is read again for the next result after
// rows have been erased.
void settleFixedServerSyncRow(std::vector<ReconciliationResult>& results, const ReconciliationRow& fixed) {
    const ServerMatchIssue fixedIssue = reconciliationRowAsIssue(fixed);
    for (ReconciliationResult& result : results) {
        if (result.serverName != fixed.serverName || result.serverType != fixed.serverType) continue;
        // The mismatches are collected before anything is removed, because settledWithShow picks
        // the siblings of the fixed row out of this list.
        std::vector<ServerMatchIssue> mismatches;
        for (const ReconciliationRow& row : result.rows)
            if (row.kind == ReconciliationKind::mismatch) mismatches.push_back(reconciliationRowAsIssue(row));
        QSet<QString> settledItems{fixed.serverGuid.value_or(QString())};
        for (const ServerMatchIssue& sibling : settledWithShow(mismatches, fixedIssue))
            settledItems.insert(sibling.serverGuid.value_or(QString()));
        // Rows are matched by the server's item, so several mismatch rows with the same guid leave
        // together. A row without a guid stays, as does a row of another kind even when its guid
        // is in the set.
        const auto gone = std::remove_if(result.rows.begin(), result.rows.end(), [&](const ReconciliationRow& row) {
            return row.kind == ReconciliationKind::mismatch && row.serverGuid && settledItems.contains(*row.serverGuid);
        });
        const int settled = static_cast<int>(std::distance(gone, result.rows.end()));
        result.rows.erase(gone, result.rows.end());
        // The rows that leave move from one count to the other: with 5 mismatches and 40 matched,
        // settling 3 gives 2 and 43. The lower bound keeps the mismatch count from going negative
        // should it be smaller than the rows removed.
        result.mismatchCount = std::max(0, result.mismatchCount - settled);
        result.matchedCount += settled;
    }
}

}  // namespace vlx::match_audit
