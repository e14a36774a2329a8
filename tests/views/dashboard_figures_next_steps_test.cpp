/*
 * Checks the dashboard's list of suggested steps and its summary of maintenance jobs. Counts go
 * into NextStepFigures and callbacks into NextStepActions; nextStepItems turns the two into
 * titles, labels and actions in a fixed order, leaving out steps with nothing to do. The unsure
 * match counts are worked out from rows first and then fed into the same figures. The maintenance
 * tests build job entries and read the headline, the line under it and the latest finished job,
 * with the current time passed in so that ages are exact.
 */
#include "app/views/dashboard/next_steps.h"
#include "app/views/dashboard/next_steps_maintenance.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

// Sets all the callbacks, so that steps get an action. A non-null visited receives the page name
// when a step navigates, and it must outlive the actions, which keep the pointer.
NextStepActions everyFeature(QString* visited = nullptr) {
    NextStepActions actions;
    actions.sendNamingDeviations = [] {};
    actions.openUnreadableFiles = [] {};
    actions.openSubtitleGeneration = [] {};
    actions.openMatchChecker = [] {};
    actions.goToPage = [visited](const QString& page) {
        if (visited != nullptr) *visited = page;
    };
    return actions;
}

// A matched row whose confidence and source decide whether it is unsure; the default source is the
// automatic one.
DashboardEpisode episode(const char* show, qint64 confidence, const char* source = "auto") {
    DashboardEpisode row;
    row.showName = QString::fromUtf8(show);
    row.matchStatus = QStringLiteral("Matched");
    row.matchSource = QString::fromUtf8(source);
    row.matchConfidence = confidence;
    return row;
}

TEST(NextSteps, NothingToDoGivesNoSteps) {
    EXPECT_TRUE(nextStepItems({}, everyFeature()).empty());
    NextStepFigures naming;
    // Ten checked, ten compliant, none deviating: a check that found nothing gives no step, the
    // same as no check.
    naming.naming = NamingComplianceCounts{10, 10, 0};
    EXPECT_TRUE(nextStepItems(naming, everyFeature()).empty());
}

TEST(NextSteps, NamingStepReadsTheComplianceShare) {
    struct Case {
        NamingComplianceCounts counts;
        const char* title;
        const char* description;
        NextStepTone tone;
    };
    // The counts are checked, compliant and deviating files. The title uses the third, the
    // description the share of the first two: 80 of 200 is 40% and an error, 150 of 200 is 75% and
    // a warning. Exactly 50% is still a warning, and zero checked files read as 100%. The third
    // number need not be the difference of the others, as 150 compliant beside 120 deviating
    // shows.
    const std::vector<Case> cases = {
        {{200, 80, 120}, "Fix 120 naming issues", "40% compliant", NextStepTone::Error},
        {{200, 150, 120}, "Fix 120 naming issues", "75% compliant", NextStepTone::Warning},
        {{0, 0, 3}, "Fix 3 naming issues", "100% compliant", NextStepTone::Warning},
        {{10, 5, 1}, "Fix 1 naming issues", "50% compliant", NextStepTone::Warning},
    };
    for (const Case& c : cases) {
        NextStepFigures figures;
        figures.naming = c.counts;
        const std::vector<NextStepItem> items = nextStepItems(figures, everyFeature());
        // Guards the index below and shows that the figures left at their defaults add no step.
        ASSERT_EQ(items.size(), 1u) << c.title;
        EXPECT_EQ(items[0].title, QString::fromUtf8(c.title));
        EXPECT_EQ(items[0].description, QString::fromUtf8(c.description));
        EXPECT_EQ(items[0].tone, c.tone) << c.description;
        EXPECT_EQ(items[0].buttonLabel, QStringLiteral("Send to Switching Yard"));
    }
}

