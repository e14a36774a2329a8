#pragma once

#include "app/db/queries/dashboard_rows.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace vlx {

// The colour role of a next step: its icon and how urgent it reads.
enum class NextStepTone { Accent, Warning, Error, Orange, Teal };

// What a next step is about, which picks its icon.
enum class NextStepTopic { FileAnalysis, Naming, Integrity, Subtitles, ServerMatch, UnsureMatches, LargeFiles };

// One action of the Next steps card. An item with neither an action nor a
// label has no button; an action without a label reads "Fix". A label without
// its action is a step whose service this build left out: its button is shown
// unavailable with the reason.
struct NextStepItem {
    QString title;
    QString description;
    NextStepTone tone = NextStepTone::Accent;
    NextStepTopic topic = NextStepTopic::FileAnalysis;
    std::optional<QString> buttonLabel;
    std::function<void()> action;
};

// The counts of the last naming-compliance check.
struct NamingComplianceCounts {
    qint64 checkedFiles = 0;
    qint64 compliantFiles = 0;
    qint64 deviationCount = 0;
};

// Matches made automatically with low confidence: distinct shows among the
// episodes, and films.
struct UnsureMatchCounts {
    qint64 shows = 0;
    qint64 films = 0;

    bool operator==(const UnsureMatchCounts&) const = default;
};

// Rows "Matched" not by the user with a confidence below 60 (no confidence
// never counts): the distinct shows of such episodes (an episode without a
// show name is left out), and such films.
qint64 unsureMatchShows(const std::vector<DashboardEpisode>& episodes);
qint64 unsureMatchFilms(const std::vector<DashboardFilm>& films);

// What the next steps are made from.
struct NextStepFigures {
    std::optional<NextStepItem> fileAnalysis;  // offered by the file-analysis card when it has a step
    std::optional<NamingComplianceCounts> naming;
    qint64 integrityIssues = 0;
    qint64 filesWithoutSubtitles = 0;
    qint64 openMatchIssues = 0;
    UnsureMatchCounts unsure;
    qint64 largeFiles = 0;
};

// Where each step's button leads. A step whose feature is not in this build
// (its action is empty) is still listed, its button unavailable.
struct NextStepActions {
    std::function<void()> sendNamingDeviations;
    std::function<void()> openUnreadableFiles;
    std::function<void()> openSubtitleGeneration;
    std::function<void()> openMatchChecker;
    std::function<void(const QString& pageName)> goToPage;
};

// The steps that apply, most pressing first.
std::vector<NextStepItem> nextStepItems(const NextStepFigures& figures, const NextStepActions& actions);

}  // namespace vlx
