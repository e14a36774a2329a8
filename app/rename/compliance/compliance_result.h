#pragma once

#include <QDateTime>
#include <QSet>
#include <QString>

#include <memory>
#include <vector>

namespace vlx {

// A file of the library whose name does not follow the naming rules.
struct ComplianceIssue {
    QString path;
};

// The outcome of a naming-compliance scan of the library.
struct ComplianceResult {
    int compliantCount = 0;
    int nonCompliantCount = 0;
    std::vector<ComplianceIssue> issues;
    QDateTime scannedAt;
};

// The result without the issues of `paths` (files that were just renamed):
// each dropped issue moves one file from the non-compliant count to the
// compliant one. Paths are compared in their library key form, letter case
// kept, since two names that differ only in case are two files here. When
// nothing is dropped the very same result comes back, so a caller can tell
// that there is nothing to store.
std::shared_ptr<const ComplianceResult> dropComplianceIssuesForPaths(std::shared_ptr<const ComplianceResult> result,
                                                                     const QSet<QString>& paths);

}  // namespace vlx
