#pragma once

#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_movies.h"
#include "app/identify/chosen_names/name_choices.h"
#include "app/identify/chosen_names/title_override_service.h"
#include "app/identify/ui/name_chooser/name_chooser_dialog.h"

#include <QFuture>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace vlx {

class Clock;
class LibraryDatabase;
class VlxProxy;

// What undoing one Track Record entry gave: how many entries were undone and
// the messages of those that were not.
struct NameUndoOutcome {
    int undone = 0;
    QStringList messages;
};

// What the "Name…" command of the show and film pages needs. The rename side
// (laying the chosen names over the Switching Yard proposals, undo from the
// Track Record) is reached through the hooks the shell fills.
struct NameChooserServices {
    std::shared_ptr<LibraryDatabase> database;
    const Clock* clock = nullptr;
    // Whether online mode is on now; a service left without it stays offline.
    std::function<bool()> onlineMode;
    // The other titles of an item: kind and TheTVDB id; off the UI thread.
    std::function<QFuture<NameCandidatesLoad>(const QString& kind, qint64 tvdbId)> loadCandidates;
    // After a change: the Switching Yard lays the chosen names over its proposals.
    std::function<void()> chosenNamesChanged;
    // The notice's Undo: undoes the one Track Record entry; none: Undo is
    // shown disabled with the reason.
    std::function<QFuture<NameUndoOutcome>(qint64 trackRecordEntryId)> undoEntry;
};

// The titles loader for NameChooserServices on the metadata client, run on
// Qt's global thread pool; the client outlives every chooser.
std::function<QFuture<NameCandidatesLoad>(const QString& kind, qint64 tvdbId)> nameCandidatesLoader(VlxProxy& proxy);

// Opens the chooser for the request with its doubts; after a change it calls
// chosenNamesChanged and, while `page` is shown, shows the result notice with
// Undo for 12 s. `done` gets the result, none when nothing changed.
void openNameChooser(QWidget* page, const NameChooserServices& services, const ChosenNameRequest& request,
                     const QStringList& doubts, std::function<void(std::optional<ChosenNameResult>)> done = nullptr);
// The match warnings of a show, given its series' first-aired text.
using ShowWarningsFor = std::function<QStringList(const std::optional<QString>& firstAired)>;
// From a show's page: the request of its matched series, named as the cached
// series is, with the warnings for the cached first-aired text.
void openNameChooserForShow(QWidget* page, const NameChooserServices& services, const ChosenNameRequest& request,
                            ShowWarningsFor warningsFor);
// From a film's page: only for a matched film with an id; otherwise nothing.
void openNameChooserForFilm(QWidget* page, const NameChooserServices& services, const LibraryMovie& film);

}  // namespace vlx
