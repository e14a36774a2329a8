#pragma once

#include "app/naming/routines/naming_deviation.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace vlx {

// The outcome of a naming-compliance check of the library: how many episode
// and film rows were checked, how many already carry the name the naming
// settings give them, and the others, episodes first, then films.
struct ComplianceResult {
    int totalFiles = 0;
    int compliantFiles = 0;
    int deviatingFiles = 0;
    std::vector<NamingDeviation> deviations;
    std::optional<QDateTime> checkedAt;

    bool operator==(const ComplianceResult&) const = default;
};

inline constexpr qsizetype kOverviewNameCount = 2;

// What a screen that shows how the names stand, not the list itself, needs of
// a result: its counts, how many deviations it lists and the current names of
// the first two. For a large library it is a few bytes against tens of
// megabytes, so such a screen can show it before anyone opens the list.
struct ComplianceOverview {
    int totalFiles = 0;
    int compliantFiles = 0;
    int deviatingFiles = 0;
    qsizetype listedDeviations = 0;
    QStringList firstDeviatingNames;  // at most kOverviewNameCount, in the result's order

    bool operator==(const ComplianceOverview&) const = default;
};

ComplianceOverview complianceOverviewOf(const ComplianceResult& result);

// The key two file names are compared by: the extension cut at the last "."
// (a name whose only dot is its first character keeps it), lower case, and
// every run of white space, ".", "_" and "-" made one space, trimmed. Names
// that differ only in letter case, separators or extension share a key.
QString complianceNameKey(const QString& fileName);

// The result without the deviations of `paths` (files that were just renamed):
// each dropped one moves one file from the deviating count to the compliant
// one. Paths are compared in their library key form, letter case kept, since
// two names that differ only in case are two files here. When nothing is
// dropped the very same result comes back, so a caller can tell that there is
// nothing to store.
std::shared_ptr<const ComplianceResult> dropComplianceIssuesForPaths(std::shared_ptr<const ComplianceResult> result,
                                                                     const QSet<QString>& paths);

}  // namespace vlx
