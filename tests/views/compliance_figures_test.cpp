// The figures of the naming and integrity tiles, the notes under them, the
// files behind them and where their buttons lead.
#include "app/views/dashboard/compliance/compliance_figures.h"
#include "app/views/dashboard/issues/library_health_figures.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

// Builds a check result whose deviatingFiles is the length of the list given, not checked minus
// compliant. resultOf(100, 50) therefore has 50 files that are neither compliant nor counted as
// deviating, which is enough for tests that only read the share.
ComplianceResult resultOf(int checked, int compliant, std::vector<NamingDeviation> deviations = {}) {
    ComplianceResult result;
    result.totalFiles = checked;
    result.compliantFiles = compliant;
    // The count is read before the list is moved on the next line; the other way round it would be
    // taken from a moved-from vector.
    result.deviatingFiles = static_cast<int>(deviations.size());
    result.deviations = std::move(deviations);
    return result;
}

// Varies only the path and the current name. The suggested name, the kind and the number are the
// same for all, so tests that use it must not depend on them.
NamingDeviation deviation(const QString& path, const QString& current) {
    return {path, current, QStringLiteral("Expected.mkv"), false, QStringLiteral("episode"), 1};
}

TEST(ComplianceFigures, PercentAndStateUseTheUnroundedShare) {
    struct Case {
        int checked;
        int compliant;
        QString shown;
        ComplianceHealth health;
    };
    // Zero checked files count as 100 percent. Exactly 50 is still a warning and exactly 85 is
    // already healthy. 4996 of 10000 is 49.96, which is shown as 50.0 but judged critical, so the
    // state must come from the share before rounding.
    const Case cases[] = {
        {0, 0, QStringLiteral("100.0"), ComplianceHealth::healthy},
        {100, 50, QStringLiteral("50.0"), ComplianceHealth::warning},
        {100, 85, QStringLiteral("85.0"), ComplianceHealth::healthy},
        {10000, 4996, QStringLiteral("50.0"), ComplianceHealth::critical},
    };
    for (const Case& c : cases) {
        const ComplianceResult result = resultOf(c.checked, c.compliant);
        const std::optional<double> percent = compliancePercent(complianceOverviewOf(result));
        // Stops the test here if there is no percent, because the next lines dereference it.
        ASSERT_TRUE(percent);
        EXPECT_EQ(percentOneDecimal(*percent), c.shown);
        EXPECT_EQ(complianceHealth(percent), c.health) << c.compliant << "/" << c.checked;
    }
    // No overview at all gives no percent and its own text, unlike a check that looked at zero
    // files, which gives 100.
    EXPECT_EQ(complianceHealthText(complianceHealth(compliancePercent(std::nullopt))), QStringLiteral("Not checked"));
    EXPECT_EQ(deviationsSubtitle(1), QStringLiteral("file don't match naming rules"));
    EXPECT_EQ(deviationsSubtitle(2), QStringLiteral("files don't match naming rules"));
    EXPECT_EQ(sendAllConfirmText(1),
              QStringLiteral("This will add 1 non-compliant files to the Switching Yard queue for renaming."));
    EXPECT_EQ(queuedTitle(1), QStringLiteral("1 file queued"));
}

