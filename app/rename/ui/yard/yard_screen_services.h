#pragma once

#include <functional>
#include <memory>
#include <stop_token>

namespace vlx {

class BatchRenameRun;
class CascadeRenameService;
class LibraryDatabase;
struct MatchLookups;
class ReviewDismissalStore;
class SettingsStore;
class SwitchingYardEnrichment;
class SwitchingYardIntake;
class SwitchingYardState;
class UiScaleState;

// What the Switching Yard screen and its panes work with; the shell fills it
// from the application's services. Each reference outlives the screen.
struct YardScreenServices {
    SwitchingYardState& state;
    SwitchingYardIntake& intake;
    SwitchingYardEnrichment& enrichment;
    BatchRenameRun& rename;
    ReviewDismissalStore& dismissals;
    LibraryDatabase& database;
    SettingsStore& settings;
    UiScaleState& scale;
    // Runs blocking work (disk, database) off the UI thread; the token asks it
    // to stop when the screen goes.
    std::function<void(std::function<void(std::stop_token)>)> runInBackground;
    // The metadata reads of the Match tab (show search, seasons, episodes);
    // none reads nothing.
    std::shared_ptr<const MatchLookups> matchLookups = {};
};

}  // namespace vlx
