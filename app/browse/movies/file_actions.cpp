/*
 * Decides which actions and subtitle menu entries a file is offered, with which label and, when
 * one is disabled, for what reason. A screen's callbacks become a set of reachable actions, which
 * is then combined with the file's own state into one spec per action. A disabled action stays in
 * the list with its reason instead of being left out. The order of the FileAction enumerators
 * matters here, both for the bit set and for telling the primary actions apart.
 */
#include "app/browse/movies/file_actions.h"

#include "app/catalog/scan/track_inventory.h"

namespace vlx {

namespace {

// The enumerator's position is its bit: play gives 1, openFolder 2, rename 4. The set has 32 bits,
// so an enumerator with a value of 32 or more would not fit.
std::uint32_t bitOf(FileAction action) {
    return std::uint32_t{1} << static_cast<unsigned>(action);
}

QString labelOf(FileAction action) {
    switch (action) {
        case FileAction::play:
            return QStringLiteral("Play");
        case FileAction::openFolder:
            return QStringLiteral("Open folder");
        case FileAction::rename:
            return QStringLiteral("Rename");
        case FileAction::subtitles:
            return QStringLiteral("Subtitles");
        case FileAction::shrinkConvert:
            return QStringLiteral("Shrink & Convert");
        case FileAction::tracks:
            return QStringLiteral("Tracks");
        case FileAction::fixMatch:
            return QStringLiteral("Fix match");
        case FileAction::addToPlaylist:
            return QStringLiteral("Add to playlist");
        case FileAction::removeOrDelete:
            break;
    }
    return QStringLiteral("Remove or delete…");
}

// Why the file itself rules the action out, whatever this build can do.
std::optional<QString> fileStateReason(FileAction action, bool fileMissing, bool trackList) {
    // Tracks depends on the track list alone, so it stays allowed for a missing file whose list
    // was read earlier. The last group is never ruled out by the file's state.
    switch (action) {
        case FileAction::play:
        case FileAction::openFolder:
        case FileAction::subtitles:
        case FileAction::shrinkConvert:
            if (fileMissing) return QStringLiteral("the file is missing");
            return std::nullopt;
        case FileAction::tracks:
            if (!trackList) return QStringLiteral("no track list has been read yet");
            return std::nullopt;
        case FileAction::rename:
        case FileAction::fixMatch:
        case FileAction::addToPlaylist:
        case FileAction::removeOrDelete:
            break;
    }
    return std::nullopt;
}

}  // namespace

bool isPrimaryFileAction(FileAction action) {
    // Holds only while play to shrinkConvert are the first five enumerators; an action inserted
    // before shrinkConvert becomes primary too.
    return static_cast<int>(action) <= static_cast<int>(FileAction::shrinkConvert);
}

FileActionSet::FileActionSet(std::initializer_list<FileAction> actions) {
    for (FileAction action : actions) insert(action);
}

// Adding an action twice changes nothing, as its bit is already set.
void FileActionSet::insert(FileAction action) {
    bits_ |= bitOf(action);
}

bool FileActionSet::contains(FileAction action) const {
    return (bits_ & bitOf(action)) != 0;
}

QString fileActionLabel(const FileActionSpec& spec) {
    return labelWithReason(spec.label, spec.disabledReason);
}

std::vector<FileActionSpec> fileActionsFor(bool fileMissing, bool trackList, const FileActionSet& reachable) {
    std::vector<FileActionSpec> specs;
    for (FileAction action : kAllFileActions) {
        FileActionSpec spec{action, labelOf(action), fileStateReason(action, fileMissing, trackList)};
        // The build is asked only if the file raised no objection, so a missing file reads "the
        // file is missing" even where playing isn't reachable either.
        if (!spec.disabledReason && !reachable.contains(action)) spec.disabledReason = notInThisBuildReason();
        specs.push_back(std::move(spec));
    }
    return specs;
}

bool hasTrackList(const FileActionTarget& target) {
    const std::optional<TrackInventory> inventory = readTrackInventory(target.tracksJson);
    // An inventory that can be read but holds no tracks counts as no list.
    return inventory && !inventory->empty();
}

FileActionSet reachableFileActions(const FileActionCallbacks& callbacks) {
    // Play, subtitles, shrinkConvert and tracks are never added here; unless the caller inserts
    // them, fileActionsFor disables them.
    FileActionSet reachable{FileAction::openFolder};
    if (callbacks.onRename) reachable.insert(FileAction::rename);
    if (callbacks.onFixMatch) reachable.insert(FileAction::fixMatch);
    if (callbacks.onAddToPlaylist) reachable.insert(FileAction::addToPlaylist);
    if (callbacks.onDelete) reachable.insert(FileAction::removeOrDelete);
    return reachable;
}

// Trailing slashes are dropped first, so "/films/" is treated like "/films" and gives "/".
// "/films/a.mkv" gives "/films", while "a.mkv" and an empty path give ".". The size check keeps a
// lone "/" from being cut to nothing.
QString folderOfPath(const QString& path) {
    QString trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith(QLatin1Char('/'))) trimmed.chop(1);
    const qsizetype slash = trimmed.lastIndexOf(QLatin1Char('/'));
    if (slash < 0) return QStringLiteral(".");
    if (slash == 0) return QStringLiteral("/");
    return trimmed.left(slash);
}

std::vector<SubtitleMenuItem> subtitleMenuItems(const FileActionTarget& target, bool hasSubtitlesPage,
                                                bool hasSubtitleEditor, bool hasGeneration) {
    std::vector<SubtitleMenuItem> items;
    // Offered for a missing file too: the queued job then fails and says why.
    std::optional<QString> generationReason;
    if (!hasGeneration) generationReason = notInThisBuildReason();
    items.push_back({SubtitleMenuEntry::generate, QStringLiteral("Generate with AI…"), generationReason});
    // An empty path counts as no subtitle. In that case the reason is the absent file, whether or
    // not there is an editor.
    if (target.subtitlePath && !target.subtitlePath->isEmpty()) {
        std::optional<QString> editorReason;
        if (!hasSubtitleEditor) editorReason = notInThisBuildReason();
        items.push_back({SubtitleMenuEntry::viewAndAlign, QStringLiteral("View & align…"), editorReason});
    } else {
        items.push_back(
            {SubtitleMenuEntry::viewAndAlign, QStringLiteral("View & align"), QStringLiteral("no subtitle file")});
    }
    std::optional<QString> managerReason;
    if (!hasSubtitlesPage) managerReason = notInThisBuildReason();
    items.push_back({SubtitleMenuEntry::openManager, QStringLiteral("Open Subtitle Manager"), managerReason});
    return items;
}

QString subtitleMenuLabel(const SubtitleMenuItem& item) {
    return labelWithReason(item.label, item.disabledReason);
}

QString subtitleEditorItemKind(const FileActionTarget& target) {
    return target.isEpisode ? QStringLiteral("episode") : QStringLiteral("movie");
}

}  // namespace vlx
