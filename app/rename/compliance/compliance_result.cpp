#include "app/rename/compliance/compliance_result.h"

#include "app/library/scan/file_kinds.h"

#include <algorithm>

namespace vlx {

std::shared_ptr<const ComplianceResult> dropComplianceIssuesForPaths(std::shared_ptr<const ComplianceResult> result,
                                                                     const QSet<QString>& paths) {
    if (!result || paths.isEmpty()) return result;
    QSet<QString> keys;
    for (const QString& path : paths) keys.insert(canonicalLibraryPath(path));
    std::vector<ComplianceIssue> kept;
    kept.reserve(result->issues.size());
    for (const ComplianceIssue& issue : result->issues) {
        if (!keys.contains(canonicalLibraryPath(issue.path))) kept.push_back(issue);
    }
    const int dropped = static_cast<int>(result->issues.size() - kept.size());
    if (dropped == 0) return result;
    auto pruned = std::make_shared<ComplianceResult>(*result);
    pruned->issues = std::move(kept);
    pruned->compliantCount += dropped;
    pruned->nonCompliantCount = std::max(0, pruned->nonCompliantCount - dropped);
    return pruned;
}

}  // namespace vlx
