#pragma once

#include "app/browse/fix_match/fix_match_types.h"
#include "app/core/json_fields.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_media_items.h"
#include "app/db/tables/library_movies.h"
#include "app/identify/metadata/manual_search.h"
#include "app/identify/metadata/manual_search_kind.h"
#include "app/identify/metadata/match_candidate.h"

#include "app/base/result.h"

#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <vector>

namespace vlx {

// The rules and texts of the Fix match dialog, without any widget.

// What one Fix match dialog corrects; fixed while the dialog is open.
struct FixMatchInputs {
    FixMatchKind kind = FixMatchKind::show;
    std::optional<QString> showName;           // show: the name the group is listed under
    std::vector<LibraryEpisode> showEpisodes;  // show: its episode rows (the fix acts on their ids)
    std::optional<LibraryMovie> movieRow;      // movie
    std::optional<LibraryEpisode> episodeRow;  // episode
    std::vector<LibraryMediaItem> homeItems;   // homeVideo
    bool startOnNotAShow = false;              // open on "Not a show" / "Not a movie"
    std::optional<QString> initialQuery;       // search text to start with
    // The place of this target in a run of two or more ("2 of 5"); both or neither.
    std::optional<int> position;
    std::optional<int> total;

    bool inRun() const { return position.has_value() && total.has_value(); }
};

// The dialog's inputs for one request of a run.
FixMatchInputs fixMatchInputsOf(const FixMatchRequest& request, std::optional<int> position = std::nullopt,
                                std::optional<int> total = std::nullopt);

// The name the dialog is about: the show, the film's title (else its file
// name without extension), the first home item's title (else its file name).
QString subjectName(const FixMatchInputs& inputs);
QString fixDialogTitle(const FixMatchInputs& inputs);
// The text the search starts with: the initial query, else the subject name.
QString initialSearchText(const FixMatchInputs& inputs);
ManualSearchKind searchKindOf(const FixMatchInputs& inputs, bool homeVideosAsTv);

// One line of the "What VLX has" panel.
struct PanelRow {
    QString label;
    QString value;
    bool operator==(const PanelRow&) const = default;
};
std::vector<PanelRow> whatVlxHasRows(const FixMatchInputs& inputs, bool homeVideosAsTv);

// "TVDB 12 · TMDB 34"; a missing or 0 id is left out; "none" without either.
QString matchIdText(std::optional<qint64> tvdbId, std::optional<qint64> tmdbId);
// The folder of a file, shortened to its last two parts when it is deeper.
QString shortFolder(const QString& path);

// The answers of the "Not a show" side.
enum class NotAShowOption { otherShow, switchingYard, movie, homeVideos };
struct NotAShowEntry {
    NotAShowOption option = NotAShowOption::otherShow;
    QString title;
    QString description;
    bool enabled = true;
};
// The answers offered for the target, in order (a film has two).
std::vector<NotAShowEntry> notAShowEntries(const FixMatchInputs& inputs);
// How many files the answers act on: 1 for a film, else the group's episodes.
int notAShowFileCount(const FixMatchInputs& inputs);
QString notAShowButtonLabel(const FixMatchInputs& inputs, NotAShowOption option);
// Why the button cannot be pressed; none when it can.
std::optional<QString> notAShowBlockedNote(const FixMatchInputs& inputs, NotAShowOption option,
                                           const std::optional<QString>& otherShowName);

// The names the "another show" picker offers: the library's shows but the
// group's own, sorted as plain texts.
QStringList otherShowNames(const std::map<QString, LibraryEpisode>& showsByName, const QString& ownName);

// What the result list shows after a search: the service's candidates, or,
// when no service is configured and the text gave a TheTVDB id, that id
// alone under the subject's own name and year (nobody could check it).
struct FixSearchResults {
    std::vector<MatchCandidate> candidates;
    bool unchecked = false;  // the one candidate is an id that was not looked up

    bool operator==(const FixSearchResults&) const = default;
};
FixSearchResults fixSearchResultsOf(const FixMatchInputs& inputs, const ManualSearchAnswer& answer);
// Under the message of a search that had no service to ask: what the dialog
// still does for this kind of target.
QString withoutServiceHint(const FixMatchInputs& inputs);

// The pick of a search candidate; fails with the sentence the dialog shows.
Result<MatchChoice> matchChoiceOf(const MatchCandidate& candidate);
// First line of a candidate row: the name and " (year)" when it has one.
QString candidateHeading(const MatchCandidate& candidate);
// Second line: the overview, else "TheTVDB"; for an unchecked id, that it
// was not looked up.
QString candidateSubline(const MatchCandidate& candidate, bool unchecked = false);

// The messages of the fixes.
QString showMatchMessage(const QString& name, int episodes, const QStringList& dropped);
QString filmMatchMessage(const QString& name, const QStringList& dropped);
QString homeVideosMessage(const QString& name, int files, bool asTv);
QString episodeChoiceMessage(int season, int episode, const std::optional<QString>& otherShow,
                             const QStringList& dropped);

// The summary sentence of a run of fixes: "Fixed 3, marked 1 as correct,
// skipped 2. Stopped with 4 still to go. 1 was no longer in the library."
QString fixRunSummary(int confirmed, int fixed, int gone, int skipped, int stillToGo);

}  // namespace vlx
