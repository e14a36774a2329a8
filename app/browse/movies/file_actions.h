#pragma once

#include "app/core/unavailable_action.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

namespace vlx {

// The nine things a user can do with one episode or film file of the library,
// in the order every bar and menu lists them. The first five are the primary
// actions of the quick-action bar.
enum class FileAction {
    play,
    openFolder,
    rename,
    subtitles,
    shrinkConvert,
    tracks,
    fixMatch,
    addToPlaylist,
    removeOrDelete
};

inline constexpr FileAction kAllFileActions[] = {
    FileAction::play,      FileAction::openFolder,    FileAction::rename,
    FileAction::subtitles, FileAction::shrinkConvert, FileAction::tracks,
    FileAction::fixMatch,  FileAction::addToPlaylist, FileAction::removeOrDelete,
};

bool isPrimaryFileAction(FileAction action);

// A set of actions, for saying which ones this build can carry out.
class FileActionSet {
public:
    FileActionSet() = default;
    FileActionSet(std::initializer_list<FileAction> actions);
    void insert(FileAction action);
    bool contains(FileAction action) const;

private:
    std::uint32_t bits_ = 0;
};

// One action as offered for one file: its label and, when it cannot be
// chosen, why.
struct FileActionSpec {
    FileAction action = FileAction::play;
    QString label;
    std::optional<QString> disabledReason;

    bool enabled() const { return !disabledReason.has_value(); }
    bool operator==(const FileActionSpec&) const = default;
};

// The shown label: "Play", or "Play — the file is missing" with a reason.
QString fileActionLabel(const FileActionSpec& spec);

// The nine actions for a file in `FileAction` order. The file's own state
// decides first (a missing file cannot be played, opened, given subtitles or
// converted; without a track list there are no tracks to edit); an action
// that the file allows but `reachable` lacks is disabled as not in this build.
std::vector<FileActionSpec> fileActionsFor(bool fileMissing, bool hasTrackList, const FileActionSet& reachable);

// The file the actions act on, filled by the screen that shows it.
struct FileActionTarget {
    QString path;
    qint64 rowId = 0;
    bool isEpisode = false;
    QString displayName;
    QString fileName;
    bool fileMissing = false;
    std::optional<QString> subtitlePath;
    std::optional<QString> tracksJson;

    bool operator==(const FileActionTarget&) const = default;
};

// True when the stored track inventory lists at least one track; any text
// that is not such an inventory (none, empty, unreadable, another schema or
// version) counts as no track list.
bool hasTrackList(const FileActionTarget& target);

// What the screen does for the actions whose work is its own. An empty
// callback means this build cannot do it, and the action is offered disabled.
struct FileActionCallbacks {
    std::function<void()> onRename;
    std::function<void()> onFixMatch;
    std::function<void()> onAddToPlaylist;
    std::function<void()> onDelete;
};

// The actions a screen's callbacks make possible for a file: "Open folder"
// always, the screen's own actions when it gave a callback. Playing,
// subtitles, conversion and the Tracks jump come with the screen's file
// action environment instead.
FileActionSet reachableFileActions(const FileActionCallbacks& callbacks);

// The folder "Open folder" names when it fails: the path without its last
// component, or "." when the path has only one.
QString folderOfPath(const QString& path);

// The three entries of the subtitles menu of one file.
enum class SubtitleMenuEntry { generate, viewAndAlign, openManager };
struct SubtitleMenuItem {
    SubtitleMenuEntry entry = SubtitleMenuEntry::generate;
    QString label;
    std::optional<QString> disabledReason;

    bool enabled() const { return !disabledReason.has_value(); }
};
// "Generate with AI…", "View & align…" (or "View & align" with the reason
// "no subtitle file" without one) and "Open Subtitle Manager". Generation
// opens when the shell gave it (`hasGeneration`), the editor likewise
// (`hasSubtitleEditor`), the manager when the home shell has its page
// (`hasSubtitlesPage`).
std::vector<SubtitleMenuItem> subtitleMenuItems(const FileActionTarget& target, bool hasSubtitlesPage,
                                                bool hasSubtitleEditor = false, bool hasGeneration = false);
// The entry's shown label, its reason after " — " when it cannot be chosen.
QString subtitleMenuLabel(const SubtitleMenuItem& item);
// The kind of library item the editor would open: "episode" or "movie".
QString subtitleEditorItemKind(const FileActionTarget& target);

}  // namespace vlx
