#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

class QWidget;

namespace vlx {

enum class CompareDeleteChoice;

class BatchRenameRun;
class CascadeRenameService;
class LibraryDatabase;
class PlayerFile;
struct MatchLookups;
class ProxyHealthState;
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
    // Plays an item's file in the application's player over `view`, with the
    // size the Yard knows; none: items cannot be previewed.
    std::function<void(QWidget* view, const QString& path, std::optional<qint64> sizeBytes)> openPlayer = {};
    // "Compare files" over `view` with `a` on the left; with `offerDelete` it
    // may close wishing one side deleted, which `closed` hears. None: files
    // cannot be compared.
    std::function<void(QWidget* view, const PlayerFile& a, const PlayerFile& b, bool offerDelete,
                       std::function<void(CompareDeleteChoice)> closed)>
        compareFiles = {};
    // Makes the page's Pipelines side under `parent`; `showSmart` switches the
    // page to its Smart side. None: the side stays empty.
    std::function<QWidget*(QWidget* parent, std::function<void()> showSmart)> makePipelinesView = {};
    // Called once after the details pane's first frame, if it is still shown
    // then (the coach tips' "inspectorOpened"); none: nobody is told.
    std::function<void()> detailsFirstShown = {};
    // Open the settings at the Naming and at the Rules & profiles page over
    // `from`; none: the rename box does not offer them.
    std::function<void(QWidget* from)> openNamingSettings = {};
    std::function<void(QWidget* from)> openRulesAndProfiles = {};
    // The hosted metadata client's health, for the look-up banner; none: the
    // banner tells only look-ups that cannot run.
    ProxyHealthState* lookUpHealth = nullptr;
};

}  // namespace vlx
