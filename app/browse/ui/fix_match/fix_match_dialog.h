#pragma once

#include "app/browse/fix_match/fix_dialog_actions.h"
#include "app/core/guarded_continuation.h"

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
class ManualSearch;
class PosterArtLookups;
class SettingsStore;

// What the dialog uses. The database work runs on `runInBackground`; the
// file moves and the Switching Yard belong to the rename area, which the
// shell reaches the dialog through the hooks.
struct FixMatchServices {
    std::shared_ptr<LibraryDatabase> database;
    BackgroundRunner runInBackground;
    SettingsStore* settings = nullptr;          // "use_online_mode"; none counts as offline
    const Clock* clock = nullptr;               // the system clock when none
    std::shared_ptr<ManualSearch> search;       // none: searches find nothing
    std::shared_ptr<PosterArtLookups> posters;  // none: candidates show a placeholder
    // Chosen names a fix dropped: the Switching Yard lays the chosen names
    // over its proposals again. Called on the UI thread; may be empty.
    std::function<void(const QStringList& names)> namesDropped;
    // "These are episodes of another show"; empty: that answer fails with a sentence.
    MoveEpisodeToShow moveEpisodeToShow;
    // Hands files to the Switching Yard; the notice after a run offers it for
    // the files the run fixed. May be empty.
    std::function<void(QWidget* page, const QStringList& paths)> sendToSwitchingYard;
    // Shows the Switching Yard; offered after a run that queued items there.
    // May be empty.
    std::function<void()> openSwitchingYard;
    // Starts the library's identification run; called after a run of fixes
    // that changed a match, while online mode is on. May be empty.
    std::function<void()> reidentify;
};

// Opens the Fix match dialog over `parent` (window-modal) and returns at once;
// `done` gets the result once it closes: a FixResult when an action succeeded
// or the target was skipped in a run, none when the user cancelled or stopped.
// `done` is not called when `parent` goes away first.
void openFixMatchDialog(QWidget* parent, const FixMatchServices& services, FixMatchInputs inputs,
                        std::function<void(std::optional<FixResult>)> done);

// Re-reads a request before its turn: none when its target is gone. Without
// one, a film or an episode is read again by id and other requests are used
// as given.
using RefreshFixRequest = std::function<std::optional<FixMatchRequest>(const FixMatchRequest& request)>;

// Opens the dialog for each request in turn (with "n of m" when there are two
// or more), then shows one notice over `page` that sums the run up. `done`
// gets the requests that remain: skipped ones, and those not reached when the
// user stopped. Nothing more happens once `page` is gone.
void fixGroupsInTurn(QWidget* page, const FixMatchServices& services, std::vector<FixMatchRequest> requests,
                     RefreshFixRequest refresh, std::function<void(std::vector<FixMatchRequest> remaining)> done);

}  // namespace vlx
