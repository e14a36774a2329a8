#pragma once

#include "app/naming/compliance/compliance_result.h"
#include "app/views/dashboard/dashboard_figures.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vlx {

// The dashboard's byte-size text of a figure ("1.5 GB", "?" for none).
using ByteSizeText = std::function<QString(std::optional<qint64> bytes)>;

// The colour a stat card's value is drawn in: the accent, the muted text, or
// one of the dashboard's fixed status colours.
enum class FigureTone { Accent, Muted, Success, Warning, Error };

// What a stat card shows for its kind: the big value, the line beside it and
// the value's colour.
struct StatFigure {
    QString value;
    QString subtitle;
    FigureTone tone = FigureTone::Muted;

    bool operator==(const StatFigure&) const = default;
};

// The stat of `kind` ("totalFiles", "compliancePct", …) over the dashboard's
// figures and the last naming-check result's overview (none while no check has
// been held); an unknown kind gives "—" and "Unknown stat".
StatFigure statFigure(const QString& kind, const DashboardFigures& figures,
                      const std::optional<ComplianceOverview>& compliance, const ByteSizeText& byteText);

// Files the integrity check flagged: "HashMismatch", "StructuralError" and
// "FileNotFound" together.
qint64 integrityFlagged(const StatsSummary& summary);
// The server match issues still open (absent: 0).
qint64 openMatchIssues(const StatsSummary& summary);

// The bars of a chart card over `source`: the entries above 0, largest first
// (equal counts keep the breakdown's order), at most 12. "integrity" gives
// "OK" and "Issues"; a source the chart does not offer gives none.
std::vector<Breakdown::Entry> chartCardBars(const QString& source, const StatsSummary& summary);

// The top of a chart card's value axis: 1.1 times the largest count, rounded up.
double chartCardAxisTop(const std::vector<Breakdown::Entry>& bars);

// One chip of a chip-cloud card: its text ("1080p · 523"), the opacity of the
// accent behind it and its font size before scaling.
struct CloudChip {
    QString text;
    double backgroundOpacity = 0;
    double baseFontSize = 0;

    bool operator==(const CloudChip&) const = default;
};

// The chips of a chip-cloud card over `source`, largest first; none for a
// source the chip cloud does not offer or a distribution without counts.
std::vector<CloudChip> chipCloudChips(const QString& source, const StatsSummary& summary);

}  // namespace vlx