TEST(NextSteps, StepsComeInOrderWithTheirSingularAndPluralTitles) {
    NextStepFigures figures;
    figures.naming = NamingComplianceCounts{4, 2, 2};
    figures.integrityIssues = 1;
    figures.filesWithoutSubtitles = 1;
    figures.openMatchIssues = 2;
    // Shows first, then films.
    figures.unsure = {0, 1};
    figures.largeFiles = 1;
    const std::vector<NextStepItem> one = nextStepItems(figures, everyFeature());
    // The titles are gathered so that one comparison covers their number, their order and their
    // wording.
    std::vector<QString> titles;
    for (const NextStepItem& item : one) titles.push_back(item.title);
    const std::vector<QString> expected = {
        QStringLiteral("Fix 2 naming issues"),      QStringLiteral("Resolve 1 integrity issue"),
        QStringLiteral("Add subtitles to 1 files"), QStringLiteral("Fix 2 server match issues"),
        QStringLiteral("Review 1 unsure match"),    QStringLiteral("Review 1 large file for transcoding"),
    };
    EXPECT_EQ(titles, expected);

    // Swaps singular and plural for the steps whose title changes with the count. The unsure step
    // adds shows and films, 2 + 1 = 3.
    figures.integrityIssues = 2;
    figures.openMatchIssues = 1;
    figures.unsure = {2, 1};
    figures.largeFiles = 3;
    const std::vector<NextStepItem> many = nextStepItems(figures, everyFeature());
    EXPECT_EQ(many[1].title, QStringLiteral("Resolve 2 integrity issues"));
    EXPECT_EQ(many[3].title, QStringLiteral("Fix 1 server match issue"));
    EXPECT_EQ(many[4].title, QStringLiteral("Review 3 unsure matches"));
    EXPECT_EQ(many[5].title, QStringLiteral("Review 3 large files for transcoding"));
}

// A step whose feature this build leaves out is still listed, with its
// button's label and no action, so its button is shown unavailable.
TEST(NextSteps, StepsOfFeaturesOutsideThisBuildKeepTheirLabelWithoutAnAction) {
    NextStepFigures figures;
    figures.naming = NamingComplianceCounts{4, 2, 2};
    figures.integrityIssues = 1;
    figures.filesWithoutSubtitles = 5;
    figures.openMatchIssues = 2;
    figures.largeFiles = 1;
    NextStepActions actions;  // only navigation
    actions.goToPage = [](const QString&) {};
    const std::vector<NextStepItem> items = nextStepItems(figures, actions);
    // Five and not six, because no unsure matches are set.
    ASSERT_EQ(items.size(), 5u);
    // The first four steps need callbacks that are not set here. The fifth only navigates, so
    // goToPage is enough to give it an action.
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_FALSE(items[i].action) << items[i].title.toStdString();
        EXPECT_TRUE(items[i].buttonLabel.has_value()) << items[i].title.toStdString();
    }
    EXPECT_EQ(items[4].title, QStringLiteral("Review 1 large file for transcoding"));
    EXPECT_TRUE(items[4].action);
}

TEST(NextSteps, UnsureMatchesCountShowsAndFilmsAndLeadToTheirPage) {
    DashboardFilm film;
    film.matchStatus = QStringLiteral("Matched");
    film.matchSource = QStringLiteral("auto");
    // Just under the limit: 59 is unsure, while the Delta episode at 60 is not.
    film.matchConfidence = 59;
    DashboardEpisode noConfidence = episode("Gamma", 0);
    // Removes the value, since 0 would still be a confidence. A match without one is not counted
    // as unsure.
    noConfidence.matchConfidence.reset();
    // Shows are counted, not episodes: Alpha's three rows count once and Beta's one row once.
    // Gamma has no confidence, Delta reaches 60 and Omega was matched by the user, which leaves 2.
    const std::vector<DashboardEpisode> episodes = {
        episode("Alpha", 40), episode("Alpha", 40), episode("Alpha", 40),        episode("Beta", 40),
        noConfidence,         episode("Delta", 60), episode("Omega", 10, "user")};
    EXPECT_EQ(unsureMatchShows(episodes), 2);
    EXPECT_EQ(unsureMatchFilms({film}), 1);

    QString visited;
    NextStepFigures figures;
    figures.unsure = {unsureMatchShows(episodes), unsureMatchFilms({film})};
    std::vector<NextStepItem> items = nextStepItems(figures, everyFeature(&visited));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].title, QStringLiteral("Review 3 unsure matches"));
    EXPECT_EQ(items[0].buttonLabel, QStringLiteral("Open TV Shows"));
    // Runs the callback from everyFeature, which writes the page into visited.
    items[0].action();
    EXPECT_EQ(visited, QStringLiteral("TV Shows"));

    // With no unsure show left, the button leads to the films. In the mixed case above, the shows
    // took precedence.
    figures.unsure = {unsureMatchShows({}), unsureMatchFilms({film})};
    items = nextStepItems(figures, everyFeature(&visited));
    EXPECT_EQ(items[0].title, QStringLiteral("Review 1 unsure match"));
    EXPECT_EQ(items[0].buttonLabel, QStringLiteral("Open Movies"));
    items[0].action();
    EXPECT_EQ(visited, QStringLiteral("Movies"));
}

