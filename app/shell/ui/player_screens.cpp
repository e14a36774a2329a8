/*
 * Wraps the player dialog and the ad break scan in callbacks that views can hold, and feeds a page
 * the flagged dialogue paths; the callbacks keep the providers by reference and ask for the
 * database handle when they run, so the providers must outlive them.
 */
#include "app/shell/ui/player_screens.h"

#include "app/browse/movies/file_actions.h"
#include "app/catalog/scan/buried_dialogue_files.h"
#include "app/media/ui/player/ad_break_scan_flow.h"
#include "app/media/ui/player/player_dialog.h"
#include "app/shell/app_providers.h"
#include "app/shell/ui/background_runner.h"

#include <QWidget>

namespace vlx {

std::function<void(QWidget*, const FileActionTarget&)> playerOpener(AppProviders& providers) {
    return [&providers](QWidget* view, const FileActionTarget& target) {
        // An empty display name is passed on as no name at all, not as an empty string.
        openPlayerDialog(
            view, PlayerDialogRequest{target.path,
                                      target.displayName.isEmpty() ? std::nullopt : std::optional(target.displayName),
                                      std::nullopt, true, providers.db().databaseHandle()});
    };
}

std::function<void(QWidget*, const FileActionTarget&)> adBreakScanner(AppProviders& providers) {
    return [&providers](QWidget* view, const FileActionTarget& target) {
        runAdBreakScan(view, providers.db().databaseHandle(), backgroundRunner(providers), target.path);
    };
}

std::function<void(QWidget*, const QString&, std::optional<qint64>)> yardPreviewOpener(AppProviders& providers) {
    return [&providers](QWidget* view, const QString& path, std::optional<qint64> sizeBytes) {
        // The fourth field follows from the size: no size gives true, while a size of 0 counts as
        // known and gives false.
        openPlayerDialog(view, PlayerDialogRequest{path, std::nullopt, sizeBytes, !sizeBytes.has_value(),
                                                   providers.db().databaseHandle()});
    };
}

void followBuriedDialogue(AppProviders& providers, QWidget* page, std::function<void(QSet<QString>)> apply) {
    // The page is parent and connection context at once, so the raw `files` pointer in the lambda
    // is not used after the page is gone.
    auto* files = new BuriedDialogueFiles(providers.db().databaseHandle(), page);
    QObject::connect(files, &BuriedDialogueFiles::changed, page, [files, apply] { apply(files->paths()); });
}

}  // namespace vlx
