/*
 * Works out which file actions a screen can offer, builds menus and bar buttons from them, and
 * carries out the chosen one. The offers come from actionsFor and subtitleItemsFor; a triggered
 * menu entry returns through run or runSubtitleEntry, which work the offer out again before
 * acting. Most of the work lies in the caller's callbacks and the environment's hooks, which are
 * called directly. Revealing a folder goes through the background runner instead, with its answer
 * handled in a second step.
 */
#include "app/browse/ui/movies/film_actions.h"

#include "app/catalog/ui/library_notices.h"
#include "app/platform/file_manager.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/selectable_text.h"

#include <QMenu>
#include <QWidget>

namespace vlx {

namespace {

// Used both to ask for the page and to switch to it, so the two cannot name different pages.
const QString kSubtitlesPage = QStringLiteral("Subtitles");

}  // namespace

QIcon fileActionIcon(FileAction action) {
    switch (action) {
        case FileAction::openFolder:
            return appIcon(QStringLiteral("folder"));
        case FileAction::rename:
            return appIcon(QStringLiteral("rename"));
        case FileAction::subtitles:
            return appIcon(QStringLiteral("subtitles"));
        case FileAction::removeOrDelete:
            return appIcon(QStringLiteral("trash"));
        case FileAction::play:
            return appIcon(QStringLiteral("movie"));
        // Spelled out instead of a default, so that a compiler's switch warning can point here
        // when an action is added. These fall through to an empty icon.
        case FileAction::shrinkConvert:
        case FileAction::tracks:
        case FileAction::fixMatch:
        case FileAction::addToPlaylist:
            break;
    }
    return {};
}

// `calls_` is built from the member `environment_`, as the parameter has been moved from by then.
// This needs `environment_` to stay declared before `calls_`.
FileActionDispatcher::FileActionDispatcher(QWidget* view, FileActionEnvironment environment)
    : QObject(view), view_(view), environment_(std::move(environment)), calls_(this, environment_.runInBackground) {
    // From here on the backend is set, which lets openFolder dereference it without a test.
    if (!environment_.fileManager) environment_.fileManager = std::make_shared<platform::DesktopFileManager>();
}

// Starts from what the callbacks can reach and adds what the environment's hooks can. A screen
// with no callbacks still reaches "Play" when `openPlayer` is set. The file's own state, missing
// or without a track list, is weighed in the last step.
std::vector<FileActionSpec> FileActionDispatcher::actionsFor(const FileActionTarget& target,
                                                             const FileActionCallbacks& callbacks) const {
    FileActionSet reachable = reachableFileActions(callbacks);
    // The subtitles menu is worth opening once one of its entries works.
    if (hasSubtitleManager() || environment_.openSubtitleEditor || environment_.openSubtitleGeneration)
        reachable.insert(FileAction::subtitles);
    if (environment_.openQuickTranscode) reachable.insert(FileAction::shrinkConvert);
    if (environment_.openPlayer) reachable.insert(FileAction::play);
    if (environment_.openTracks) reachable.insert(FileAction::tracks);
    return fileActionsFor(target.fileMissing, hasTrackList(target), reachable);
}

// Both hooks are tested before `hasPage` is called, since calling an empty std::function throws.
// `openPage` counts too, because runSubtitleEntry calls it on the strength of this answer.
bool FileActionDispatcher::hasSubtitleManager() const {
    return environment_.hasPage && environment_.openPage && environment_.hasPage(kSubtitlesPage);
}

std::vector<SubtitleMenuItem> FileActionDispatcher::subtitleItemsFor(const FileActionTarget& target) const {
    return subtitleMenuItems(target, hasSubtitleManager(), static_cast<bool>(environment_.openSubtitleEditor),
                             static_cast<bool>(environment_.openSubtitleGeneration));
}

void FileActionDispatcher::run(FileAction action, const FileActionTarget& target,
                               const FileActionCallbacks& callbacks) {
    // The calls below do not test their std::function, so they depend on this loop to turn away an
    // action whose callback or hook is absent.
    for (const FileActionSpec& spec : actionsFor(target, callbacks)) {
        if (spec.action == action && !spec.enabled()) return;
    }
    switch (action) {
        case FileAction::openFolder:
            openFolder(target.path);
            return;
        case FileAction::rename:
            callbacks.onRename();
            return;
        case FileAction::fixMatch:
            callbacks.onFixMatch();
            return;
        case FileAction::addToPlaylist:
            callbacks.onAddToPlaylist();
            return;
        case FileAction::removeOrDelete:
            callbacks.onDelete();
            return;
        case FileAction::shrinkConvert:
            // The QPointer reads null once the view is destroyed, so the hook is not handed a
            // dangling widget.
            if (view_) environment_.openQuickTranscode(view_, target);
            return;
        case FileAction::play:
            if (view_) environment_.openPlayer(view_, target);
            return;
        case FileAction::tracks:
            if (view_) environment_.openTracks(view_, target);
            return;
        case FileAction::subtitles:
            // Bars and menus open the subtitles menu instead; chosen on its
            // own the action would start generation, which is not here yet.
            return;
    }
}

// Adds nothing, not even the separator, when there is no scan hook or the file is missing.
void FileActionDispatcher::addAdBreakEntry(QMenu* menu, const FileActionTarget& target) {
    if (!environment_.detectAdBreaks || target.fileMissing) return;
    menu->addSeparator();
    QAction* entry = menu->addAction(appIcon(QStringLiteral("media")), QStringLiteral("Detect ad breaks / intros"));
    // The entry belongs to `menu`, so the captured pointer is good whenever the entry fires. The
    // target is copied, as the caller's may be gone by then.
    connect(entry, &QAction::triggered, this, [this, menu, target] {
        menu->close();
        if (view_ && view_->isVisible()) environment_.detectAdBreaks(view_, target);
    });
}

void FileActionDispatcher::runSubtitleEntry(SubtitleMenuEntry entry, const FileActionTarget& target) {
    // Asked again at the click because `hasPage` may answer differently than when the menu was
    // filled.
    for (const SubtitleMenuItem& item : subtitleItemsFor(target)) {
        if (item.entry == entry && !item.enabled()) return;
    }
    // Switching pages needs no view, so this entry alone does without the test of `view_`.
    if (entry == SubtitleMenuEntry::openManager) environment_.openPage(kSubtitlesPage);
    if (entry == SubtitleMenuEntry::viewAndAlign && view_) environment_.openSubtitleEditor(view_, target);
    if (entry == SubtitleMenuEntry::generate && view_) environment_.openSubtitleGeneration(view_, target);
}

void FileActionDispatcher::fillSubtitleMenu(QMenu* menu, const FileActionTarget& target) {
    for (const SubtitleMenuItem& item : subtitleItemsFor(target)) {
        // Qt takes a single "&" in a menu text as a shortcut marker, so a label such as "View &
        // align…" has to be escaped to show it.
        QAction* entry = menu->addAction(literalAmpersands(subtitleMenuLabel(item)));
        entry->setEnabled(item.enabled());
        // The entry and target are captured by value: `item` refers into a temporary list that is
        // gone once this method returns.
        connect(entry, &QAction::triggered, this,
                [this, which = item.entry, target] { runSubtitleEntry(which, target); });
    }
}

void FileActionDispatcher::addFileActionEntries(QMenu* menu, const FileActionTarget& target,
                                                const FileActionCallbacks& callbacks) {
    addCopySelectionMenuItems(menu);
    for (const FileActionSpec& spec : actionsFor(target, callbacks)) {
        if (spec.action == FileAction::subtitles) {
            // The submenu opens whatever the reason: its own entries say
            // what can be done.
            QMenu* submenu = menu->addMenu(fileActionIcon(spec.action), literalAmpersands(fileActionLabel(spec)));
            fillSubtitleMenu(submenu, target);
            continue;
        }
        QAction* entry = menu->addAction(fileActionIcon(spec.action), literalAmpersands(fileActionLabel(spec)));
        entry->setEnabled(spec.enabled());
        // Target and callbacks are copied into the entry, so the menu may be used after the
        // caller's own objects are gone.
        connect(entry, &QAction::triggered, this,
                [this, action = spec.action, target, callbacks] { run(action, target, callbacks); });
    }
}

void FileActionDispatcher::openFolder(const QString& path) {
    // The background step holds the path and a share of the backend, not `this`, so it can finish
    // after the dispatcher is gone. It ignores the stop token: a reveal that has begun runs to its
    // end.
    calls_.run<bool>([path, backend = environment_.fileManager](
                         std::stop_token) { return platform::revealInFileManager(path, *backend); },
                     [this, path](bool shown) {
                         if (!shown) {
                             LibraryNoticeText notice;
                             notice.level = LibraryNoticeLevel::warning;
                             notice.title = QStringLiteral("Could not open the folder");
                             notice.body = folderOfPath(path);
                             showLibraryNotice(view_, notice);
                         }
                         Q_EMIT folderRevealed(path, shown);
                     });
}

// Gives one button per spec, in the order of the specs; an empty list gives no buttons. Just the
// two actions tested below get a key here, the others keep the default one.
std::vector<SelectionBarAction> movieBulkBarActions(const std::vector<MovieBulkActionSpec>& specs,
                                                    std::function<void(MovieBulkAction)> onAction) {
    std::vector<SelectionBarAction> actions;
    for (const MovieBulkActionSpec& spec : specs) {
        SelectionBarAction action;
        action.label = spec.label;
        action.tooltip = spec.tooltip;
        action.enabled = spec.enabled();
        action.primary = spec.primary;
        if (spec.action == MovieBulkAction::removeOrDelete) {
            action.key = QStringLiteral("movies-remove-or-delete-selected");
        }
        if (spec.action == MovieBulkAction::sendToSwitchingYard) {
            action.key = QStringLiteral("movies-send-to-switching-yard");
        }
        // Each button owns a copy of the callback and its action value, so neither `specs` nor
        // `onAction` has to outlive this call.
        action.onTriggered = [onAction, which = spec.action] { onAction(which); };
        actions.push_back(std::move(action));
    }
    return actions;
}

}  // namespace vlx
