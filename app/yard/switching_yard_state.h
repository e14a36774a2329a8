#pragma once

#include "app/core/clock.h"
#include "app/core/small_helpers.h"
#include "app/db/tables/media_items.h"
#include "app/yard/enrichment/remembered_tv_matches.h"
#include "app/yard/enrichment_progress.h"
#include "app/yard/yard_list_view.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace vlx {

// Where a rename run is: the file it works on among how many, and its message.
struct RenameProgress {
    int current = 0;
    int total = 0;
    std::optional<QString> fileName;
    QString message;
    bool operator==(const RenameProgress&) const = default;
};

// The Switching Yard's process-wide state: the items, the list's filter and
// selection, what is being added, the busy, enrichment and rename flags, the
// rename run's progress and the look-up progress. Nothing of it is stored.
// Safe from any thread (intake, look-ups and rename runs work on workers);
// the signals reach UI listeners queued.
class SwitchingYardState : public QObject {
    Q_OBJECT
public:
    explicit SwitchingYardState(const Clock& clock = SystemClock::instance(), QObject* parent = nullptr);

    // The Yard's items ("Sidecar" rows are not items) as last read.
    std::vector<MediaItem> allItems() const;
    void setAllItems(std::vector<MediaItem> items);
    // How many items wait for a look-up, as last read.
    int pendingCount() const;
    void setPendingCount(int count);
    // When the current look-up pass began: set once items wait, cleared when
    // none does, and started again by each look-up run that ends.
    std::optional<QDateTime> lookupPassStartedAt() const;

    YardListFilter listFilter() const;
    void setListFilter(const YardListFilter& filter);
    // Every type and status, no search; the sort stays.
    void resetListFilter();
    // The items the list shows, filtered and in order.
    std::vector<MediaItem> shownItems() const;

    QSet<qint64> selectedIds() const;
    void setSelectedIds(const QSet<qint64>& ids);
    // The selected ids the list shows: actions on the selection never reach a
    // hidden item.
    QSet<qint64> visibleSelection() const;

    // The folders an intake is adding, each with its count of new items once
    // its walk ended.
    QStringList addingFolders() const;
    QHash<QString, std::optional<int>> folderAddedCounts() const;
    void beginAddingFolders(const QStringList& paths);
    void setFolderAddedCount(const QString& path, int count);
    void endAddingFolders(const QStringList& paths);
    // Paths a send from another screen is adding (0 when none).
    int incomingCount() const;
    void setIncomingCount(int count);
    // The number of items a send from another screen started with, for the
    // position of the file being looked up.
    int batchTotal() const;
    void setBatchTotal(int total);
    // Titles looked up ahead of a send: (done, total), or nothing.
    std::optional<std::pair<int, int>> prefetchProgress() const;
    void setPrefetchProgress(std::optional<std::pair<int, int>> progress);

    // An intake or a new look-up of chosen items runs.
    bool isBusy() const;
    void setBusy(bool busy);

    // One enrichment run at a time: true for the caller that may start it.
    bool tryBeginEnrichment();
    void endEnrichment();
    bool isEnriching() const;

    // One rename run at a time: the flag is taken at the run's entry, before
    // anything else happens, so a second run can never slip in.
    bool tryBeginRename();
    void endRename();
    bool isRenaming() const;
    RenameProgress renameProgress() const;
    void setRenameProgress(const RenameProgress& progress);
    std::optional<QString> renameNotice() const;
    void setRenameNotice(const std::optional<QString>& notice);
    QStringList lastUnrecordedRenames() const;
    void setLastUnrecordedRenames(const QStringList& fileNames);

    // Watch-folder arrivals to rename once named.
    void addAutoRenameIds(const QList<qint64>& ids);
    // Hands over and empties the ids; one added later waits for the next call.
    QList<qint64> drainAutoRenameIds();

    EnrichmentProgress& enrichmentProgress() { return progress_; }
    RememberedTvMatches& rememberedTvMatches() { return rememberedTvMatches_; }

Q_SIGNALS:
    void itemsChanged();
    void filterChanged();
    void selectionChanged();
    void addingChanged();
    void busyChanged(bool busy);
    void enrichingChanged(bool on);
    void renamingChanged(bool on);
    void renameProgressChanged();

private:
    // Guards every field below; held only to copy or change values, never
    // while a signal is sent.
    mutable std::mutex mutex_;
    std::vector<MediaItem> items_;
    int pendingCount_ = 0;
    PendingSinceClock lookupPass_;
    YardListFilter filter_;
    QSet<qint64> selected_;
    QStringList addingFolders_;
    QHash<QString, std::optional<int>> folderCounts_;
    int incomingCount_ = 0;
    int batchTotal_ = 0;
    std::optional<std::pair<int, int>> prefetch_;
    bool busy_ = false;
    bool enriching_ = false;
    bool renaming_ = false;
    RenameProgress renameProgress_;
    std::optional<QString> renameNotice_;
    QStringList unrecordedRenames_;
    QList<qint64> autoRenameIds_;

    EnrichmentProgress progress_;
    RememberedTvMatches rememberedTvMatches_;
};

}  // namespace vlx
