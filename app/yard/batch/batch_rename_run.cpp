#include "app/yard/batch/batch_rename_run.h"

#include "app/core/clock.h"
#include "app/db/library_database.h"
#include "app/naming/chosen_names.h"
#include "app/platform/file_ops/rename_no_replace.h"
#include "app/yard/batch/batch_rename_item.h"
#include "app/yard/batch/chunk_records.h"
#include "app/yard/batch/rename_target.h"
#include "app/yard/batch/renamed_file_follow_up.h"
#include "app/yard/media_item_status.h"
#include "app/yard/switching_yard_state.h"
#include "app/yard/yard_selections.h"

#include <QDebug>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <exception>
#include <map>
#include <stdexcept>

namespace vlx {

namespace {

QString namesUnreadableNotice() {
    return QStringLiteral(
        "VLX could not read the names you chose for shows and films, so nothing was renamed: it would have used the "
        "service's names instead. Try again; if it keeps happening, restart VLX.");
}

// The positions (0-based) of the items whose stored proposals want one target.
std::vector<bool> batchClashes(const std::vector<MediaItem>& items, const OrganiseLayoutChoice& layouts) {
    std::map<QString, std::vector<std::size_t>> wanted;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (const std::optional<QString> target = renameTargetPath(items[i], layouts)) wanted[*target].push_back(i);
    }
    std::vector<bool> clashes(items.size(), false);
    for (const auto& [target, positions] : wanted) {
        if (positions.size() < 2) continue;
        for (std::size_t position : positions) clashes[position] = true;
    }
    return clashes;
}

// Every clash is marked before any file is touched, in one transaction: a run
// cut off between two marks would let the next run rename one of the pair.
void markClashesTogether(LibraryDatabase& database, std::vector<MediaItem>& items, const std::vector<bool>& clashes) {
    if (std::find(clashes.begin(), clashes.end(), true) == clashes.end()) return;
    auto marked = database.run([&](DbSession& session) {
        return session.transaction([&]() -> DbResult<void> {
            for (std::size_t i = 0; i < items.size(); ++i) {
                if (!clashes[i]) continue;
                items[i].status = YardStatus::Conflict;
                items[i].errorLog = QString::fromLatin1(kBatchClashExplanation);
                if (auto saved = saveMediaItem(session, items[i]); !saved) return tl::make_unexpected(saved.error());
            }
            return {};
        });
    });
    if (!marked) throw std::runtime_error(marked.error().message.toStdString());
}

std::vector<MediaItem> readyItemsInOrder(LibraryDatabase& database, const QList<qint64>& ids) {
    auto rows = database.run([&ids](DbSession& session) { return readyYardItemsAmong(session, ids); });
    if (!rows) throw std::runtime_error(rows.error().message.toStdString());
    // Positions looked up once: a batch of thousands sorted by searching the
    // id list at every comparison took seconds before the first rename. The
    // positions are sorted, and each item then moved once into its place: a
    // sort of the items themselves moved each a dozen times.
    QHash<qint64, qsizetype> position;
    position.reserve(ids.size());
    for (qsizetype i = ids.size() - 1; i >= 0; --i) position.insert(ids[i], i);
    std::vector<std::pair<qsizetype, std::size_t>> order;
    order.reserve(rows->size());
    for (std::size_t i = 0; i < rows->size(); ++i) order.emplace_back(position.value((*rows)[i].id, -1), i);
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<MediaItem> items;
    items.reserve(order.size());
    for (const auto& [at, row] : order) items.push_back(std::move((*rows)[row]));
    return items;
}

QString firstLine(const std::optional<QString>& text) {
    if (!text || text->isEmpty()) return QStringLiteral("unknown");
    return text->section(u'\n', 0, 0);
}

// Tells the user's notifications how the run went; not waited for.
void notifyOfRun(const std::vector<MediaItem>& items, int renamed) {
    const int total = static_cast<int>(items.size());
    const auto failedItem = [](const MediaItem& item) { return item.status == YardStatus::Error; };
    const int failed = static_cast<int>(std::count_if(items.begin(), items.end(), failedItem));
    if (renamed > 0) raiseRenameRunNotice({QStringLiteral("renameBatchComplete"), renamed, failed, total, {}});
    if (failed > 0) {
        const auto first = std::find_if(items.begin(), items.end(), failedItem);
        raiseRenameRunNotice({QStringLiteral("renameError"), renamed, failed, total, firstLine(first->errorLog)});
    }
}

}  // namespace

BatchRenameRun::BatchRenameRun(LibraryDatabase& database, SwitchingYardState& state, ReviewDismissalStore* dismissals,
                               RenameRunHooks hooks, QObject* parent)
    : QObject(parent), database_(database), state_(state), dismissals_(dismissals), hooks_(std::move(hooks)) {
    pool_.setMaxThreadCount(1);
    pool_.setObjectName(QStringLiteral("vlx-rename-run"));
}

BatchRenameRun::~BatchRenameRun() {
    pool_.waitForDone();
}

QList<SidecarRenameOutcome> BatchRenameRun::lastSidecarIssues() const {
    std::lock_guard lock(mutex_);
    return sidecarIssues_;
}

QFuture<int> BatchRenameRun::renameReady(const QList<qint64>& ids) {
    quint64 ticket = 0;
    {
        // The flag is taken here, as the call arrives, so no caller can see
        // the Yard idle between two runs in line.
        std::lock_guard lock(mutex_);
        if (inLine_++ == 0) holdsFlag_ = state_.tryBeginRename();
        ticket = nextTicket_++;
    }
    return QtConcurrent::run(&pool_, [this, ids, ticket] { return runOnce(ids, ticket); });
}

