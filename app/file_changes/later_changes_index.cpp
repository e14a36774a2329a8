/*
 * Sorts the active entries of an undo run into moves by source path, folder renames and
 * conversions in place, each newest first. Following a path looks at its conversions, then hops to
 * where the newest later move or folder rename took it, and repeats from there. Each hop raises
 * the entry id that the next one must exceed, so a walk never goes back in time.
 */
#include "app/file_changes/later_changes_index.h"

#include <algorithm>

namespace vlx {
namespace {

// Ends a long chain: after 20 hops the place reached so far is the answer, even if later changes
// exist.
constexpr int kMostSteps = 20;

// Tags written into a file ("metadata_embed") leave it the user's file under
// its name, and the embed renews the stamps of the entries that name it: an
// earlier change of it is undone with the tags, as after a subtitle's shift.
bool isConversionInPlace(const QString& changeType) {
    return changeType == u"transcode-replace" || changeType == u"photo_shrink" || changeType == u"photo_convert";
}

bool newerFirst(const TrackRecordEntry& a, const TrackRecordEntry& b) {
    return a.id > b.id;
}

bool writtenAfter(const TrackRecordEntry& entry, qint64 after) {
    return entry.id > after;
}

// `path` inside `folder` (not the folder itself).
bool isInside(const QString& path, const QString& folder) {
    // The slash test keeps "/v/ab/x" out of "/v/a", whose text it also starts with. The length
    // test comes first, so `at` stays in range.
    return path.size() > folder.size() + 1 && path.startsWith(folder) && path.at(folder.size()) == u'/';
}

}  // namespace

bool movesAFile(const QString& changeType) {
    static const QStringList kinds = {QStringLiteral("rename"),
                                      QStringLiteral("move"),
                                      QStringLiteral("trash"),
                                      QStringLiteral("trash_restore"),
                                      QStringLiteral("pipeline_rename"),
                                      QStringLiteral("pipeline_move"),
                                      QStringLiteral("watchfolder_move"),
                                      QStringLiteral("workflow_cascade_rename"),
                                      QStringLiteral("workflow_hold_swept"),
                                      QStringLiteral("move_detected")};
    return kinds.contains(changeType);
}

LaterChangesIndex::LaterChangesIndex(const std::vector<TrackRecordEntry>& entries) {
    for (const TrackRecordEntry& entry : entries) {
        // An entry already undone no longer tells where a file went. Types that fit none of the
        // three groups, such as a copy, are dropped here too.
        if (entry.revertedAt) continue;
        if (entry.changeType == u"folder_rename") {
            folderRenames_.push_back(entry);
        } else if (isConversionInPlace(entry.changeType)) {
            replaced_[entry.sourcePath].push_back(entry);
        } else if (movesAFile(entry.changeType)) {
            bySource_[entry.sourcePath].push_back(entry);
        }
    }
    for (auto& list : bySource_) std::sort(list.begin(), list.end(), newerFirst);
    for (auto& list : replaced_) std::sort(list.begin(), list.end(), newerFirst);
    std::sort(folderRenames_.begin(), folderRenames_.end(), newerFirst);
}

// Finds the newest change after the entry `after` that took the file away from `path`, either a
// move of the file itself or a rename of a folder above it; the newer of the two wins.
std::optional<TrackRecordEntry> LaterChangesIndex::nextChange(const QString& path, qint64 after) const {
    std::optional<TrackRecordEntry> next;
    const auto exact = bySource_.constFind(path);
    if (exact != bySource_.cend()) {
        const auto found = std::find_if(exact->cbegin(), exact->cend(),
                                        [&](const TrackRecordEntry& entry) { return writtenAfter(entry, after); });
        if (found != exact->cend()) next = *found;
    }
    for (const TrackRecordEntry& folder : folderRenames_) {
        if (!writtenAfter(folder, after) || !isInside(path, folder.sourcePath)) continue;
        if (!next || newerFirst(folder, *next)) {
            TrackRecordEntry through = folder;
            // The part below the folder is carried over: with "/a" renamed to "/c", "/a/b/x.mkv"
            // becomes "/c/b/x.mkv".
            through.targetPath = folder.targetPath + path.mid(folder.sourcePath.size());
            next = through;
        }
        // The list runs newest first, so the first folder that fits is the newest and older ones
        // need no look.
        break;
    }
    return next;
}

FollowedPlace LaterChangesIndex::follow(const QString& path, qint64 undone) const {
    FollowedPlace place{path, std::nullopt, std::nullopt};
    qint64 after = undone;
    for (int step = 0; step < kMostSteps; ++step) {
        // Conversions are checked at each stop before the next hop, because the file now under
        // this name is no longer the one being followed. On a refusal, `path` is the place where
        // the conversion happened.
        const auto conversions = replaced_.constFind(place.path);
        if (conversions != replaced_.cend()) {
            const auto found = std::find_if(conversions->cbegin(), conversions->cend(),
                                            [&](const auto& entry) { return writtenAfter(entry, after); });
            if (found != conversions->cend()) {
                place.refusal =
                    QStringLiteral("%1 was converted or replaced after this change, so it was not put back.")
                        .arg(found->newFileName);
                return place;
            }
        }
        const std::optional<TrackRecordEntry> next = nextChange(place.path, after);
        if (!next) break;
        // A folder rename changes the path but is not a move of the file itself, so it leaves
        // `lastMove` alone.
        if (next->changeType != u"folder_rename") place.lastMove = next;
        place.path = next->targetPath;
        after = next->id;
    }
    return place;
}

QString LaterChangesIndex::underRenamedFolders(const QString& path, qint64 undone) const {
    QString renamed = path;
    qint64 after = undone;
    // Walks from oldest to newest, since a later rename names the folder as the earlier one left
    // it. With "/a" to "/b" and then "/b" to "/c", "/a/x" becomes "/b/x" and then "/c/x"; the
    // other way round it would stop at "/b/x".
    for (auto folder = folderRenames_.crbegin(); folder != folderRenames_.crend(); ++folder) {
        if (!writtenAfter(*folder, after) || !isInside(renamed, folder->sourcePath)) continue;
        renamed = folder->targetPath + renamed.mid(folder->sourcePath.size());
        after = folder->id;
    }
    return renamed;
}

// Searches all three groups, as the id does not tell which one holds the entry. A list may be left
// empty under its path, which lookups treat like no entry.
void LaterChangesIndex::forget(qint64 id) {
    const auto notIt = [id](const TrackRecordEntry& entry) { return entry.id == id; };
    for (auto& list : bySource_) std::erase_if(list, notIt);
    for (auto& list : replaced_) std::erase_if(list, notIt);
    std::erase_if(folderRenames_, notIt);
}

}  // namespace vlx
