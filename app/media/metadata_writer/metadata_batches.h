#pragma once

#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_movies.h"
#include "app/media/metadata_writer/nfo_documents.h"
#include "app/naming/settings/metadata_templates.h"

#include <QHash>
#include <QString>

#include <functional>
#include <optional>
#include <stop_token>
#include <vector>

namespace vlx {

class LibraryDatabase;
class MetadataWriterService;
class ProcessingCenter;

// The template variables of one library row, as text.
QHash<QString, QString> templateValuesOf(const LibraryEpisode& episode);
QHash<QString, QString> templateValuesOf(const LibraryMovie& movie);

// The template with every placeholder replaced by the row's value (see
// MetadataTemplate); callers trim the result.
QString expandMetadataTemplate(const QString& text, const QHash<QString, QString>& values);

// The NFO of one row: its title from the title template (the row's own when
// the template gives nothing) and its plot from the description template
// (none when it gives nothing). None for an episode without a show name,
// season and episode, or a film without a title: nothing matched it yet.
std::optional<EpisodeNfo> episodeNfoOf(const LibraryEpisode& episode, const MetadataTemplates& templates);
std::optional<MovieNfo> movieNfoOf(const LibraryMovie& film, const MetadataTemplates& templates);

struct NfoBatchCounts {
    int written = 0;
    int skipped = 0;  // not matched to a show and episode, or a film
    int failed = 0;
};

// Writes the NFO file of each row (`episodeNfoOf`, `movieNfoOf`) beside its
// video (episodes first, then films), one file at a time; a row that has
// none is skipped. Blocking.
NfoBatchCounts writeNfoBatch(LibraryDatabase& database, const std::vector<LibraryEpisode>& episodes,
                             const std::vector<LibraryMovie>& films, const MetadataTemplates& templates);

struct EmbedBatchCounts {
    int embedded = 0;
    int failed = 0;
    int skipped = 0;    // not ".mkv", ".mp4" or ".m4v"
    bool cancelled = false;
};

// The Processing Center's job of an embed batch.
inline const QString kEmbedJobId = QStringLiteral("embed_metadata");

// Embeds the tags of each row into its video (episodes first, then films),
// one file at a time, shown in the Processing Center (when given) under
// "embed_metadata" with each file's name and the count done. A stop request
// ends the file under way (which stays as it was) and the batch. Blocking.
EmbedBatchCounts embedMetadataBatch(MetadataWriterService& writer, ProcessingCenter* registry,
                                    const std::vector<LibraryEpisode>& episodes,
                                    const std::vector<LibraryMovie>& films, const MetadataTemplates& templates,
                                    std::stop_token stop = {});

// "3 embedded, 1 failed, 2 skipped" (the last two only when not zero).
QString embedBatchDetail(const EmbedBatchCounts& counts);
// "Embed complete — 3 succeeded • 1 failed • 2 skipped".
QString embedResultText(const EmbedBatchCounts& counts);
// "2 written, 1 skipped because they are not matched to a show and episode or
// a film yet, 1 could not be written."
QString nfoResultText(const NfoBatchCounts& counts);

// The texts of the menu's questions for `total` rows of which `unsupported`
// have another container than ".mkv", ".mp4" or ".m4v".
QString nothingToEmbedText(int total);
QString embedQuestionText(int total, int unsupported);
QString nfoQuestionText(int total);

}  // namespace vlx
