#pragma once

#include "app/yard/organise/organise_items.h"

#include <QList>
#include <QString>

#include <optional>

namespace vlx {

struct OrganisePlan;
struct OrganiseRunResult;

// "1 file", "1,204 files".
QString organiseFileCountText(qsizetype count);

// What the Organise dialog needs to know about its selection.
struct OrganiseSelectionFacts {
    qsizetype itemCount = 0;
    bool hasEpisodes = false;
    bool hasNonEpisodes = false;
    bool hasFilms = false;
    bool allFilms = false;
    qsizetype filmsWithoutGenre = 0;
};
OrganiseSelectionFacts organiseSelectionFacts(const QList<OrganiseItem>& items);

// Why a layout cannot be picked for the selection, or nothing when it can.
std::optional<QString> layoutUnavailableReason(OrganiseLayout layout, const OrganiseSelectionFacts& facts);
// The note on genres and on films leaving their own folders, when the layout calls for one.
std::optional<QString> organiseGenreNote(OrganiseLayout layout, const OrganiseSelectionFacts& facts);
std::optional<QString> organiseFilmFolderNote(OrganiseLayout layout, const OrganiseSelectionFacts& facts);

// The one-line summary of a plan: what moves, what is skipped and why, what crosses drives.
QString organiseStatusLine(const OrganisePlan& plan);
// Why nothing of a plan can move.
QString nothingToMoveReason(const OrganisePlan& plan);

// The main button's text and tooltip; `plan` is null before the first plan.
QString organiseApplyText(bool checking, const OrganisePlan* plan);
QString organiseApplyTooltip(bool checking, const OrganisePlan* plan);

// The label of the "Where it already lives" destination entry.
QString whereItLivesLabel(const QStringList& candidates);
// The line under the destination row.
QString organiseDestinationNote(bool whereItLives, const QString& folder);
// A picked folder outside every library folder of the selection's kind.
QString organiseOutsideLibraryError(const QString& answer, OrganiseKind kind);

// What the notice says when a run has ended: a title, a line of what to know
// next and the files behind it; `problem` when something did not go as planned.
// A run that stopped says only that, with the error that stopped it.
struct OrganiseRunSummary {
    QString title;
    QString line;
    QString detail;
    bool problem = false;
};
OrganiseRunSummary organiseRunSummary(const OrganiseRunResult& result);
// The notice as a run starts: "Moving <n files>".
QString organiseMovingTitle(qsizetype count);

}  // namespace vlx
