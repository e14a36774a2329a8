#pragma once

#include "app/core/area_hook.h"
#include "app/db/tables/media_relations.h"

#include <QString>
#include <QVariantMap>

#include <optional>

namespace vlx {

// The kinds of link between a parent file and a file made from it.
inline constexpr auto kSubtitleOf = "subtitle_of";
inline constexpr auto kTranscodeOf = "transcode_of";
inline constexpr auto kNfoFor = "nfo_for";
inline constexpr auto kPosterFor = "poster_for";
inline constexpr auto kThumbnailFor = "thumbnail_for";
inline constexpr auto kScreenshotFor = "screenshot_for";

// How one derived file is to follow its parent's new name: it keeps its folder
// and takes `newName`.
struct DerivedNamePlan {
    QString path;     // the child's current full path
    QString newName;  // a file name, not a path
    QString relationKind;
    std::optional<QString> label;  // shown after the kind: "thumb12", "720p", "language: en, forced"
    bool operator==(const DerivedNamePlan&) const = default;
};

// One child that can follow its parent: the link, the child's item and its plan.
struct CascadeCandidate {
    qint64 relationId = 0;
    qint64 childItemId = 0;
    DerivedNamePlan plan;
    bool operator==(const CascadeCandidate&) const = default;
};

// The last component of a path without its extension (fileExtension).
QString derivedFileStem(const QString& path);

// The plan of a subtitle that follows its video: given the video's new path
// without extension (here in the subtitle's own folder), the subtitle's path,
// the relation's kind and its decoded tags ("language", "forced"). The
// subtitles area provides it (the sidecar name grammar) at start-up; while it
// is empty a subtitle gets no plan and keeps its name.
AreaHook<std::optional<DerivedNamePlan>(const QString& newBasePath, const QString& subtitlePath,
                                        const QString& relationKind, const QVariantMap& metadata)>&
relatedSubtitleNamingHook();
// The transcode's new name: the stem, its resolution tag (from the tags, else
// from a name ending such as ".720p" or ".hdr"), its extension.
std::optional<DerivedNamePlan> transcodeDerivedName(const QString& stem, const QString& childPath,
                                                    const MediaRelation& relation,
                                                    const MediaRelationVariantTags& tags);
// The plan of one child under the parent's new stem; none for a blank stem,
// an unknown kind, a subtitle while no naming is installed, a child without
// an extension (NFO files excepted), or a name that would not be one plain
// file name of the child's folder.
std::optional<DerivedNamePlan> planDerivedName(const QString& childPath, const QString& stem,
                                               const MediaRelation& relation);

// The kind as the user reads it ("Subtitle", "Metadata (NFO)"); an unknown kind as it is.
QString relationKindLabel(const QString& relationKind);

// A cascade of more than this many files asks the user to type the new name.
inline constexpr int kLargeCascadeSize = 20;
bool isLargeCascade(int candidateCount);

}  // namespace vlx