// A job with no ok value has never finished a run, and finishedMs is then ignored. Otherwise the
// run is recorded as two seconds long, ending at finishedMs.
MaintenanceJobEntry job(const char* label, std::optional<bool> ok, qint64 finishedMs = 0, bool running = false) {
    MaintenanceJobEntry entry;
    entry.id = QString::fromUtf8(label);
    entry.label = QString::fromUtf8(label);
    if (ok) entry.lastRun = MaintenanceRunRecord{finishedMs - 2000, finishedMs, *ok, std::nullopt, std::nullopt};
    entry.running = running;
    return entry;
}

TEST(MaintenanceSummary, HeadlineAndLineFollowTheJobs) {
    // The time is fixed, so hourAgo is exactly one hour before it.
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(10'000'000);
    const qint64 hourAgo = now.toMSecsSinceEpoch() - 3'600'000;
    struct Case {
        MaintenanceJobs jobs;
        const char* headline;
        const char* line;
    };
    // The headline counts jobs whose last run failed, even if they are running again. The line
    // goes by the failures first: a single one is named with its age, or as running again; two are
    // both named; of four, two are named and 4 - 2 = 2 are left as a number. Without failures,
    // running jobs come before the last finished one. A job on its first run beside one that
    // succeeded still reads as normal.
    const std::vector<Case> cases = {
        {{}, "No scheduled jobs are registered on this build", ""},
        {{job("Vacuum", std::nullopt), job("Trash", std::nullopt)},
         "No maintenance has run yet",
         "2 jobs · the first runs start shortly after VLX opens"},
        {{job("Vacuum", true, hourAgo)}, "All maintenance ran normally", "1 job · the last one finished 1 hour ago"},
        {{job("Vacuum", false, hourAgo)}, "1 job needs attention", "Vacuum failed 1 hour ago"},
        {{job("Vacuum", false, hourAgo, true)}, "1 job needs attention", "Vacuum is running again"},
        {{job("Vacuum", false, hourAgo, true), job("Trash", false, hourAgo)},
         "2 jobs need attention",
         "Vacuum and Trash failed"},
        {{job("A", false, 1), job("B", false, 1), job("C", true, 1), job("D", false, 1), job("E", false, 1)},
         "4 jobs need attention",
         "A, B and 2 more failed"},
        {{job("Vacuum", true, hourAgo, true)}, "All maintenance ran normally", "Vacuum is running now"},
        {{job("A", std::nullopt, 0, true), job("B", true, hourAgo, true)},
         "All maintenance ran normally",
         "2 jobs are running now"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(maintenanceHeadline(c.jobs), QString::fromUtf8(c.headline)) << c.line;
        EXPECT_EQ(maintenanceSummaryLine(c.jobs, now), QString::fromUtf8(c.line));
    }
}

TEST(MaintenanceSummary, LatestFinishedJobPrefersTheEarlierOnATie) {
    // B and C both finished at 90, and B wins because it stands first in the list, although it
    // failed. D never ran, so it is passed over, and a list with only D gives no job.
    const MaintenanceJobs jobs = {job("A", true, 50), job("B", false, 90), job("C", true, 90), job("D", std::nullopt)};
    ASSERT_TRUE(latestFinishedJob(jobs).has_value());
    EXPECT_EQ(latestFinishedJob(jobs)->label, QStringLiteral("B"));
    EXPECT_FALSE(latestFinishedJob({job("D", std::nullopt)}).has_value());
}

}  // namespace
}  // namespace vlx
