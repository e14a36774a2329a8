#pragma once

#include <QStringList>

namespace vlx {

// Every `changeType` the program writes to the Track Record (or brought in
// from an older version's list), so that what shows a type can be checked to
// know each of them. A writer of a new type adds it here.
inline const QStringList& recordedChangeTypes() {
    static const QStringList types{
        // files renamed, moved, removed and put back
        QStringLiteral("rename"), QStringLiteral("move"), QStringLiteral("delete"), QStringLiteral("trash"),
        QStringLiteral("trash_restore"), QStringLiteral("pipeline_rename"), QStringLiteral("pipeline_move"),
        QStringLiteral("watchfolder_move"), QStringLiteral("folder_rename"), QStringLiteral("workflow_cascade_rename"),
        QStringLiteral("workflow_hold_swept"), QStringLiteral("move_detected"), QStringLiteral("pipeline_failure"),
        // subtitles and other files the program writes
        QStringLiteral("subtitle_offset"), QStringLiteral("subtitle_replace"), QStringLiteral("subtitle_rescue"),
        QStringLiteral("subtitle_generate"), QStringLiteral("nfo_write"), QStringLiteral("nfo_replace"),
        QStringLiteral("metadata_embed"),
        // conversions
        QStringLiteral("photo_shrink"), QStringLiteral("photo_convert"), QStringLiteral("transcode-create"),
        QStringLiteral("transcode-replace"), QStringLiteral("transcode-delete-original"),
        QStringLiteral("transcode-archive-original"), QStringLiteral("transcode-extract-subtitle"),
        // library rows and matches
        QStringLiteral("server_match"), QStringLiteral("library_remove"), QStringLiteral("title_override"),
        QStringLiteral("show_merge"), QStringLiteral("film_to_tv"), QStringLiteral("fix_match"),
        QStringLiteral("match_confirmed"), QStringLiteral("reclassify_movie"), QStringLiteral("reclassify_episode"),
        QStringLiteral("promote_home_video"), QStringLiteral("dissolve_show")};
    return types;
}

}  // namespace vlx
