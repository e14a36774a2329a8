/*
 * Holds the pure operations on a compliance result: the key names are compared by, the short
 * overview, and the removal of files that were renamed. None of them changes its input.
 */
#include "app/naming/compliance/compliance_result.h"

#include "app/catalog/scan/file_kinds.h"
#include "app/core/file_name_split.h"

#include <QRegularExpression>

#include <algorithm>

namespace vlx {

// "Show.Name_-_S01E02.mkv" loses its extension, is lowered to "show.name_-_s01e02" and becomes
// "show name s01e02", the run "_-_" giving a single space.
QString complianceNameKey(const QString& fileName) {
    static const QRegularExpression separators(QStringLiteral("[\\s._-]+"));
    return fileStemOf(fileName).toLower().replace(separators, QStringLiteral(" ")).trimmed();
}

ComplianceOverview complianceOverviewOf(const ComplianceResult& result) {
    ComplianceOverview overview{result.totalFiles,
                                result.compliantFiles,
                                result.deviatingFiles,
                                static_cast<qsizetype>(result.deviations.size()),
                                {}};
    for (const NamingDeviation& deviation : result.deviations) {
        if (overview.firstDeviatingNames.size() == kOverviewNameCount) break;
        overview.firstDeviatingNames << deviation.currentFileName;
    }
    return overview;
}

std::shared_ptr<const ComplianceResult> dropComplianceIssuesForPaths(std::shared_ptr<const ComplianceResult> result,
                                                                     const QSet<QString>& paths) {
    if (!result || paths.isEmpty()) return result;
    QSet<QString> keys;
    for (const QString& path : paths) keys.insert(canonicalLibraryPath(path));
    std::vector<NamingDeviation> kept;
    kept.reserve(result->deviations.size());
    for (const NamingDeviation& deviation : result->deviations) {
        if (!keys.contains(canonicalLibraryPath(deviation.filePath))) kept.push_back(deviation);
    }
    const int dropped = static_cast<int>(result->deviations.size() - kept.size());
    // The caller compares pointers, so an unchanged result must not be copied.
    if (dropped == 0) return result;
    // Others may hold the same result, so the changes go into a copy.
    auto pruned = std::make_shared<ComplianceResult>(*result);
    pruned->deviations = std::move(kept);
    // With 90 compliant, 10 deviating and 3 dropped this gives 93 and 7. The floor of 0 covers a
    // stored count smaller than its list.
    pruned->compliantFiles += dropped;
    pruned->deviatingFiles = std::max(0, pruned->deviatingFiles - dropped);
    return pruned;
}

}  // namespace vlx
