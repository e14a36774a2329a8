#pragma once

#include "app/browse/movies/file_actions.h"
#include "app/browse/movies/file_actions_for_movies.h"
#include "app/catalog/ui/selection_bar.h"
#include "app/core/guarded_continuation.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class QMenu;
class QWidget;

namespace vlx {

namespace platform {
class FileManagerBackend;
}

// What carrying out the file actions needs of the application.
struct FileActionEnvironment {
    BackgroundRunner runInBackground;
    // The desktop's file manager when none is given.
    std::shared_ptr<platform::FileManagerBackend> fileManager;
    // Whether the home shell has a page of this name, and switching to it.
    std::function<bool(const QString& pageName)> hasPage;
    std::function<void(const QString& pageName)> openPage;
    // Opens the subtitle editor on the file's subtitle over `view`; none:
    // "View & align…" is not offered.
    std::function<void(QWidget* view, const FileActionTarget& target)> openSubtitleEditor = {};
    // Opens the one-file Shrink & Convert dialog over `view`; none: the
    // action is not in this build.
    std::function<void(QWidget* view, const FileActionTarget& target)> openQuickTranscode = {};
    // Plays the file in the application's player over `view`; none: "Play"
    // is not in this build.
    std::function<void(QWidget* view, const FileActionTarget& target)> openPlayer = {};
    // Scans the file for ad breaks, reporting over `view`; none: the menus
    // leave the entry out.
    std::function<void(QWidget* view, const FileActionTarget& target)> detectAdBreaks = {};
    // Shows Shrink & Convert's Tracks tab with a hint about finding the file
    // there; none: "Tracks" is not in this build.
    std::function<void(QWidget* view, const FileActionTarget& target)> openTracks = {};
    // Opens subtitle generation for the file over `view`; none: "Generate
    // with AI…" is not in this build.
    std::function<void(QWidget* view, const FileActionTarget& target)> openSubtitleGeneration = {};
};

// Carries out the file actions of one screen (`view`, its parent): what this
// build can do runs; the rest is offered disabled with its reason. The reveal
// of "Open folder" asks the file manager off the UI thread, and its failure
// is reported over the view only while the view is still shown.
class FileActionDispatcher : public QObject {
    Q_OBJECT
public:
    FileActionDispatcher(QWidget* view, FileActionEnvironment environment);

    // The nine actions as offered for this file with these callbacks.
    std::vector<FileActionSpec> actionsFor(const FileActionTarget& target, const FileActionCallbacks& callbacks) const;
    std::vector<SubtitleMenuItem> subtitleItemsFor(const FileActionTarget& target) const;

    // Runs an action that is enabled for the target; a disabled one does nothing.
    void run(FileAction action, const FileActionTarget& target, const FileActionCallbacks& callbacks);
    void runSubtitleEntry(SubtitleMenuEntry entry, const FileActionTarget& target);

    // The subtitles menu of a file into `menu`.
    void fillSubtitleMenu(QMenu* menu, const FileActionTarget& target);
    // "Copy selected text" while some text is selected, then one entry per
    // file action into `menu`; "Subtitles" opens the subtitles menu, a
    // disabled action shows its reason and cannot be chosen.
    void addFileActionEntries(QMenu* menu, const FileActionTarget& target, const FileActionCallbacks& callbacks);
    // A separator and "Detect ad breaks / intros" at the end of a row's menu,
    // when this build can scan and the file is there.
    void addAdBreakEntry(QMenu* menu, const FileActionTarget& target);

Q_SIGNALS:
    // The file manager answered a reveal (also when the view has gone hidden).
    void folderRevealed(const QString& path, bool shown);

private:
    bool hasSubtitleManager() const;
    void openFolder(const QString& path);

    QPointer<QWidget> view_;
    FileActionEnvironment environment_;
    // Last: it goes first, so that nothing is delivered to a dispatcher half gone.
    BackgroundCalls calls_;
};

// The icon of a file action in the application's set, or none.
QIcon fileActionIcon(FileAction action);

// The selection bar's buttons for the Movies page's bulk actions; a chosen
// one reports its action.
std::vector<SelectionBarAction> movieBulkBarActions(const std::vector<MovieBulkActionSpec>& specs,
                                                    std::function<void(MovieBulkAction)> onAction);

}  // namespace vlx
