/*
 * Holds the state that the Yard's workers and screens share, with every field read and changed
 * under one mutex. Getters hand out copies, so callers never hold a reference into data another
 * thread may change. Most setters go through storeUnder and emit only when the value differs.
 * Signals are emitted after the lock is released, because a directly connected slot may call a
 * getter, which locks the same non-recursive mutex.
 */
#include "app/yard/switching_yard_state.h"

namespace vlx {

namespace {

// The returned copy is made before the guard unlocks, so it cannot mix an old and a new value.
template <class T>
T copyUnder(std::mutex& mutex, const T& field) {
    std::lock_guard lock(mutex);
    return field;
}

// Whether the value changed, so that watchers hear only of real changes.
template <class T>
bool storeUnder(std::mutex& mutex, T& field, const T& value) {
    std::lock_guard lock(mutex);
    if (field == value) return false;
    field = value;
    return true;
}

}  // namespace

SwitchingYardState::SwitchingYardState(const Clock& clock, QObject* parent) : QObject(parent), lookupPass_(clock) {}

std::vector<MediaItem> SwitchingYardState::allItems() const {
    return copyUnder(mutex_, items_);
}

// Emits on every call, without comparing the old and new lists.
void SwitchingYardState::setAllItems(std::vector<MediaItem> items) {
    {
        std::lock_guard lock(mutex_);
        items_ = std::move(items);
    }
    Q_EMIT itemsChanged();
}

int SwitchingYardState::pendingCount() const {
    return copyUnder(mutex_, pendingCount_);
}

void SwitchingYardState::setPendingCount(int count) {
    {
        // The pass is told of every count, even an unchanged one, and before the signal, so a
        // watcher that then asks for lookupPassStartedAt sees the updated pass.
        std::lock_guard lock(mutex_);
        lookupPass_.update(count);
    }
    if (storeUnder(mutex_, pendingCount_, count)) Q_EMIT itemsChanged();
}

std::optional<QDateTime> SwitchingYardState::lookupPassStartedAt() const {
    std::lock_guard lock(mutex_);
    return lookupPass_.since();
}

YardListFilter SwitchingYardState::listFilter() const {
    return copyUnder(mutex_, filter_);
}

void SwitchingYardState::setListFilter(const YardListFilter& filter) {
    if (storeUnder(mutex_, filter_, filter)) Q_EMIT filterChanged();
}

void SwitchingYardState::resetListFilter() {
    {
        std::lock_guard lock(mutex_);
        // The new filter is worked out from the current one under a single lock, so a concurrent
        // setListFilter cannot slip in between and be overwritten.
        filter_ = resetYardListFilter(filter_);
    }
    Q_EMIT filterChanged();
}

std::vector<MediaItem> SwitchingYardState::shownItems() const {
    std::lock_guard lock(mutex_);
    return yardShownItems(items_, filter_);
}

QSet<qint64> SwitchingYardState::selectedIds() const {
    return copyUnder(mutex_, selected_);
}

void SwitchingYardState::setSelectedIds(const QSet<qint64>& ids) {
    if (storeUnder(mutex_, selected_, ids)) Q_EMIT selectionChanged();
}

QSet<qint64> SwitchingYardState::visibleSelection() const {
    std::lock_guard lock(mutex_);
    // Calls yardShownItems directly, as shownItems() would lock mutex_ a second time. Items,
    // filter and selection thus come from the same moment. The vlx:: prefix is needed because the
    // method's own name hides the free function.
    return vlx::visibleSelection(selected_, yardShownItems(items_, filter_));
}

QStringList SwitchingYardState::addingFolders() const {
    return copyUnder(mutex_, addingFolders_);
}

QHash<QString, std::optional<int>> SwitchingYardState::folderAddedCounts() const {
    return copyUnder(mutex_, folderCounts_);
}

void SwitchingYardState::beginAddingFolders(const QStringList& paths) {
    {
        std::lock_guard lock(mutex_);
        for (const QString& path : paths) {
            // A folder already in the list keeps its place, but its count goes back to nullopt,
            // meaning not known yet. Beginning A, B, A lists A and B once each.
            if (!addingFolders_.contains(path)) addingFolders_.append(path);
            folderCounts_.insert(path, std::nullopt);
        }
    }
    Q_EMIT addingChanged();
}

void SwitchingYardState::setFolderAddedCount(const QString& path, int count) {
    {
        std::lock_guard lock(mutex_);
        // A count that arrives after endAddingFolders is dropped; inserting it would leave an
        // entry for a folder no longer listed. A folder whose count is still nullopt passes, since
        // contains looks at the key only.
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
    return copyUnder(mutex_, incomingCount_);
}

void SwitchingYardState::setIncomingCount(int count) {
    // The incoming count, batch total and prefetch progress share addingChanged with the folders,
    // so a watcher of that signal has to read again whatever it shows.
    if (storeUnder(mutex_, incomingCount_, count)) Q_EMIT addingChanged();
}

int SwitchingYardState::batchTotal() const {
    return copyUnder(mutex_, batchTotal_);
}

void SwitchingYardState::setBatchTotal(int total) {
    if (storeUnder(mutex_, batchTotal_, total)) Q_EMIT addingChanged();
}

std::optional<std::pair<int, int>> SwitchingYardState::prefetchProgress() const {
    return copyUnder(mutex_, prefetch_);
}

void SwitchingYardState::setPrefetchProgress(std::optional<std::pair<int, int>> progress) {
    if (storeUnder(mutex_, prefetch_, progress)) Q_EMIT addingChanged();
}

bool SwitchingYardState::isBusy() const {
    return copyUnder(mutex_, busy_);
}

void SwitchingYardState::setBusy(bool busy) {
    if (storeUnder(mutex_, busy_, busy)) Q_EMIT busyChanged(busy);
}

// Only the caller that gets true may call endEnrichment; a caller that got false would clear the
// flag of the run in progress.
bool SwitchingYardState::tryBeginEnrichment() {
    // Test and set in one step under the lock: of callers racing here, one wins.
    if (!storeUnder(mutex_, enriching_, true)) return false;
    Q_EMIT enrichingChanged(true);
    return true;
}

void SwitchingYardState::endEnrichment() {
    {
        std::lock_guard lock(mutex_);
        // Restarted before the flag is cleared: once it is, another run can begin, and a later
        // restart would fall into that run's pass.
        lookupPass_.restart();
    }
    if (storeUnder(mutex_, enriching_, false)) Q_EMIT enrichingChanged(false);
}

bool SwitchingYardState::isEnriching() const {
    return copyUnder(mutex_, enriching_);
}

bool SwitchingYardState::tryBeginRename() {
    // Test and set in one step under the lock: of callers racing here, one wins.
    if (!storeUnder(mutex_, renaming_, true)) return false;
    Q_EMIT renamingChanged(true);
    return true;
}

void SwitchingYardState::endRename() {
    if (storeUnder(mutex_, renaming_, false)) Q_EMIT renamingChanged(false);
}

bool SwitchingYardState::isRenaming() const {
    return copyUnder(mutex_, renaming_);
}

RenameProgress SwitchingYardState::renameProgress() const {
    return copyUnder(mutex_, renameProgress_);
}

void SwitchingYardState::setRenameProgress(const RenameProgress& progress) {
    if (storeUnder(mutex_, renameProgress_, progress)) Q_EMIT renameProgressChanged();
}

std::optional<QString> SwitchingYardState::renameNotice() const {
    return copyUnder(mutex_, renameNotice_);
}

void SwitchingYardState::setRenameNotice(const std::optional<QString>& notice) {
    // Shares renameProgressChanged with the progress and the unrecorded renames, so the signal
    // does not tell which of the three changed.
    if (storeUnder(mutex_, renameNotice_, notice)) Q_EMIT renameProgressChanged();
}

QStringList SwitchingYardState::lastUnrecordedRenames() const {
    return copyUnder(mutex_, unrecordedRenames_);
}

void SwitchingYardState::setLastUnrecordedRenames(const QStringList& fileNames) {
    if (storeUnder(mutex_, unrecordedRenames_, fileNames)) Q_EMIT renameProgressChanged();
}

void SwitchingYardState::addAutoRenameIds(const QList<qint64>& ids) {
    std::lock_guard lock(mutex_);
    for (qint64 id : ids) {
        // Keeps the order of arrival and drops repeats: adding 7, 9, 9 to a queue of 4, 7 gives 4,
        // 7, 9. No signal is emitted.
        if (!autoRenameIds_.contains(id)) autoRenameIds_.append(id);
    }
}

QList<qint64> SwitchingYardState::drainAutoRenameIds() {
    std::lock_guard lock(mutex_);
    // Takes the queue and empties it in one step under the lock, so an id added at the same time
    // lands either in this batch or in the next. A drained id can be queued again.
    return std::exchange(autoRenameIds_, {});
}

}  // namespace vlx
