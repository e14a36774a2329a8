#pragma once

#include "app/naming/compliance/compliance_result.h"
#include "app/yard/batch/compliance_rename.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace vlx {

// How well the file names follow the naming rules, from the percentage of
// compliant files (unrounded).
enum class ComplianceHealth { notChecked, critical, warning, healthy };

// The share of checked files that match, 0 to 100; 100 when nothing was
// checked; none without a result.
std::optional<double> compliancePercent(const std::optional<ComplianceOverview>& result);
ComplianceHealth complianceHealth(const std::optional<double>& percent);
// "Not checked", "Critical", "Warning", "Healthy".
QString complianceHealthText(ComplianceHealth health);
// The percentage with one decimal ("49.96" shows as "50.0").
QString percentOneDecimal(double percent);

// "" for one, "s" otherwise.
QString pluralS(qint64 count);

// The paths of the deviating files, in the result's order.
QStringList deviationPaths(const ComplianceResult& result);
// Each deviating file with the name the naming rules give it, made a valid
// file name (a name that holds a folder stays as it is), as the batch rename
// takes them.
QList<ComplianceFinding> complianceFindingsOf(const ComplianceResult& result);

// The subtitle of the "Deviations" tile: "<n> file(s) don't match naming rules".
QString deviationsSubtitle(qint64 count);
// The confirmation before the deviating files go to the Switching Yard.
QString sendAllConfirmText(qint64 count);
// The dialog after files were queued: its title and text.
QString queuedTitle(qint64 queued);
QString queuedDeviationsText(qint64 queued);

}  // namespace vlx
