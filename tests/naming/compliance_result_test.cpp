// Pruning the naming-compliance result after a rename run.
#include "app/naming/compliance/compliance_result.h"

#include "tests/catalog/qt_printing.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// Checks how files that have been renamed are taken out of a finished scan result without scanning
// again. A fixed result with three deviating files is pruned by sets of paths, and the remaining
// list and the counts are compared with what each set should leave. Results are shared and const,
// so a change has to come back as a new object, while an unchanged result comes back as the same
// pointer.
std::shared_ptr<const ComplianceResult> scanResult() {
    auto result = std::make_shared<ComplianceResult>();
    // The counts have to agree with the list: 10 compliant and 3 deviating files make 13, with one
    // entry below for each deviating file.
    result->totalFiles = 13;
    result->compliantFiles = 10;
    result->deviatingFiles = 3;
    for (const QString& path :
         {u"/media/TV/Show/show.s01e01.mkv"_s, u"/media/TV/Show/Show.S01E02.mkv"_s, u"/media/Films/heat.mkv"_s}) {
        NamingDeviation deviation;
        deviation.filePath = path;
        result->deviations.push_back(deviation);
    }
    result->checkedAt = QDateTime(QDate(2026, 5, 1), QTime(8, 0), Qt::UTC);
    return result;
}

QStringList issuePaths(const ComplianceResult& result) {
    QStringList paths;
    for (const NamingDeviation& deviation : result.deviations) paths << deviation.filePath;
    return paths;
}

TEST(ComplianceResultPruning, RenamedFilesLeaveTheIssueListAndCountAsCompliant) {
    struct Case {
        const char* what;
        QSet<QString> renamed;
        QStringList remaining;
        int compliant;
        int nonCompliant;
    };
    // A dropped entry moves one file from deviating to compliant. In the last case three paths are
    // given but only two are listed, so 10 becomes 12 and 3 becomes 1. The dotted path reduces to
    // "/media/TV/Show/show.s01e01.mkv" and matches that entry.
    const Case cases[] = {
        {"one renamed file",
         {u"/media/Films/heat.mkv"_s},
         {u"/media/TV/Show/show.s01e01.mkv"_s, u"/media/TV/Show/Show.S01E02.mkv"_s},
         11,
         2},
        {"a path written with dot segments",
         {u"/media/TV/Show/../Show/./show.s01e01.mkv"_s},
         {u"/media/TV/Show/Show.S01E02.mkv"_s, u"/media/Films/heat.mkv"_s},
         11,
         2},
        {"two of them, and one the list never had",
         {u"/media/TV/Show/Show.S01E02.mkv"_s, u"/media/Films/heat.mkv"_s, u"/media/other.mkv"_s},
         {u"/media/TV/Show/show.s01e01.mkv"_s},
         12,
         1},
    };
    const auto before = scanResult();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto after = dropComplianceIssuesForPaths(before, c.renamed);
        ASSERT_NE(after, before);
        EXPECT_EQ(issuePaths(*after), c.remaining);
        EXPECT_EQ(after->compliantFiles, c.compliant);
        EXPECT_EQ(after->deviatingFiles, c.nonCompliant);
        EXPECT_EQ(after->totalFiles, before->totalFiles);
        EXPECT_EQ(after->checkedAt, before->checkedAt);
    }
}

TEST(ComplianceResultPruning, NothingDroppedGivesBackTheVerySameResult) {
    const auto before = scanResult();
    // Another letter case names another file on this system.
    const QSet<QString> cases[] = {{}, {u"/media/elsewhere.mkv"_s}, {u"/media/TV/Show/Show.S01E01.mkv"_s}};
    for (const QSet<QString>& renamed : cases) {
        // This compares pointers, not contents, so an equal copy would fail.
        EXPECT_EQ(dropComplianceIssuesForPaths(before, renamed), before) << renamed.values().join(u',').toStdString();
    }
    EXPECT_EQ(dropComplianceIssuesForPaths(nullptr, {u"/media/Films/heat.mkv"_s}), nullptr);
}

}  // namespace
}  // namespace vlx
