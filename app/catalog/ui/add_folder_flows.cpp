/*
 * Adds a library root through one shared routine, which three thin entry points call with the
 * place they stand for. The routine asks for a folder, then for its kind, and hands both to the
 * roots state with callbacks that report the outcome and, where wanted, the first scan. The place
 * decides the picker's title, whether a folder already listed stops the flow early, and which
 * notices follow.
 */
#include "app/catalog/ui/add_folder_flows.h"

#include "app/catalog/roots/library_roots_state.h"
#include "app/catalog/roots/root_scan_runs.h"
#include "app/catalog/roots/root_screen_texts.h"
#include "app/catalog/roots/scan_progress_text.h"
#include "app/catalog/ui/library_notices.h"
#include "app/catalog/ui/library_questions.h"

#include <QPointer>
#include <QWidget>

namespace vlx {

namespace {

enum class AddPlace { settingsSection, storagePage, libraryPage };

void addRootFrom(AddPlace place, QWidget* view, LibraryRootsState& state, const LibraryFolderQuestions& questions) {
    // QPointer turns null when the widget is destroyed, so the callbacks below can outlive the
    // view; a raw pointer copied into them would dangle.
    const QPointer<QWidget> guard(view);
    const auto picked =
        questions.pickFolder(view, place == AddPlace::libraryPage ? QStringLiteral("Choose a library root")
                                                                  : QStringLiteral("Select media folder"));
    // The view may be gone once the picker returns, so this check comes before any further use of
    // view or of state, which belongs to it.
    if (!stillShown(guard) || !picked || picked->isEmpty()) return;
    const QString path = *picked;
    const QString name = rootDisplayName(path);
    // Only the exact text is caught here; another spelling of a root meets
    // the overlap refusal of the add itself.
    if (place != AddPlace::libraryPage && state.isListed(path)) {
        showLibraryNotice(view, alreadyManagedNotice(name));
        return;
    }
    const auto kind = questions.askKind(view, path);
    if (!stillShown(guard) || !kind) return;

    auto added = [guard, place, name, kind = *kind](const LibraryRootsState::AddOutcome& outcome) {
        if (!stillShown(guard)) return;
        if (outcome.error) {
            showLibraryNotice(guard, addFailedNotice(name, *outcome.error));
            return;
        }
        if (outcome.refusal) {
            showLibraryNotice(guard, addRefusedNotice(*outcome.refusal));
            return;
        }
        if (place == AddPlace::storagePage) {
            showLibraryNotice(guard, addedOnStoragePageNotice(name, kind));
            return;
        }
        // The storage page has already returned above; the library page passes this line without a
        // notice and can still get the network warning.
        if (place == AddPlace::settingsSection) showLibraryNotice(guard, addedOnSettingsPageNotice(name, kind));
        if (outcome.onNetworkShare) showLibraryNotice(guard, networkShareNotice());
    };
    // Stays empty for the storage and library pages, which report no scan result.
    std::function<void(const RootScanResult&)> scanEnded;
    if (place == AddPlace::settingsSection) {
        scanEnded = [guard, name](const RootScanResult& result) {
            if (stillShown(guard)) showLibraryNotice(guard, rootScanResultNotice(name, result));
        };
    }
    state.addRoot(path, *kind, std::move(added), std::move(scanEnded));
}

}  // namespace

void addRootFromSettingsSection(QWidget* view, LibraryRootsState& state, const LibraryFolderQuestions& questions) {
    addRootFrom(AddPlace::settingsSection, view, state, questions);
}

void addRootFromStoragePage(QWidget* view, LibraryRootsState& state, const LibraryFolderQuestions& questions) {
    addRootFrom(AddPlace::storagePage, view, state, questions);
}

void addRootFromLibraryPage(QWidget* view, LibraryRootsState& state, const LibraryFolderQuestions& questions) {
    addRootFrom(AddPlace::libraryPage, view, state, questions);
}

}  // namespace vlx
