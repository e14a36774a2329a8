#pragma once

#include "app/db/tables/server_match_issues_audit_caches.h"

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vlx::match_audit {

// Which check the Match Checker page shows: the audit of the servers' own
// matches, or the match scan against the library.
enum class CheckerMode { serverAudit, vsLocal };
// "CheckerMode.serverAudit" or "CheckerMode.vsLocal".
QString checkerModeText(CheckerMode mode);

// What the Match Checker shows. Every change publishes a new copy.
struct MatchCheckerState {
    CheckerMode mode = CheckerMode::serverAudit;
    bool scanning = false;  // an audit or a match scan runs
    bool fixing = false;    // a batch of fixes runs
    int progressDone = 0;
    int progressTotal = 0;
    // "checking what changed…", a server name, or "<name> — online checks".
    QString progressLabel;
    int lastScanServerItems = 0;
    int lastScanMatchedLocal = 0;
    QMap<QString, QStringList> unmatchedPathSamples;  // server id to up to 10 paths
    std::vector<ServerMatchIssue> issues;             // of the last audit
    bool hasAuditResults = false;
    int auditedCount = 0;
    int skippedNoPathCount = 0;
    // The servers saved and those the last audit read, when it ran in this session (a
    // restored audit knows neither).
    std::optional<int> savedServers;
    std::optional<int> auditedServers;
    QMap<QString, QString> machineIds;      // Plex server name to machine identifier
    QMap<QString, QString> serverBaseUrls;  // Jellyfin or Emby server name to saved address
    bool onlineChecksSkipped = false;
    bool deepVerify = false;
    std::optional<QDateTime> lastScanAt;
};

// The answer of a check.
struct ScanOutcome {
    int issues = 0;
    int cleared = 0;
    std::optional<QString> error;

    bool operator==(const ScanOutcome&) const = default;
};

}  // namespace vlx::match_audit
