#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace vlx {

// The tags one embed writes into a video; absent ones are left as they are.
struct EmbedTags {
    std::optional<QString> description;
    std::optional<QString> title;
    std::optional<QString> tmdbId;
    std::optional<QString> tvdbId;
    std::optional<QString> date;
    std::optional<QString> season;
    std::optional<QString> episode;
    std::optional<QString> show;
};

// FFmpeg's muxer for a file extension (".mkv", any case), or none.
std::optional<QString> muxerForExtension(const QString& extension);

// Whether the embed batch takes files with this extension (".mkv", ".mp4", ".m4v").
bool acceptsEmbedding(const QString& path);

// The FFmpeg arguments that copy every stream, chapter and tag of `input`
// into `output` with the muxer `muxer`, the given tags set on top. Control
// characters in the free texts become spaces.
QStringList embedArguments(const QString& input, const EmbedTags& tags, const QString& muxer, const QString& output);

}  // namespace vlx
