#include "app/yard/folder_names/folder_name_check.h"

#include "app/core/guarded_continuation.h"
#include "app/db/library_database.h"
#include "app/yard/folder_names/folder_rule_input.h"

#include <QPromise>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <mutex>
#include <stdexcept>

namespace vlx {

struct FolderSuggestionNotifier::Core {
    Core(std::shared_ptr<LibraryDatabase> database, FolderSuggestionStore store, RuleRun rules,
         FolderSuggestionNotifier* owner)
        : database(std::move(database)),
          store(std::move(store)),
          rules(std::move(rules)),
          owner(owner),
          toOwner(owner) {}

    std::shared_ptr<LibraryDatabase> database;
    FolderSuggestionStore store;
    RuleRun rules;
    QFuture<void> loaded;

    mutable std::mutex mutex;
    FolderSuggestionState state;
    // Held over a store write and the publishing of what was written, so the
    // stored list is never older than the published one.
    std::mutex writeMutex;
    // The notifier; the state is published to it only while it exists.
    FolderSuggestionNotifier* owner;
    GuardedPost toOwner;

    // Replaces the state when the notifier is still there; call with `mutex` held.
    template <class Change>
    void publishLocked(Change change) {
        if (!toOwner.aliveFlag()->load()) return;
        change(state);
        toOwner([notifier = owner] { Q_EMIT notifier->stateChanged(); });
    }
};

FolderSuggestionNotifier::FolderSuggestionNotifier(std::shared_ptr<LibraryDatabase> database,
                                                   FolderSuggestionStore store, QObject* parent, RuleRun rules)
    : QObject(parent), core_(std::make_shared<Core>(std::move(database), std::move(store), std::move(rules), this)) {
    std::weak_ptr<Core> weak = core_;
    core_->loaded = QtConcurrent::run([weak] {
        const std::shared_ptr<Core> core = weak.lock();
        if (!core) return;
        std::optional<StoredFolderSuggestions> stored = core->store.read();
        if (!stored) return;
        std::lock_guard lock(core->mutex);
        if (core->state.suggestions) return;
        core->publishLocked([&](FolderSuggestionState& state) {
            state.suggestions = std::move(stored->suggestions);
            state.checkedAt = stored->checkedAt;
        });
    });
}

FolderSuggestionNotifier::~FolderSuggestionNotifier() = default;

FolderSuggestionState FolderSuggestionNotifier::state() const {
    std::lock_guard lock(core_->mutex);
    return core_->state;
}

bool FolderSuggestionNotifier::hasCheckedResult() const {
    core_->loaded.waitForFinished();
    std::lock_guard lock(core_->mutex);
    return core_->state.checkedAt.has_value();
}

namespace {

// Runs `work` on a pool thread; an error reaches the future as it was thrown
// (QtConcurrent would wrap it, hiding its message).
template <class T, class Work>
QFuture<T> runOnPool(Work work) {
    auto promise = std::make_shared<QPromise<T>>();
    QFuture<T> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, work = std::move(work)]() mutable {
        try {
            promise->addResult(work());
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    return future;
}

}  // namespace

QFuture<std::vector<FolderSuggestion>> FolderSuggestionNotifier::scanFolderNames() {
    return runOnPool<std::vector<FolderSuggestion>>([core = core_]() -> std::vector<FolderSuggestion> {
        core->loaded.waitForFinished();
        {
            std::lock_guard lock(core->mutex);
            if (core->state.checking) return core->state.suggestions.value_or(std::vector<FolderSuggestion>());
            // Set even when the notifier is gone, so that two late requests still run one check.
            core->state.checking = true;
            core->publishLocked([](FolderSuggestionState&) {});
        }
        try {
            const auto rows = core->database->run([](DbSession& session) { return readFolderFactsRows(session); });
            if (!rows) throw std::runtime_error(rows.error().message.toStdString());
            std::vector<FolderSuggestion> merged = mergeFolderSuggestions(core->rules(buildFolderRuleInput(*rows)));
            const QDateTime checkedAt = QDateTime::currentDateTime();
            std::lock_guard writing(core->writeMutex);
            core->store.write(checkedAt, merged);
            std::lock_guard lock(core->mutex);
            core->state.checking = false;
            core->publishLocked([&](FolderSuggestionState& state) {
                state.suggestions = merged;
                state.checkedAt = checkedAt;
            });
            return merged;
        } catch (...) {
            std::lock_guard lock(core->mutex);
            core->state.checking = false;
            core->publishLocked([](FolderSuggestionState&) {});
            throw;
        }
    });
}

QFuture<bool> FolderSuggestionNotifier::forgetFolderSuggestions(const QString& folderPath) {
    {
        std::lock_guard lock(core_->mutex);
        if (!core_->state.suggestions) return QtFuture::makeReadyFuture(false);
        std::vector<FolderSuggestion> kept;
        for (const FolderSuggestion& suggestion : *core_->state.suggestions) {
            if (suggestion.folderPath != folderPath) kept.push_back(suggestion);
        }
        core_->publishLocked([&](FolderSuggestionState& state) { state.suggestions = std::move(kept); });
    }
    // Whatever the list is when the write runs is what gets stored, so writes
    // that finish out of order still leave the latest list.
    return runOnPool<bool>([core = core_] {
        std::lock_guard writing(core->writeMutex);
        StoredFolderSuggestions latest;
        {
            std::lock_guard lock(core->mutex);
            latest.suggestions = core->state.suggestions.value_or(std::vector<FolderSuggestion>());
            latest.checkedAt = core->state.checkedAt.value_or(QDateTime::currentDateTime());
        }
        return core->store.write(latest.checkedAt, latest.suggestions);
    });
}

}  // namespace vlx
