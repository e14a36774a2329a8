#pragma once

#include "app/base/result.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace vlx {

// Every plain file under the library roots, root after root in the order
// given and each folder's entries by name, leaving out anything inside a
// ".vlx-trash" folder. A link to a folder is followed only when its real path
// lies inside one of the roots, and every folder is walked once however many
// ways lead to it, so the walk never leaves the library nor goes round. A
// root that is not there is passed over; a folder that cannot be listed ends
// the walk with its error. `visit` hears each file as it is found. Blocking.
Result<void> walkLibraryFiles(const QStringList& rootPaths, const std::function<void(const QString& path)>& visit);

// The video stems of folders, each folder listed once for one scan or one
// removal run: the names without their extension, letter case kept, of the
// plain files the library takes as videos. None for a folder that is not
// there or cannot be listed, which is not the same as no video.
class VideoStemCache {
public:
    const std::optional<QStringList>& stemsIn(const QString& folder);

private:
    QHash<QString, std::optional<QStringList>> folders_;
};

// The folder of a path ("/" for a file at the top) and its last segment.
QString cleanupFolderOf(const QString& path);
QString cleanupNameOf(const QString& path);

// Whether a file name's extension is one of the clean-up's subtitle kinds
// (.srt, .ass, .ssa, .vtt, .sub, any case).
bool isCleanupSubtitleName(const QString& name);

// The video stem of `stems` a subtitle is named after: its name without the
// last extension equals the stem or begins with it and a dot, letter case
// aside; the longest wins, then the first listed. None when no stem fits.
std::optional<QString> matchingVideoStem(const QString& subtitleName, const QStringList& stems);

// A subtitle is an orphan when its folder could be listed, no video there
// fits its name, and it is not kept by a Subs folder ("subs", "subtitles",
// "sub"): its own folder or the one above, whichever is first so named, keeps
// it when the folder holding that Subs folder has a video or cannot be listed.
bool isOrphanSubtitle(VideoStemCache& cache, const QString& subtitlePath);

}  // namespace vlx
