#pragma once

#include "app/naming/compliance/compliance_result.h"
#include "app/views/dashboard/dashboard_figures.h"
#include "app/views/dashboard/drilldown/drill_down_request.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace vlx {

// The integrity of the library as the last scans left it, from the
// statistics' integrity breakdown; "Unknown" and other labels are unverified.
struct IntegrityFigures {
    qint64 ok = 0;
    qint64 changed = 0;  // "HashMismatch"
    qint64 damaged = 0;  // "StructuralError"
    qint64 missing = 0;  // "FileNotFound"
    qint64 verified = 0;
    qint64 issues = 0;
    qint64 totalFiles = 0;
};
IntegrityFigures integrityFiguresOf(const StatsSummary& summary);

// How the integrity figures are coloured.
enum class IntegrityTone { critical, muted, success };
IntegrityTone integrityTone(const IntegrityFigures& figures);
// The share of verified files that are healthy, rounded to whole percent; none
// while nothing is verified.
std::optional<QString> passRateText(const IntegrityFigures& figures);

// The texts of the section's tiles and notes.
QString namingTileSubtitle(const std::optional<ComplianceOverview>& result);
QString integrityTileValue(const IntegrityFigures& figures);
QString integrityTileSubtitle(const IntegrityFigures& figures);
QString issuesCaption(const IntegrityFigures& figures);
// "<n> file(s) deviate — e.g. "a", "b". The Naming compliance card below opens
// the full list."; none without deviations.
std::optional<QString> deviationNote(const std::optional<ComplianceOverview>& result);
QString flaggedFilesText(qint64 issues);
QString queuedFlaggedText(qint64 queued);

// The files whose content changed since their last check: the ones a rename
// can help (missing and unreadable files cannot be renamed). Episodes first.
QStringList flaggedPathsToSend(const std::vector<DashboardEpisode>& episodes, const std::vector<DashboardFilm>& films);

// The drill-downs behind the section's figures.
DrillDownRequest namingDrillDown(const ComplianceResult& result, const DashboardFigures& figures);
DrillDownRequest integrityDrillDown(const IntegrityFigures& integrity, const DashboardFigures& figures);
DrillDownRequest verifiedDrillDown(const DashboardFigures& figures);
DrillDownRequest healthyDrillDown(const DashboardFigures& figures);

}  // namespace vlx
