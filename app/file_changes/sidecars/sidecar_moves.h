#pragma once

#include "app/file_changes/sidecars/sidecar_names.h"
#include "app/platform/file_ops/file_identity.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace vlx {

// A sidecar that now has its new name: one record each for the caller to write.
struct SidecarMove {
    QString from;
    QString to;
    bool operator==(const SidecarMove&) const = default;
};

enum class SidecarLeftReason {
    TargetTaken,  // another file (or link, or folder) already has the new name
    TargetInUse,  // another file operation of this program is moving something to that name
    Refused,      // the file system refused the rename or move; the sidecar kept its name
};

// A sidecar that should have followed the video and stayed where it was.
struct SidecarLeft {
    QString path;
    QString target;
    SidecarLeftReason reason;
    QString message;  // what the user is told
};

// Called before a sidecar's disk step with (from, to); false leaves it.
using SidecarIntentHook = std::function<bool(const QString& from, const QString& to)>;
// Called when a move across volumes has made its synced copy of `from`, with
// the copy's identity, before it takes the name `to`; false leaves the file.
using SidecarCopyHook = std::function<bool(const QString& from, const QString& to, const FileIdentity& copy)>;

// Whether the step (from, to) is written down already. Such a step inside
// one folder skips the look at its target: the rename, which never replaces,
// refuses a taken name just as well, and the refusal closes the step.
using SidecarWrittenAhead = std::function<bool(const QString& from, const QString& to)>;

struct SidecarResult {
    QList<SidecarMove> moved;  // in the order they were handled
    QList<SidecarLeft> left;
};

// Moves the files beside a video that belong to it (subtitles, NFO, poster and
// thumbnail pictures, the speech-onset cache) after the video itself has been
// renamed or moved from `oldVideoPath` to `newVideoPath`, whose folder exists.
// A sidecar is a regular file of the old folder named with the old video's
// stem, a full stop and then anything (compared with letter case kept, as the
// file system does), other than the video itself (by identity) and other than
// the files of a second video whose stem extends the old one
// ("Show.Extended.en.srt" beside "Show.Extended.mkv"). Its new name is the new
// stem followed by the unchanged rest (".en.forced.srt" survives), in the new
// video's folder. With `includeSubtitles` false, subtitle files stay for the
// subtitle service.
//
// Each sidecar is moved inside its own reservation of its target path: a
// change of letter case only through renameCaseSafe, otherwise a rename that
// never replaces, and across volumes the layer's copy-checked move. A sidecar
// whose target is taken, in use or refused stays where it was and is listed in
// `left`; nothing is ever overwritten. Blocking: call it from a worker thread.
//
// `beforeMove`, when given, is called inside the reservation before each
// sidecar's disk step with (from, to), after the check that its new name is
// free, so the caller can journal it; false leaves that sidecar where it is
// (`Refused`). `copyMade` hears the identity of a copy made across volumes
// before it takes its name.
//
// `oldFolder`, when given, holds the names of the old video's folder as they
// are now (read before and kept current by the caller), in place of reading
// the folder again; each name is still looked at on the disk. `writtenAhead`
// names the steps the caller wrote down before (see `SidecarWrittenAhead`).
SidecarResult moveSidecarsWithVideo(const QString& oldVideoPath, const QString& newVideoPath,
                                    bool includeSubtitles = true, const SidecarIntentHook& beforeMove = {},
                                    const FolderNames* oldFolder = nullptr, const SidecarCopyHook& copyMade = {},
                                    const SidecarWrittenAhead& writtenAhead = {});

// Carries out moves planned before (`planSidecarMoves`) as
// `moveSidecarsWithVideo` does, each inside its reservation and told to
// `beforeMove` just before its disk step. Blocking.
SidecarResult movePlannedSidecars(const QList<SidecarMove>& moves, const SidecarIntentHook& beforeMove = {},
                                  const SidecarCopyHook& copyMade = {}, const SidecarWrittenAhead& writtenAhead = {});

// The sidecars `moveSidecarsWithVideo` would move now, with their targets, in
// the order it would handle them; nothing is moved. A caller can write them
// down before the video is renamed. Blocking.
QList<SidecarMove> plannedSidecarMoves(const QString& oldVideoPath, const QString& newVideoPath,
                                       bool includeSubtitles = true);
// The same from the names of the old video's folder read just before (see
// `folderEntryNames`), for a caller planning many videos of one folder.
QList<SidecarMove> plannedSidecarMoves(const QString& oldVideoPath, const QString& newVideoPath, bool includeSubtitles,
                                       const FolderNames& oldFolder);

// The same with what the listing's lstat found of each sidecar and of the old
// video (when it is still there), for a caller that writes the moves down with
// their sources' identities at once and need not look at each file again.
struct PlannedSidecar {
    SidecarMove move;
    FileRecordFacts sourceFacts;
};
struct SidecarPlan {
    std::optional<FileRecordFacts> video;
    std::vector<PlannedSidecar> sidecars;
};
SidecarPlan planSidecarMoves(const QString& oldVideoPath, const QString& newVideoPath, bool includeSubtitles,
                             const FolderNames& oldFolder);

// The sidecars that belong with a video now, by the rule of the moves
// (subtitles included), in name order: what leaves with it when it is
// deleted. Nothing is changed. Blocking.
QStringList sidecarsOfVideo(const QString& videoPath);

// The planned moves whose new file name would pass the 255 bytes one name may
// have (bytes of the encoded name, as the kernel counts), so the caller can
// refuse the video's rename rather than leave those files behind.
QList<SidecarMove> sidecarMovesWithTooLongNames(const QList<SidecarMove>& planned);
// What the user is told for such a file: why the video was not renamed.
QString sidecarNameTooLongMessage(const SidecarMove& move);

// The narrower form for a rename of a video inside its folder: subtitle and
// NFO sidecars only, renamed without replace and never copied (a sidecar on
// another volume is left). Nothing when the stem did not change. Blocking.
SidecarResult renameSidecars(const QString& oldVideoPath, const QString& newVideoPath,
                             const SidecarIntentHook& beforeMove = {});

// Whether a sidecar's step needs the look at its target before it is written
// down and taken: every step but one written down ahead (`writtenAhead`)
// that stays in its folder and changes more than letter case.
bool targetNeedsLookFirst(const QString& from, const QString& to, const SidecarWrittenAhead& writtenAhead);

// Whether `fileName` is a sidecar kind that follows a video: ".srt", ".ass",
// ".ssa", ".sub", ".idx", ".vtt", ".mks", ".nfo", ".jpg", ".png" (any letter
// case), or a speech-onset cache ("….vlx-speech.json").
bool isFollowingSidecarName(const QString& fileName);
// Whether `fileName` is a subtitle file by its extension.
bool isSubtitleSidecarName(const QString& fileName);

}  // namespace vlx
