#pragma once

#include "app/catalog/scan/track_inventory.h"
#include "app/media/transcode/surgery/track_keep_rules.h"
#include "app/media/transcode/surgery/track_surgery_plan.h"
#include "app/trash/originals/original_handling.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vlx {

// One library file with a stored track inventory, as the Tracks tab lists it.
struct TrackSurgeryCandidate {
    QString path;
    QString fileName;  // as stored in the row
    qint64 sizeBytes = 0;  // 0 when unknown
    std::optional<qint64> bitrateKbps;
    TrackInventory inventory;
    std::optional<TrackSurgeryPlan> plan;  // none until the plans are made
};

// What the user chose on the Tracks tab, with the values a first visit shows.
struct TracksTabRules {
    QStringList audioLanguages{QStringLiteral("eng")};
    QStringList subtitleLanguages{QStringLiteral("eng")};
    bool keepForced = true;
    bool dropCommentary = true;
    bool keepUntagged = true;  // both untagged audio and untagged subtitles
    DefaultSubtitlePolicy defaultSubtitle = DefaultSubtitlePolicy::forcedOnly;
};

TrackKeepRules keepRulesOf(const TracksTabRules& rules);
// Gives every candidate its plan under the rules.
void makeTrackPlans(std::vector<TrackSurgeryCandidate>& rows, const TracksTabRules& rules);

// "Zuzad Odedore · keep English/French audio, English subs"; "no" for an empty list.
QString trackSurgeryLabel(const TracksTabRules& rules);

// The display name: the base name of the path, or the stored name when it
// is the same name in another letter case.
QString candidateDisplayName(const TrackSurgeryCandidate& row);

// The bytes the row's plan frees: none without a plan or when a dropped
// track's weight cannot be known; 0 when it drops nothing.
std::optional<qint64> estimatedSavingBytes(const TrackSurgeryCandidate& row);
// "frees about 640 MB", "frees under 1 MB", "space freed not known".
QString surgerySavingText(std::optional<qint64> bytes);

enum class TracksRowKind { noPlan, refused, nothingToChange, flagOnly, runnable };
TracksRowKind tracksRowKindOf(const TrackSurgeryCandidate& row);
// The line after the display name; empty for a row without a plan.
QString tracksRowStatusLine(const TrackSurgeryCandidate& row);
// Runnable rows, and flag-only ones while they are shown.
bool isSelectableRow(const TrackSurgeryCandidate& row, bool showFlagOnly);
// How many tracks the row's plan drops; 0 without a plan.
int droppedTrackCount(const TrackSurgeryCandidate& row);

// The rows of the kinds the list's switches and buttons name, and how many
// runnable ones are selected.
struct TracksRowCounts {
    int flagOnly = 0;
    int nothingToChange = 0;
    int runnable = 0;
    int runnableSelected = 0;
};
TracksRowCounts countTrackRows(const std::vector<TrackSurgeryCandidate>& rows, const QSet<QString>& selection);
// "Select all that change": every runnable row, or none once all of them are selected.
QSet<QString> toggledRunnableSelection(const std::vector<TrackSurgeryCandidate>& rows, const QSet<QString>& selection);
// The selection without the rows that cannot be selected (see isSelectableRow).
QSet<QString> selectableOnly(const std::vector<TrackSurgeryCandidate>& rows, const QSet<QString>& selection,
                             bool showFlagOnly);

enum class TracksSort { spaceFreed, tracksDropped, name };

struct TracksView {
    QString filter;
    TracksSort sort = TracksSort::spaceFreed;
    bool showNothingToChange = false;
    bool showFlagOnly = false;
};

// The indexes of the rows the list shows, in the order it shows them.
std::vector<int> shownTrackRows(const std::vector<TrackSurgeryCandidate>& rows, const TracksView& view);

// The line above the list: counts, the space the runnable rows free and,
// with a selection, what the selected rows free.
QString tracksSummaryLine(const std::vector<TrackSurgeryCandidate>& rows, const QSet<QString>& selection);
// The warning shown when the selection frees under 1 % of its size; none otherwise.
std::optional<QString> lowSavingNote(const std::vector<TrackSurgeryCandidate>& rows, const QSet<QString>& selection);

// The languages a picker offers: the tracks of its kind ("audio" or
// "subtitle") counted per language over every row (untagged ones not
// counted), the languages of its list and "eng" added with 0, most used
// first, ties by English name; those already in the list left out.
QStringList offeredTrackLanguages(const std::vector<TrackSurgeryCandidate>& rows, const QString& kind,
                                  const QStringList& kept);

// "A1 EAC3 5.1 · English · Director's commentary · default": the track's
// kind letter and its ordinal among the tracks of its kind (from 1), its
// codec, channels, language, title and flags.
QString trackLabel(const MediaTrack& track, int ordinal);

// The question asked before queueing remuxes that delete their originals,
// and the sentence the notice "Nothing was queued" adds when the answer was wrong.
QString trackSurgeryDeletionLeadText();
QString trackSurgeryDeletionRefusedText();

// The notice after queueing: "Queued 2 files for Zuzad Odedore" and, when
// any could not be queued, "Could not queue: a.mkv, b.mkv.".
QString tracksQueuedTitle(int queued);
std::optional<QString> tracksQueuedBody(const QStringList& failedNames);

// The originals choice of a remux: kept in the Originals folder, or deleted
// after the new copy is checked; folders are kept either way.
OriginalHandlingChoice trackSurgeryOriginals(bool deleteOriginal);

}  // namespace vlx
