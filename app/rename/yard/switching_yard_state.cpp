#include "app/rename/yard/switching_yard_state.h"

namespace vlx {

SwitchingYardState::SwitchingYardState(QObject* parent) : QObject(parent) {}

std::vector<MediaItem> SwitchingYardState::allItems() const {
    std::lock_guard lock(mutex_);
    return items_;
}

void SwitchingYardState::setAllItems(std::vector<MediaItem> items) {
    {
        std::lock_guard lock(mutex_);
        items_ = std::move(items);
    }
    Q_EMIT itemsChanged();
}

int SwitchingYardState::pendingCount() const {
    std::lock_guard lock(mutex_);
    return pendingCount_;
}

void SwitchingYardState::setPendingCount(int count) {
    {
        std::lock_guard lock(mutex_);
        if (pendingCount_ == count) return;
        pendingCount_ = count;
    }
    Q_EMIT itemsChanged();
}

YardListFilter SwitchingYardState::listFilter() const {
    std::lock_guard lock(mutex_);
    return filter_;
}

void SwitchingYardState::setListFilter(const YardListFilter& filter) {
    {
        std::lock_guard lock(mutex_);
        filter_ = filter;
    }
    Q_EMIT filterChanged();
}

void SwitchingYardState::resetListFilter() {
    {
        std::lock_guard lock(mutex_);
        filter_ = resetYardListFilter(filter_);
    }
    Q_EMIT filterChanged();
}

std::vector<MediaItem> SwitchingYardState::shownItems() const {
    std::lock_guard lock(mutex_);
    return yardShownItems(items_, filter_);
}

QSet<qint64> SwitchingYardState::selectedIds() const {
    std::lock_guard lock(mutex_);
    return selected_;
}

void SwitchingYardState::setSelectedIds(const QSet<qint64>& ids) {
    {
        std::lock_guard lock(mutex_);
        if (selected_ == ids) return;
        selected_ = ids;
    }
    Q_EMIT selectionChanged();
}

QSet<qint64> SwitchingYardState::visibleSelection() const {
    std::lock_guard lock(mutex_);
    return vlx::visibleSelection(selected_, yardShownItems(items_, filter_));
}

QStringList SwitchingYardState::addingFolders() const {
    std::lock_guard lock(mutex_);
    return addingFolders_;
}

QHash<QString, std::optional<int>> SwitchingYardState::folderAddedCounts() const {
    std::lock_guard lock(mutex_);
    return folderCounts_;
}

void SwitchingYardState::beginAddingFolders(const QStringList& paths) {
    {
        std::lock_guard lock(mutex_);
        for (const QString& path : paths) {
            if (!addingFolders_.contains(path)) addingFolders_.append(path);
            folderCounts_.insert(path, std::nullopt);
        }
    }
    Q_EMIT addingChanged();
}

void SwitchingYardState::setFolderAddedCount(const QString& path, int count) {
    {
        std::lock_guard lock(mutex_);
        if (!folderCounts_.contains(path)) return;
        folderCounts_.insert(path, count);
    }
    Q_EMIT addingChanged();
}

void SwitchingYardState::endAddingFolders(const QStringList& paths) {
    {
        std::lock_guard lock(mutex_);
        for (const QString& path : paths) {
            addingFolders_.removeAll(path);
            folderCounts_.remove(path);
        }
    }
    Q_EMIT addingChanged();
}

int SwitchingYardState::incomingCount() const {
    std::lock_guard lock(mutex_);
    return incomingCount_;
}

void SwitchingYardState::setIncomingCount(int count) {
    {
        std::lock_guard lock(mutex_);
        incomingCount_ = count;
    }
    Q_EMIT addingChanged();
}

int SwitchingYardState::batchTotal() const {
    std::lock_guard lock(mutex_);
    return batchTotal_;
}

void SwitchingYardState::setBatchTotal(int total) {
    {
        std::lock_guard lock(mutex_);
        batchTotal_ = total;
    }
    Q_EMIT addingChanged();
}

std::optional<std::pair<int, int>> SwitchingYardState::prefetchProgress() const {
    std::lock_guard lock(mutex_);
    return prefetch_;
}

void SwitchingYardState::setPrefetchProgress(std::optional<std::pair<int, int>> progress) {
    {
        std::lock_guard lock(mutex_);
        prefetch_ = progress;
    }
    Q_EMIT addingChanged();
}

bool SwitchingYardState::isBusy() const {
    std::lock_guard lock(mutex_);
    return busy_;
}

void SwitchingYardState::setBusy(bool busy) {
    {
        std::lock_guard lock(mutex_);
        if (busy_ == busy) return;
        busy_ = busy;
    }
    Q_EMIT busyChanged(busy);
}

bool SwitchingYardState::tryBeginEnrichment() {
    {
        std::lock_guard lock(mutex_);
        if (enriching_) return false;
        enriching_ = true;
    }
    Q_EMIT enrichingChanged(true);
    return true;
}

void SwitchingYardState::endEnrichment() {
    {
        std::lock_guard lock(mutex_);
        if (!enriching_) return;
        enriching_ = false;
    }
    Q_EMIT enrichingChanged(false);
}

bool SwitchingYardState::isEnriching() const {
    std::lock_guard lock(mutex_);
    return enriching_;
}

bool SwitchingYardState::tryBeginRename() {
    {
        std::lock_guard lock(mutex_);
        if (renaming_) return false;
        renaming_ = true;
    }
    Q_EMIT renamingChanged(true);
    return true;
}

void SwitchingYardState::endRename() {
    {
        std::lock_guard lock(mutex_);
        if (!renaming_) return;
        renaming_ = false;
    }
    Q_EMIT renamingChanged(false);
}

bool SwitchingYardState::isRenaming() const {
    std::lock_guard lock(mutex_);
    return renaming_;
}

RenameProgress SwitchingYardState::renameProgress() const {
    std::lock_guard lock(mutex_);
    return renameProgress_;
}

void SwitchingYardState::setRenameProgress(const RenameProgress& progress) {
    {
        std::lock_guard lock(mutex_);
        renameProgress_ = progress;
    }
    Q_EMIT renameProgressChanged();
}

std::optional<QString> SwitchingYardState::renameNotice() const {
    std::lock_guard lock(mutex_);
    return renameNotice_;
}

void SwitchingYardState::setRenameNotice(const std::optional<QString>& notice) {
    {
        std::lock_guard lock(mutex_);
        renameNotice_ = notice;
    }
    Q_EMIT renameProgressChanged();
}

QStringList SwitchingYardState::lastUnrecordedRenames() const {
    std::lock_guard lock(mutex_);
    return unrecordedRenames_;
}

void SwitchingYardState::setLastUnrecordedRenames(const QStringList& fileNames) {
    {
        std::lock_guard lock(mutex_);
        unrecordedRenames_ = fileNames;
    }
    Q_EMIT renameProgressChanged();
}

void SwitchingYardState::addAutoRenameIds(const QList<qint64>& ids) {
    std::lock_guard lock(mutex_);
    for (qint64 id : ids) {
        if (!autoRenameIds_.contains(id)) autoRenameIds_.append(id);
    }
}

QList<qint64> SwitchingYardState::drainAutoRenameIds() {
    std::lock_guard lock(mutex_);
    return std::exchange(autoRenameIds_, {});
}

}  // namespace vlx