TEST(ComplianceFigures, TheBatchRenameGetsEachSuggestedNameAsAValidFileName) {
    ComplianceResult result = resultOf(3, 0);
    // Filled in after resultOf, so deviatingFiles stays 0. The three findings below thus come from
    // the list and not from that count.
    result.deviations = {
        {QStringLiteral("/tv/a.mkv"), QStringLiteral("a.mkv"), QStringLiteral("Show: Name?  S01E01.mkv"), false,
         QStringLiteral("episode"), 1},
        {QStringLiteral("/tv/b.mkv"), QStringLiteral("b.mkv"), QStringLiteral("Season 01/Show:  S01E02.mkv"), false,
         QStringLiteral("episode"), 2},
        {QStringLiteral("/films/c.mkv"), QStringLiteral("c.mkv"), QStringLiteral("Heat (1995).mkv"), false,
         QStringLiteral("movie"), 3},
    };
    const QList<ComplianceFinding> findings = complianceFindingsOf(result);
    ASSERT_EQ(findings.size(), 3);
    EXPECT_EQ(findings[0].path, QStringLiteral("/tv/a.mkv"));
    // The colon and the question mark are dropped and the two spaces become one.
    EXPECT_EQ(findings[0].proposedName, QStringLiteral("Show Name S01E01.mkv"));
    // A suggestion with a slash in it names a folder as well. It is passed on unchanged, even with
    // its colon and double space.
    EXPECT_EQ(findings[1].proposedName, QStringLiteral("Season 01/Show:  S01E02.mkv"));
    EXPECT_EQ(findings[2].proposedName, QStringLiteral("Heat (1995).mkv"));
    EXPECT_EQ(findings[2].kind, QStringLiteral("movie"));
}

TEST(LibraryHealthFigures, NineHealthyAndOneChangedFile) {
    StatsSummary summary;
    summary.episodeCount = 8;
    summary.movieCount = 4;
    summary.integrityBreakdown.add(QStringLiteral("OK"), 9);
    summary.integrityBreakdown.add(QStringLiteral("Unknown"), 2);
    summary.integrityBreakdown.add(QStringLiteral("HashMismatch"), 1);
    const IntegrityFigures figures = integrityFiguresOf(summary);

    // 9 OK plus 1 HashMismatch. The 2 Unknown files are not verified, but they do belong to the
    // total of 12.
    EXPECT_EQ(figures.verified, 10);
    EXPECT_EQ(figures.totalFiles, 12);
    // One issue is enough for critical, whatever the pass rate is.
    EXPECT_EQ(integrityTone(figures), IntegrityTone::critical);
    // The share is taken of the verified files, 9 of 10. Taken of all 12 files it would be 75
    // percent.
    EXPECT_EQ(integrityTileValue(figures), QStringLiteral("90%"));
    EXPECT_EQ(integrityTileSubtitle(figures), QStringLiteral("9 healthy · 1 issue"));
    EXPECT_EQ(issuesCaption(figures), QStringLiteral("1 changed · 0 damaged · 0 missing"));
    EXPECT_TRUE(flaggedFilesText(figures.issues).startsWith(QStringLiteral("1 file failed its last readability")));

    // With nothing but Unknown files there is no verified file to take a share of, so the tile
    // shows words and a muted tone in place of a percentage.
    StatsSummary unknownOnly;
    unknownOnly.integrityBreakdown.add(QStringLiteral("Unknown"), 5);
    const IntegrityFigures unscanned = integrityFiguresOf(unknownOnly);
    EXPECT_EQ(integrityTone(unscanned), IntegrityTone::muted);
    EXPECT_EQ(integrityTileValue(unscanned), QStringLiteral("Not scanned"));

    // Filled by hand, so verified has to be kept equal to ok plus issues here. 249 of 250 is 99.6,
    // which rounds to 100, yet the tone stays critical because it follows the issue and not the
    // rounded text.
    IntegrityFigures almost;
    almost.ok = 249;
    almost.changed = 1;
    almost.issues = 1;
    almost.verified = 250;
    EXPECT_EQ(passRateText(almost), QStringLiteral("100"));
    EXPECT_EQ(integrityTone(almost), IntegrityTone::critical);
}

