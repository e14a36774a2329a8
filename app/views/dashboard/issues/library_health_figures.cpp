/*
 * Turns the statistics and the compliance result into the figures, texts and file lists of the
 * dashboard's health section. `integrityFiguresOf` reduces the integrity breakdown to a few
 * counts, and the tone, pass rate, tile texts and captions are worked out from those counts alone.
 * The drill-downs pair the dashboard's rows with filters that decide, row by row, which files
 * belong to a figure. Everything here is a plain function without shared state, so the calls may
 * come in any order.
 */
#include "app/views/dashboard/issues/library_health_figures.h"

#include "app/views/dashboard/compliance/compliance_figures.h"

#include <QSet>

#include <cmath>

namespace vlx {
namespace {

bool isVerifiedStatus(const QString& status) {
    return status != QLatin1String("Unknown");
}

// These are the same three labels that `integrityFiguresOf` adds up as issues. Change both
// together, or the count in the drill-down's title no longer matches the rows it lists.
bool isIssueStatus(const QString& status) {
    return status == QLatin1String("HashMismatch") || status == QLatin1String("StructuralError") ||
           status == QLatin1String("FileNotFound");
}

// Of the three issue statuses only "HashMismatch" passes; a missing or damaged file is held back
// here.
bool isSendableStatus(const QString& status) {
    return status != QLatin1String("OK") && status != QLatin1String("Unknown") &&
           status != QLatin1String("FileNotFound") && status != QLatin1String("StructuralError");
}

// Nothing is filtered yet: the request carries the full rows and two filters that apply `keep` to
// a row's status. The filters hold their own copy of `keep`, so they stay valid after this call
// returns.
DrillDownRequest byStatus(const QString& label, const DashboardFigures& figures,
                          const std::function<bool(const QString&)>& keep) {
    DrillDownRequest request;
    request.label = label;
    request.episodes = figures.episodes;
    request.films = figures.films;
    request.keepEpisode = [keep](const DashboardEpisode& row) { return keep(row.integrityStatus); };
    request.keepFilm = [keep](const DashboardFilm& row) { return keep(row.integrityStatus); };
    return request;
}

QString quoted(const QString& text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}

}  // namespace

IntegrityFigures integrityFiguresOf(const StatsSummary& summary) {
    const Breakdown& breakdown = summary.integrityBreakdown;
    IntegrityFigures figures;
    // A label that the breakdown does not have reads as 0, so an empty breakdown gives all zeros.
    figures.ok = breakdown.value(QStringLiteral("OK"));
    figures.changed = breakdown.value(QStringLiteral("HashMismatch"));
    figures.damaged = breakdown.value(QStringLiteral("StructuralError"));
    figures.missing = breakdown.value(QStringLiteral("FileNotFound"));
    figures.issues = figures.changed + figures.damaged + figures.missing;
    // Built from the known results and not from the file total. With 90 ok, 4 changed, 1 damaged
    // and 5 missing there are 10 issues and 100 verified, even if the library holds 250 files.
    figures.verified = figures.ok + figures.issues;
    figures.totalFiles = summary.episodeCount + summary.movieCount;
    return figures;
}

IntegrityTone integrityTone(const IntegrityFigures& figures) {
    if (figures.issues >= 1) return IntegrityTone::critical;
    // Issues are part of `verified`, so muted means that no file has a known result yet, neither
    // good nor bad.
    if (figures.verified < 1) return IntegrityTone::muted;
    return IntegrityTone::success;
}

std::optional<QString> passRateText(const IntegrityFigures& figures) {
    // Also keeps the division below from dividing by zero.
    if (figures.verified < 1) return std::nullopt;
    const double rate = static_cast<double>(figures.ok) / static_cast<double>(figures.verified) * 100.0;
    // Rounds to the nearest whole number: 2 of 3 gives "67", and 299 of 300 gives "100" although
    // one issue remains. Use `issues`, not this text, to tell whether all is well.
    return QString::number(static_cast<qint64>(std::round(rate)));
}

QString namingTileSubtitle(const std::optional<ComplianceOverview>& result) {
    // No result means that no check has been made, which is different from a check that found 0
    // deviations.
    if (!result) return QStringLiteral("Run a compliance check to see how filenames match your naming rules");
    const qint64 deviations = result->deviatingFiles;
    return complianceHealthText(complianceHealth(compliancePercent(result))) + QStringLiteral(" — ") +
           QString::number(deviations) + QStringLiteral(" deviation") + pluralS(deviations) +
           QStringLiteral(" out of ") + QString::number(result->totalFiles) + QStringLiteral(" files");
}

QString integrityTileValue(const IntegrityFigures& figures) {
    const std::optional<QString> rate = passRateText(figures);
    return rate ? *rate + QLatin1Char('%') : QStringLiteral("Not scanned");
}

QString integrityTileSubtitle(const IntegrityFigures& figures) {
    // The same condition under which `passRateText` gives none, so this prompt stands under "Not
    // scanned" and not under a percentage.
    if (figures.verified < 1) return QStringLiteral("Run an integrity scan to verify file health");
    return QString::number(figures.ok) + QStringLiteral(" healthy · ") + QString::number(figures.issues) +
           QStringLiteral(" issue") + pluralS(figures.issues);
}

QString issuesCaption(const IntegrityFigures& figures) {
    if (figures.issues < 1) return QStringLiteral("All files healthy");
    // The three parts add up to `issues`: 4 changed, 1 damaged and 5 missing for 10.
    return QString::number(figures.changed) + QStringLiteral(" changed · ") + QString::number(figures.damaged) +
           QStringLiteral(" damaged · ") + QString::number(figures.missing) + QStringLiteral(" missing");
}

std::optional<QString> deviationNote(const std::optional<ComplianceOverview>& result) {
    // The first name is read without a further check below, so an empty list has to end here.
    if (!result || result->firstDeviatingNames.isEmpty()) return std::nullopt;
    const qint64 count = result->deviatingFiles;
    QString note = QString::number(count) + QStringLiteral(" file") + pluralS(count) +
                   QStringLiteral(" deviate — e.g. ") + quoted(result->firstDeviatingNames[0]);
    // At most two names are quoted, while the count covers all deviating files: 5 files still show
    // only two examples.
    if (result->firstDeviatingNames.size() >= 2) note += QStringLiteral(", ") + quoted(result->firstDeviatingNames[1]);
    return note + QStringLiteral(". The Naming compliance card below opens the full list.");
}

QString flaggedFilesText(qint64 issues) {
    // The noun and the pronoun both change with the number, so `pluralS` alone would not do.
    return QString::number(issues) +
           (issues == 1 ? QStringLiteral(" file failed its") : QStringLiteral(" files failed their")) +
           QStringLiteral(" last readability check. Cleanup lists each one with the reason and the way out.");
}

QString queuedFlaggedText(qint64 queued) {
    return QString::number(queued) + QStringLiteral(" flagged file") + pluralS(queued) +
           QStringLiteral(" added to the Switching Yard. Navigate there now to review?");
}

// Each matching row adds its path, so a file shared by two rows is listed twice.
QStringList flaggedPathsToSend(const std::vector<DashboardEpisode>& episodes, const std::vector<DashboardFilm>& films) {
    QStringList paths;
    for (const DashboardEpisode& row : episodes) {
        if (isSendableStatus(row.integrityStatus)) paths << row.filePath();
    }
    for (const DashboardFilm& row : films) {
        if (isSendableStatus(row.integrityStatus)) paths << row.filePath();
    }
    return paths;
}

DrillDownRequest namingDrillDown(const ComplianceResult& result, const DashboardFigures& figures) {
    const QStringList paths = deviationPaths(result);
    // One file may deviate in more than one way. The set makes the title count files, so three
    // deviations on two paths read "(2)", and it gives the filters a quick lookup.
    const QSet<QString> distinct(paths.begin(), paths.end());
    DrillDownRequest request;
    request.label = QStringLiteral("Files that do not match your naming rules (") + QString::number(distinct.size()) +
                    QLatin1Char(')');
    request.episodes = figures.episodes;
    request.films = figures.films;
    request.keepEpisode = [distinct](const DashboardEpisode& row) { return distinct.contains(row.filePath()); };
    request.keepFilm = [distinct](const DashboardFilm& row) { return distinct.contains(row.filePath()); };
    return request;
}

DrillDownRequest integrityDrillDown(const IntegrityFigures& integrity, const DashboardFigures& figures) {
    // Without issues there is nothing to list, so the figure opens the verified files instead of
    // an empty list.
    if (integrity.issues < 1) return byStatus(QStringLiteral("All verified files"), figures, isVerifiedStatus);
    return byStatus(
        QStringLiteral("Files with integrity issues (") + QString::number(integrity.issues) + QLatin1Char(')'), figures,
        isIssueStatus);
}

DrillDownRequest verifiedDrillDown(const DashboardFigures& figures) {
    return byStatus(QStringLiteral("All verified"), figures, isVerifiedStatus);
}

DrillDownRequest healthyDrillDown(const DashboardFigures& figures) {
    return byStatus(QStringLiteral("Healthy files"), figures,
                    [](const QString& status) { return status == QLatin1String("OK"); });
}

}  // namespace vlx
