/*
 * Turns a naming check's result into the figures, lists and sentences shown about it. The
 * percentage runs from compliancePercent to complianceHealth, with an empty optional standing for
 * no result along the way. The remaining functions reshape the deviations or build texts from a
 * count.
 */
#include "app/views/dashboard/compliance/compliance_figures.h"

#include "app/catalog/names/name_keys.h"

namespace vlx {

std::optional<double> compliancePercent(const std::optional<ComplianceOverview>& result) {
    if (!result) return std::nullopt;
    // Avoids dividing by zero, and makes a check that covered no files count as fully compliant.
    if (result->totalFiles < 1) return 100.0;
    return static_cast<double>(result->compliantFiles) / result->totalFiles * 100.0;
}

ComplianceHealth complianceHealth(const std::optional<double>& percent) {
    if (!percent) return ComplianceHealth::notChecked;
    // The limits apply to the unrounded percentage: 49.96 is critical although it is displayed as
    // "50.0", and exactly 50 is a warning.
    if (*percent < 50) return ComplianceHealth::critical;
    if (*percent < 85) return ComplianceHealth::warning;
    return ComplianceHealth::healthy;
}

QString complianceHealthText(ComplianceHealth health) {
    switch (health) {
        case ComplianceHealth::notChecked:
            return QStringLiteral("Not checked");
        case ComplianceHealth::critical:
            return QStringLiteral("Critical");
        case ComplianceHealth::warning:
            return QStringLiteral("Warning");
        case ComplianceHealth::healthy:
            return QStringLiteral("Healthy");
    }
    // Reached only by a value outside the enumerators, as each of them returns above.
    return {};
}

QString percentOneDecimal(double percent) {
    return QString::number(percent, 'f', 1);
}

QString pluralS(qint64 count) {
    // Zero takes the plural too, as in "0 files".
    return count == 1 ? QString() : QStringLiteral("s");
}

QStringList deviationPaths(const ComplianceResult& result) {
    QStringList paths;
    paths.reserve(static_cast<qsizetype>(result.deviations.size()));
    for (const NamingDeviation& deviation : result.deviations) paths << deviation.filePath;
    return paths;
}

QList<ComplianceFinding> complianceFindingsOf(const ComplianceResult& result) {
    QList<ComplianceFinding> findings;
    findings.reserve(static_cast<qsizetype>(result.deviations.size()));
    // Path and media type pass through as they are; only the expected name is tidied. The order of
    // the deviations is kept.
    for (const NamingDeviation& deviation : result.deviations)
        findings.append({deviation.filePath, deviation.mediaType, tidySuggestedName(deviation.expectedFileName)});
    return findings;
}

QString deviationsSubtitle(qint64 count) {
    // The number itself is not in this text; count only decides between "file" and "files".
    return QStringLiteral("file") + pluralS(count) + QStringLiteral(" don't match naming rules");
}

QString sendAllConfirmText(qint64 count) {
    return QStringLiteral("This will add ") + QString::number(count) +
           QStringLiteral(" non-compliant files to the Switching Yard queue for renaming.");
}

QString queuedTitle(qint64 queued) {
    // One gives "1 file queued", three give "3 files queued".
    return QString::number(queued) + QStringLiteral(" file") + pluralS(queued) + QStringLiteral(" queued");
}

QString queuedDeviationsText(qint64 queued) {
    return QString::number(queued) + QStringLiteral(" file") + pluralS(queued) +
           QStringLiteral(
               " added to the Switching Yard. They are being processed in the background.\n\n"
               "Navigate to the Switching Yard now to review?");
}

}  // namespace vlx
