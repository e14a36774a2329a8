/*
 * Works out what FFmpeg is told for a tag embed: the container format for an extension, and the
 * full argument list, in which existing streams, chapters and tags are copied before the new tags
 * are laid over them. It runs nothing itself.
 */
#include "app/media/metadata_writer/tag_embedding.h"

#include "app/core/file_name_split.h"
#include "app/core/media_tool_input.h"

namespace vlx {
namespace {

// Each control character becomes one space, so "One\nTwo" turns into "One Two" and the length
// stays the same.
QString withoutControls(QString text) {
    for (QChar& c : text) {
        if (c.unicode() <= 0x1F || c.unicode() == 0x7F) c = u' ';
    }
    return text;
}

}  // namespace

// Expects the extension with its dot, in any case: ".M4V" gives "ipod". An empty result means the
// file cannot be tagged.
std::optional<QString> muxerForExtension(const QString& extension) {
    const QString lower = extension.toLower();
    if (lower == u".mkv" || lower == u".mka" || lower == u".mk3d") return QStringLiteral("matroska");
    if (lower == u".webm") return QStringLiteral("webm");
    if (lower == u".mp4") return QStringLiteral("mp4");
    if (lower == u".m4v" || lower == u".m4a") return QStringLiteral("ipod");
    if (lower == u".mov") return QStringLiteral("mov");
    return std::nullopt;
}

// Narrower than `muxerForExtension`: a .mov or .webm file has a muxer but is not accepted here.
// The extension is compared without its dot.
bool acceptsEmbedding(const QString& path) {
    const QString suffix = pathExtensionOf(path).toLower();
    return suffix == u"mkv" || suffix == u"mp4" || suffix == u"m4v";
}

QStringList embedArguments(const QString& input, const EmbedTags& tags, const QString& muxer, const QString& output) {
    // Mapping all of input 0 matters, because by default FFmpeg picks only one stream of a kind,
    // and the stream count check would then refuse the copy. `-y` allows writing to an output that
    // already exists, which `-nostdin` leaves no way to confirm.
    QStringList arguments = QStringList{QStringLiteral("-hide_banner"), QStringLiteral("-nostdin")} +
                            localInput(input) + QStringList{QStringLiteral("-y"),  QStringLiteral("-map"),
                                                            QStringLiteral("0"),   QStringLiteral("-map_metadata"),
                                                            QStringLiteral("0"),   QStringLiteral("-map_chapters"),
                                                            QStringLiteral("0"),   QStringLiteral("-c"),
                                                            QStringLiteral("copy")};
    const auto add = [&](const char* key, const std::optional<QString>& value, bool freeText) {
        // An absent value adds no argument, so the tag copied from the input stays. An empty but
        // present one gives "title=", which makes FFmpeg drop that tag.
        if (!value) return;
        arguments << QStringLiteral("-metadata")
                  << QString::fromLatin1(key) + u'=' + (freeText ? withoutControls(*value) : *value);
    };
    add("title", tags.title, true);
    add("show", tags.show, true);
    add("season_number", tags.season, false);
    add("episode_sort", tags.episode, false);
    add("description", tags.description, true);
    add("date", tags.date, true);
    add("tmdb_id", tags.tmdbId, false);
    add("tvdb_id", tags.tvdbId, false);
    // FFmpeg applies options to the next file named, so the format must come before the output,
    // and the output last.
    arguments << QStringLiteral("-f") << muxer << output;
    return arguments;
}

}  // namespace vlx
