/*
 * Turns library rows into NFO files or embedded tags, one file after another, and words the
 * results. Each row is first flattened into named text values, which fill the user's title and
 * description templates. The expanded texts then go into an NFO document or a set of tags, with
 * the row's own title as the fallback for an empty one. Both batches carry on after a failed file
 * and return counts, from which the result texts are made. Only the embed batch can be stopped,
 * and it reports its progress when given a registry.
 */
#include "app/media/metadata_writer/metadata_batches.h"

#include "app/core/processing_center.h"
#include "app/media/metadata_writer/metadata_writer_service.h"
#include "app/media/metadata_writer/nfo_writer.h"

#include <QFileInfo>
#include <QStringList>

namespace vlx {
namespace {

// A missing number adds no key at all, so the template gets an absent name instead of an empty
// value.
void putNumber(QHash<QString, QString>& values, const char* name, const std::optional<qint64>& number) {
    if (number) values.insert(QString::fromLatin1(name), QString::number(*number));
}

void putText(QHash<QString, QString>& values, const char* name, const std::optional<QString>& text) {
    if (text) values.insert(QString::fromLatin1(name), *text);
}

std::optional<QString> numberText(const std::optional<qint64>& number) {
    return number ? std::optional(QString::number(*number)) : std::nullopt;
}

// Keeps "no text" apart from an empty text, so an empty description is handed on as absent.
std::optional<QString> noneWhenEmpty(const QString& text) {
    return text.isEmpty() ? std::nullopt : std::optional(text);
}

// The trim makes a result of nothing but blanks count as empty, which is what the callers test
// before they fall back.
QString expanded(const QString& text, const QHash<QString, QString>& values) {
    return expandMetadataTemplate(text, values).trimmed();
}

}  // namespace

QHash<QString, QString> templateValuesOf(const LibraryEpisode& episode) {
    QHash<QString, QString> values;
    putText(values, "show_name", episode.showName);
    putNumber(values, "season", episode.season);
    putNumber(values, "episode", episode.episode);
    putText(values, "episode_title", episode.episodeTitle);
    // These two ids belong to the series, not to the single episode.
    putNumber(values, "tmdb_id", episode.seriesTmdbId);
    putNumber(values, "tvdb_id", episode.seriesTvdbId);
    putText(values, "resolution", episode.resolution);
    return values;
}

QHash<QString, QString> templateValuesOf(const LibraryMovie& movie) {
    QHash<QString, QString> values;
    putText(values, "movie_title", movie.title);
    // The film's year is already text in the row, unlike the numbers beside it.
    putText(values, "year", movie.year);
    putNumber(values, "tmdb_id", movie.tmdbId);
    putNumber(values, "tvdb_id", movie.tvdbId);
    putText(values, "resolution", movie.resolution);
    return values;
}

QString expandMetadataTemplate(const QString& text, const QHash<QString, QString>& values) {
    return MetadataTemplate(text).render(values);
}

std::optional<EpisodeNfo> episodeNfoOf(const LibraryEpisode& episode, const MetadataTemplates& templates) {
    const QString show = episode.showName.value_or(QString()).trimmed();
    // A show name of only blanks counts as missing. Season and episode are tested for presence and
    // not for value, so season 0 is accepted.
    if (show.isEmpty() || !episode.season || !episode.episode) return std::nullopt;
    const QHash<QString, QString> values = templateValuesOf(episode);
    const QString title = expanded(templates.episodeTitle, values);
    EpisodeNfo nfo;
    nfo.firstEpisode = static_cast<int>(*episode.episode);
    // The fallback is the row's title as stored, which may itself be absent.
    nfo.episodeTitle = title.isEmpty() ? episode.episodeTitle : std::optional(title);
    nfo.season = static_cast<int>(*episode.season);
    nfo.showTitle = show;
    nfo.plot = noneWhenEmpty(expanded(templates.episodeDescription, values));
    return nfo;
}

// Unlike an episode, a film needs only a title to count as matched. That title, trimmed, is also
// the fallback, so the NFO's title is never empty.
std::optional<MovieNfo> movieNfoOf(const LibraryMovie& film, const MetadataTemplates& templates) {
    const QString rowTitle = film.title.value_or(QString()).trimmed();
    if (rowTitle.isEmpty()) return std::nullopt;
    const QHash<QString, QString> values = templateValuesOf(film);
    const QString title = expanded(templates.movieTitle, values);
    return MovieNfo{title.isEmpty() ? rowTitle : title, numberText(film.tmdbId), numberText(film.tvdbId), film.year,
                    noneWhenEmpty(expanded(templates.movieDescription, values))};
}

NfoBatchCounts writeNfoBatch(LibraryDatabase& database, const std::vector<LibraryEpisode>& episodes,
                             const std::vector<LibraryMovie>& films, const MetadataTemplates& templates) {
    NfoBatchCounts counts;
    // Together with the skip branches below, this adds each row to exactly one counter: 5 rows
    // with 1 unmatched and 1 failed write give 3 written, 1 skipped and 1 failed.
    const auto count = [&counts](const Result<NfoWriteOutcome>& written) {
        if (written) {
            ++counts.written;
        } else {
            ++counts.failed;
        }
    };
    for (const LibraryEpisode& episode : episodes) {
        if (const auto nfo = episodeNfoOf(episode, templates)) {
            count(writeEpisodeNfo(database, episode.filePath, *nfo));
        } else {
            ++counts.skipped;
        }
    }
    for (const LibraryMovie& film : films) {
        if (const auto nfo = movieNfoOf(film, templates)) {
            count(writeMovieNfo(database, film.filePath, *nfo));
        } else {
            ++counts.skipped;
        }
    }
    return counts;
}

// Both loops feed one shared step that fills in the templates, reports progress and writes the
// file. The loops themselves only prepare the tags that differ between episodes and films. The
// registry may be null, so each use of it is guarded.
EmbedBatchCounts embedMetadataBatch(MetadataWriterService& writer, ProcessingCenter* registry,
                                    const std::vector<LibraryEpisode>& episodes,
                                    const std::vector<LibraryMovie>& films, const MetadataTemplates& templates,
                                    std::stop_token stop) {
    EmbedBatchCounts counts;
    const qint64 total = static_cast<qint64>(episodes.size() + films.size());
    qint64 done = 0;
    if (registry) registry->startProcessingJob(kEmbedJobId, QStringLiteral("Embedding metadata"),
                                               QStringLiteral("0 of %1").arg(total));
    // One file; false when the batch was stopped.
    const auto embedOne = [&](const QString& path, const QString& titleTemplate, const QString& descriptionTemplate,
                              const QHash<QString, QString>& values, const std::optional<QString>& ownTitle,
                              EmbedTags tags) {
        // Checked before anything else, so no new file is begun once a stop was requested.
        if (stop.stop_requested()) return false;
        // An unsupported container is left before the progress update, so its name is not shown.
        // Returning true lets the batch go on.
        if (!acceptsEmbedding(path)) {
            ++counts.skipped;
            return true;
        }
        const QString title = expanded(titleTemplate, values);
        const QString description = expanded(descriptionTemplate, values);
        // Raised before the write, so the number shown includes the file being worked on.
        ++done;
        if (registry) registry->updateProcessingJob(kEmbedJobId, QFileInfo(path).fileName(), done, total);
        // `tags` is this call's own copy. Title and description are set here because they depend
        // on the templates; the other tags come from the loops.
        tags.title = title.isEmpty() ? ownTitle : std::optional(title);
        tags.description = noneWhenEmpty(description);
        // A write that fails after a stop request is taken as interrupted and adds to no counter.
        // One that succeeds despite the request is still counted as embedded, but the batch ends
        // after it.
        if (writer.embedMetadata(path, tags, stop)) {
            ++counts.embedded;
        } else if (!stop.stop_requested()) {
            ++counts.failed;
        }
        return !stop.stop_requested();
    };
    // Shared by both loops, so a stop among the episodes also keeps the films from starting.
    bool going = true;
    for (const LibraryEpisode& episode : episodes) {
        if (!going) break;
        EmbedTags tags;
        tags.tmdbId = numberText(episode.seriesTmdbId);
        tags.tvdbId = numberText(episode.seriesTvdbId);
        tags.show = episode.showName;
        tags.season = numberText(episode.season);
        tags.episode = numberText(episode.episode);
        going = embedOne(episode.filePath, templates.episodeTitle, templates.episodeDescription,
                         templateValuesOf(episode), episode.episodeTitle, tags);
    }
    for (const LibraryMovie& film : films) {
        if (!going) break;
        EmbedTags tags;
        tags.tmdbId = numberText(film.tmdbId);
        tags.tvdbId = numberText(film.tvdbId);
        // The film's year serves as the date tag; the show, season and episode tags stay unset.
        tags.date = film.year;
        going = embedOne(film.filePath, templates.movieTitle, templates.movieDescription, templateValuesOf(film),
                         film.title, tags);
    }
    // A stop during the last file also counts as cancelled, even though no file was left. With no
    // rows at all this stays false.
    counts.cancelled = !going;
    // Reached after a stop too, since the loops break instead of returning, so a job that was
    // started is also finished.
    if (registry) registry->finishProcessingJob(kEmbedJobId, std::nullopt, counts.cancelled, embedBatchDetail(counts));
    return counts;
}

// The embedded count is shown even at zero: 2 skipped files alone give "0 embedded, 2 skipped".
QString embedBatchDetail(const EmbedBatchCounts& counts) {
    QString detail = QStringLiteral("%1 embedded").arg(counts.embedded);
    if (counts.failed > 0) detail += QStringLiteral(", %1 failed").arg(counts.failed);
    if (counts.skipped > 0) detail += QStringLiteral(", %1 skipped").arg(counts.skipped);
    return detail;
}

QString embedResultText(const EmbedBatchCounts& counts) {
    QString text = QStringLiteral("Embed complete \u2014 %1 succeeded").arg(counts.embedded);
    if (counts.failed > 0) text += QStringLiteral(" \u2022 %1 failed").arg(counts.failed);
    if (counts.skipped > 0) text += QStringLiteral(" \u2022 %1 skipped").arg(counts.skipped);
    return text;
}

// The parts are joined with commas and closed by one full stop, so a clean run of 2 reads "2
// written."
QString nfoResultText(const NfoBatchCounts& counts) {
    QStringList parts{QStringLiteral("%1 written").arg(counts.written)};
    if (counts.skipped > 0) {
        parts << QStringLiteral("%1 skipped because they are not matched to a show and episode or a film yet")
                     .arg(counts.skipped);
    }
    if (counts.failed > 0) parts << QStringLiteral("%1 could not be written").arg(counts.failed);
    return parts.join(QStringLiteral(", ")) + u'.';
}

QString nothingToEmbedText(int total) {
    return QStringLiteral("None of the %1 selected files are .mkv / .mp4 / .m4v.").arg(total);
}

// The first number is what will really be rewritten: 5 selected with 2 unsupported asks about 3.
// `unsupported` must not exceed `total`, or that number turns negative.
QString embedQuestionText(int total, int unsupported) {
    QString text = QStringLiteral("This will rewrite %1 file(s) in place using ffmpeg.\n").arg(total - unsupported);
    if (unsupported > 0) {
        text += QStringLiteral("%1 file(s) with unsupported containers will be skipped.\n").arg(unsupported);
    }
    return text + QStringLiteral("A temporary copy is made during processing, but the original is replaced with the "
                                 "tagged version.");
}

// Takes the whole selection, because the unmatched rows are only found while the batch runs.
QString nfoQuestionText(int total) {
    return QStringLiteral("This writes an .nfo file beside each of the %1 selected file(s) that has been matched; the "
                          "rest are skipped. An .nfo already there with different content is kept as a backup "
                          "(name.nfo.bak), and one with the same content is left alone.")
        .arg(total);
}

}  // namespace vlx
