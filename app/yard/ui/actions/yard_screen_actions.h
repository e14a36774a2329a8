#pragma once

#include "app/catalog/scan/media_probe.h"
#include "app/core/guarded_continuation.h"
#include "app/core/process_runner.h"
#include "app/db/tables/media_items.h"
#include "app/ui_kit/offered_action.h"
#include "app/yard/actions/yard_item_actions.h"
#include "app/yard/actions/yard_rename_plan.h"
#include "app/yard/ui/yard_screen_services.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QThreadPool>

#include <functional>
#include <optional>

class QWidget;

namespace vlx {

enum class NoticeSeverity;

// The operations behind the Yard screen's buttons, keys and menus. Dialogs and
// notices open over `dialogParent`; what comes back from a worker after the
// screen was closed shows nothing. The rules live in app/yard/actions/.
class YardScreenActions : public QObject {
    Q_OBJECT
public:
    YardScreenActions(const YardScreenServices& services, QWidget* dialogParent);

    void selectAllShown();
    void clearYardSelection();
    void approveSelected();
    // The shown items only; says how many.
    void approveAll();
    void confirmRemoveSelected();
    // The details pane's "Remove from Switching Yard": the one item it shows,
    // which is the whole selection, asked about in its own words.
    void confirmRemoveShownItem();
    void confirmClearList();
    // Approves the shown selection, then renames it.
    void renameSelected();
    // "Custom rename": the shown selection's names built from a recipe, taken
    // as the user's and renamed at once; an item whose rename did not happen
    // gets its earlier name and state back.
    void customRenameSelected();
    // Confirmation with the final names, progress, result. No ids: the
    // renamable items the list shows ("Rename files", Enter); otherwise the
    // renamable items among `ids` (a selection).
    void runYardRename(const QList<qint64>& ids);
    void addDroppedPaths(const QStringList& paths);
    // The file picker; `pickFolderToAdd` the folder picker.
    void pickFilesToAdd();
    void pickFolderToAdd();
    // "Preview" plays the item in the player; "Compare…" and its menu entries
    // open the comparison. Each is offered disabled without its service.
    OfferedAction previewOffer() const { return OfferedAction::backedBy(services_.openPlayer); }
    OfferedAction compareOffer() const { return OfferedAction::backedBy(services_.compareFiles); }
    void previewYardItem(qint64 id);
    // "Compare with existing file": the item beside the file that has its name.
    void compareWithClash(qint64 id);
    // "Select file to compare", then the two files compared with the offer to
    // delete either; a delete is confirmed and checked against the app lock.
    void showRelatedFiles(qint64 id);
    // The details pane's "Version conflict" comparison of the item's file
    // with the file at its destination, probed on this screen's pool.
    QWidget* makeVersionConflictPanel(const MediaItem& item, QWidget* parent);

public Q_SLOTS:
    // Sends the shown selection back to be looked up afresh ("Rescan selected").
    void reprocessSelected();
    // "Pick episode…": the episodes of the item's show to choose from, the
    // choice kept with `setItemEpisode`; without a TheTVDB show there is
    // nothing to list, and the user is told so.
    void pickEpisodeForItem(qint64 id);
    // Keeps the episode the user picked for an item and has it named again.
    void setItemEpisode(qint64 id, const PickedEpisode& picked);
    // Shows the item's file in the file manager ("Open containing folder").
    void revealItemFolder(qint64 id);

private:
    void removeSelectionIfConfirmed(const QString& question);
    bool screenShown() const;
    void showError(const QString& title, const QString& message);
    void approve(const QList<qint64>& ids, std::function<void(int approved)> then);
    void notify(NoticeSeverity severity, const QString& title, const QString& text);
    void confirmAndRename(const QList<qint64>& ids, bool selection, int noActionCount);
    void renameConfirmed(const std::vector<PlannedRename>& confirmed, bool removeNoAction);
    void startRename(const QList<qint64>& ids);
    void renameWithCustomNames(const QMap<qint64, QString>& names);
    void reportRun(const QList<qint64>& ids);
    std::optional<MediaItem> itemById(qint64 id) const;
    void compareAndDeleteOne(const MediaItem& first, const MediaItem& second);
    void confirmYardFileDelete(const MediaItem& picked);
    void deleteYardFile(const MediaItem& picked);

    YardScreenServices services_;
    QPointer<QWidget> dialogParent_;
    // Comparisons probe both files with ffprobe on their own pool; the pool
    // goes first, so no probe outlives the probe's runner.
    ProcessRunner processes_;
    FfprobeMediaProbe probe_{processes_};
    QThreadPool comparisons_;
    BackgroundCalls calls_;
};

}  // namespace vlx
