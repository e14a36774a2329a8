#include "app/catalog/roots/empty_library_state.h"

#include "app/db/streams/library_providers.h"

namespace vlx {

StoragePageBody storagePageBody(std::optional<std::size_t> rootCount, bool onboardingCompleted) {
    if (!rootCount) return StoragePageBody::loading;
    if (*rootCount > 0) return StoragePageBody::roots;
    return onboardingCompleted ? StoragePageBody::emptyLibrary : StoragePageBody::setupWizard;
}

EmptyLibraryState::EmptyLibraryState(std::shared_ptr<LibraryDatabase> database,
                                     std::function<bool()> onboardingCompleted, QObject* parent)
    : QObject(parent), onboardingCompleted_(std::move(onboardingCompleted)) {
    libraryRootsWatch(this, std::move(database), [this](const DbResult<std::vector<LibraryRoot>>& roots) {
        // A failed read leaves the roots unknown: no empty state on a guess.
        const std::optional<std::size_t> count = roots ? std::optional(roots->size()) : std::nullopt;
        const StoragePageBody next = storagePageBody(count, onboardingCompleted_());
        if (next == body_) return;
        body_ = next;
        Q_EMIT changed();
    });
}

}  // namespace vlx