void BatchRenameRun::requestStop() {
    std::lock_guard lock(mutex_);
    if (inLine_ == 0) return;
    stopBelow_.store(nextTicket_);
}

bool BatchRenameRun::stopAsked(quint64 ticket) const {
    return ticket < stopBelow_.load();
}

void BatchRenameRun::finishRun() {
    state_.setRenameProgress({});
    std::lock_guard lock(mutex_);
    if (--inLine_ == 0 && holdsFlag_) state_.endRename();
}

int BatchRenameRun::runOnce(const QList<qint64>& ids, quint64 ticket) {
    if (stopAsked(ticket)) {
        finishRun();
        return 0;
    }
    try {
        const int renamed = renameItems(ids, ticket);
        finishRun();
        return renamed;
    } catch (...) {
        finishRun();
        throw;
    }
}

void BatchRenameRun::afterRun(const RenameRunContext& run, int renamed) {
    {
        std::lock_guard lock(mutex_);
        sidecarIssues_ = run.sidecarIssues;
    }
    state_.setLastUnrecordedRenames(run.unrecorded);
    if (renamed == 0) return;
    if (hooks_.dropComplianceEntries) {
        try {
            hooks_.dropComplianceEntries(run.renamedSources);
        } catch (const std::exception& failure) {
            qWarning().noquote() << "Compliance cache invalidate failed:" << failure.what();
        }
    }
    if (run.settings.autoRescanServersAfterRename && hooks_.refreshServersAfterRename) {
        hooks_.refreshServersAfterRename();
    }
}

std::size_t BatchRenameRun::renameChunk(RenameRunContext& run, std::vector<MediaItem>& items,
                                        const std::vector<bool>& clashes, std::size_t start, quint64 ticket,
                                        ChunkRecords& records, int& renamed) {
    const std::size_t end = renameChunkEnd(start, items.size());
    const int total = static_cast<int>(items.size());
    std::vector<ItemPlan> plans;
    plans.reserve(end - start);
    run.realFolders.clear();
    run.chunkFolders.clear();
    run.chunkTouchedNames.clear();
    for (std::size_t i = start; i < end; ++i) plans.push_back(planItemRename(run, items[i], clashes[i]));
    // The chunk before is recorded while this one is planned and renamed:
    // its folders' syncs and its earlier records went on while the items
    // were decided.
    records.finishStarted();
    records.startEarlyShare();
    journalPlannedRenames(run, plans);
    records.startWaiting();
    std::size_t reached = start;
    std::exception_ptr failure;
    FolderSyncsUnderWay folderSyncs;
    {
        // The chunk's renames are all written down ahead; their folders need
        // to be on disk only before the records are.
        DeferredFolderSyncs deferred;
        try {
            for (std::size_t i = start; i < end; ++i) {
                // Stopping between two items leaves nothing half done: the
                // items not reached keep their files and their steps written
                // ahead are closed as aborted.
                if (stopAsked(ticket)) break;
                MediaItem& item = items[i];
                state_.setRenameProgress(
                    {static_cast<int>(i) + 1, total, item.fileName, QStringLiteral("Renaming...")});
                if (renamePlannedItem(run, item, plans[i - start]) == ItemRenameOutcome::Renamed) ++renamed;
                reached = i + 1;
            }
        } catch (...) {
            failure = std::current_exception();
        }
        folderSyncs = deferred.syncLater();
    }
    records.chunkDone(std::move(folderSyncs));
    if (failure) {
        records.finishAll();
        std::rethrow_exception(failure);
    }
    return reached;
}

int BatchRenameRun::renameItems(const QList<qint64>& ids, quint64 ticket) {
    state_.setRenameNotice(std::nullopt);
    std::optional<ChosenNames> chosen = readChosenNames(database_, QStringLiteral("Rename"));
    if (!chosen) {
        state_.setRenameNotice(namesUnreadableNotice());
        return 0;
    }
    {
        std::lock_guard lock(mutex_);
        sidecarIssues_.clear();
    }
    state_.setLastUnrecordedRenames({});
    RenameRunSettings settings = hooks_.readSettings ? hooks_.readSettings() : RenameRunSettings{};
    RenameRunContext run{database_,
                         dismissals_,
                         hooks_,
                         AuditLog(database_, SystemClock::instance()),
                         settings,
                         parseOrganiseLayout(settings.naming.organiseKey),
                         std::move(chosen),
                         QUuid::createUuid().toString(QUuid::WithoutBraces),
                         {},
                         {},
                         {}};

    int renamed = 0;
    // The closing steps run after a normal end and after a failure that ends
    // the run alike.
    const auto closeRun = qScopeGuard([&] { afterRun(run, renamed); });
    std::vector<MediaItem> items = readyItemsInOrder(database_, ids);
    state_.setRenameProgress({0, static_cast<int>(items.size()), std::nullopt, QStringLiteral("Starting...")});
    const std::vector<bool> clashes = batchClashes(items, run.layouts);
    // A stop asked for before any file is touched leaves every item as it
    // was, clashes unmarked included.
    if (!stopAsked(ticket)) markClashesTogether(database_, items, clashes);
    std::size_t reached = 0;
    ChunkRecords records(run);
    while (reached < items.size() && !stopAsked(ticket)) {
        reached = renameChunk(run, items, clashes, reached, ticket, records, renamed);
    }
    records.finishAll();
    // The items not reached are not part of the run's account.
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(reached), items.end());
    notifyOfRun(items, renamed);
    return renamed;
}

}  // namespace vlx