TEST(LibraryHealthFigures, DeviationNoteQuotesAtMostTwoNames) {
    const ComplianceResult one = resultOf(3, 2, {deviation(QStringLiteral("/tv/a.mkv"), QStringLiteral("a.mkv"))});
    EXPECT_EQ(deviationNote(complianceOverviewOf(one)),
              QStringLiteral("1 file deviate — e.g. \"a.mkv\". The Naming compliance card below "
                             "opens the full list."));
    // Three deviations: the count in the note covers all of them, while the names stop after the
    // second, in list order.
    const ComplianceResult three = resultOf(5, 2,
                                            {deviation(QStringLiteral("/tv/a.mkv"), QStringLiteral("a.mkv")),
                                             deviation(QStringLiteral("/tv/b.mkv"), QStringLiteral("b.mkv")),
                                             deviation(QStringLiteral("/tv/c.mkv"), QStringLiteral("c.mkv"))});
    EXPECT_EQ(deviationNote(complianceOverviewOf(three)),
              QStringLiteral("3 files deviate — e.g. \"a.mkv\", \"b.mkv\". The Naming "
                             "compliance card below opens the full list."));
    // Without a check there is no note, as opposed to an empty one.
    EXPECT_FALSE(deviationNote(std::nullopt).has_value());
}

TEST(LibraryHealthFigures, FilesBehindTheFiguresAndTheFilesThatCanBeSent) {
    auto episodes = std::make_shared<std::vector<DashboardEpisode>>(4);
    // The position in this array is also the number in the file path, so /tv/1.mkv is the changed
    // episode and /tv/2.mkv the missing one. The checks below rely on that pairing.
    const char* statuses[] = {"OK", "HashMismatch", "FileNotFound", "Unknown"};
    for (int i = 0; i < 4; ++i) {
        (*episodes)[i].setFilePath(QStringLiteral("/tv/%1.mkv").arg(i));
        (*episodes)[i].integrityStatus = QString::fromLatin1(statuses[i]);
    }
    auto films = std::make_shared<std::vector<DashboardFilm>>(2);
    (*films)[0].setFilePath(QStringLiteral("/films/damaged.mkv"));
    (*films)[0].integrityStatus = QStringLiteral("StructuralError");
    (*films)[1].setFilePath(QStringLiteral("/films/changed.mkv"));
    (*films)[1].integrityStatus = QStringLiteral("HashMismatch");
    DashboardFigures figures;
    // The figures share the row lists with the local pointers, so the rows tested below are the
    // very ones the figures hold.
    figures.episodes = episodes;
    figures.films = films;

    // Only HashMismatch rows are sent, episodes before films. The missing episode and the damaged
    // film are left out although both count as issues.
    EXPECT_EQ(flaggedPathsToSend(*episodes, *films),
              QStringList({QStringLiteral("/tv/1.mkv"), QStringLiteral("/films/changed.mkv")}));

    IntegrityFigures integrity;
    // The label takes its number from here and not from the rows. 4 agrees with them: two episodes
    // and two films have an issue.
    integrity.issues = 4;
    const DrillDownRequest issues = integrityDrillDown(integrity, figures);
    EXPECT_EQ(issues.label, QStringLiteral("Files with integrity issues (4)"));
    // The list behind the figure is wider than the list to send: it keeps the missing episode and
    // the damaged film too.
    EXPECT_TRUE(issues.keepEpisode((*episodes)[2]));
    EXPECT_FALSE(issues.keepEpisode((*episodes)[0]));
    EXPECT_TRUE(issues.keepFilm((*films)[0]));
    // Row 3 is Unknown, which does not count as verified.
    EXPECT_FALSE(verifiedDrillDown(figures).keepEpisode((*episodes)[3]));

    // Two deviations of one file are one file.
    const ComplianceResult twice = resultOf(2, 0,
                                            {deviation(QStringLiteral("/tv/1.mkv"), QStringLiteral("1.mkv")),
                                             deviation(QStringLiteral("/tv/1.mkv"), QStringLiteral("1.mkv"))});
    const DrillDownRequest naming = namingDrillDown(twice, figures);
    EXPECT_EQ(naming.label, QStringLiteral("Files that do not match your naming rules (1)"));
    // Row 1 is kept because its path is the one both deviations carry; row 0 has no deviation.
    EXPECT_TRUE(naming.keepEpisode((*episodes)[1]));
    EXPECT_FALSE(naming.keepEpisode((*episodes)[0]));
}

}  // namespace
}  // namespace vlx
