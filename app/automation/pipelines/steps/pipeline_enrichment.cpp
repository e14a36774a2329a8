#include "app/automation/pipelines/steps/pipeline_enrichment.h"

#include "app/automation/pipelines/steps/step_rules.h"
#include "app/catalog/names/filename_date.h"
#include "app/catalog/names/media_name_parser.h"
#include "app/catalog/names/title_similarity.h"
#include "app/core/file_hash.h"
#include "app/core/file_name_split.h"
#include "app/core/process_runner.h"
#include "app/db/library_database.h"
#include "app/db/queries/switching_yard_queries.h"
#include "app/naming/date_stamp.h"
#include "app/naming/engine/profile_naming.h"
#include "app/naming/media_file_name.h"
#include "app/naming/proposed_names.h"
#include "app/naming/recipes/photo_taken_date.h"
#include "app/naming/settings/local_naming_settings.h"
#include "app/yard/enrichment/item_enrichment.h"
#include "app/yard/intake/content_duplicates.h"

#include <QFileInfo>

#include <algorithm>
#include <exception>

namespace vlx {
namespace {

bool reusable(const MediaItem& item, const std::optional<YardItemType>& forced) {
    if (item.type == YardItemType::Unknown) return false;
    if (forced && item.type != *forced) return false;
    return item.tmdbId || item.tvdbId;
}

QString extensionOf(const QString& path) {
    return dottedExtensionOf(QFileInfo(path).fileName());
}

QString confidenceText(const std::optional<double>& confidence) {
    return confidence ? QString::number(*confidence) : QStringLiteral("null");
}

// Says in the item's match log how the pipeline came by it.
void notePipelineLine(MediaItem& item, const QString& line) {
    item.matchDebugLog = item.matchDebugLog.value_or(QString()) + u'\n' + line;
}

tl::unexpected<PipelineEnrichmentError> failedWith(const QString& message) {
    return tl::make_unexpected(PipelineEnrichmentError{PipelineEnrichmentError::Kind::failed, message});
}

// The step's preset; an id no preset has names as Plex Standard.
NamingPreset stepPreset(const QString& id) {
    if (auto preset = findNamingPreset(id)) return *preset;
    return *findNamingPreset(QStringLiteral("plex_standard"));
}

// A phone or camera video's name: the date and time it was taken in the
// capture date style (the stamp in its name, else the date it carries), then
// the append text; no naming rules. None when no date can be read.
std::optional<QString> recordingVideoName(const QString& path, const SettingsStore* settings) {
    std::optional<FilenameDate> taken = parseFilenameDate(QFileInfo(path).fileName());
    if (!taken) {
        const std::optional<QDateTime> recorded = takenDateOfCameraFile(ProcessRunner(), path);
        if (!recorded) return std::nullopt;
        taken = FilenameDate{*recorded, true};
    }
    LocalNamingOptions local;
    if (settings) {
        local.captureDateFormat = local_naming_settings::captureDateFormat(*settings);
        local.appendText = local_naming_settings::appendText(*settings);
    }
    return applyRenameProfile(
        formatDateStamp(taken->dateTime, taken->hasTime, extensionOf(path), local.captureDateFormat), local);
}

// A recording's name by when it was taken: a photo's by the photo naming, a
// video's as above.
std::optional<QString> recordingFileName(const EnrichmentParts& parts, const QString& path, HomeMediaKind kind) {
    if (kind == HomeMediaKind::Video) return recordingVideoName(path, parts.settings);
    return parts.nameFromFile ? parts.nameFromFile(path, QStringLiteral("photo")) : std::nullopt;
}

// A match read from the library carries no confidence: it is taken from how
// alike the first candidate's name and the show the file name gives are.
void backfillConfidence(MediaItem& item) {
    if (item.confidence && *item.confidence != 0) return;
    const QString title = firstCandidateName(item.candidatesJson);
    const QString show = parseMediaName(item.fileName, item.originalPath).showName.trimmed();
    if (title.isEmpty() || show.isEmpty()) return;
    item.confidence = std::clamp(titleSimilarity(show, title) / 100.0, 0.0, 1.0);
}

// Names a matched item under the step's naming settings, in memory: the first
// candidate's name (else the file name) with the item's numbers and a film's
// year (shown when the settings keep years in film names), then the user's
// chosen title when one applies to it.
Result<void, PipelineEnrichmentError> nameMatchedItem(LibraryDatabase& database, MediaItem& item, const QString& path,
                                                      const NamingSettingsSnapshot& naming) {
    QString title = firstCandidateName(item.candidatesJson);
    if (title.isEmpty()) title = item.fileName;
    if (title.isEmpty()) title = fileStemOf(QFileInfo(path).fileName());
    const QString extension = item.extension.isEmpty() ? extensionOf(path) : item.extension;
    const std::optional<MediaItemNameParts> parts = readNameParts(item.namePartsJson);
    const std::optional<QString> filmYear = parts ? parts->year : std::nullopt;
    item.newName = buildNameFromSettings(
        {title, item.season, item.episode, item.episodeEnd, item.episodeTitle, filmYear, extension, item.part},
        naming);
    const auto chosen = readChosenNames(database, QStringLiteral("Pipeline rename"));
    if (!chosen) {
        return tl::make_unexpected(PipelineEnrichmentError{PipelineEnrichmentError::Kind::chosenNamesUnreadable,
                                                           QStringLiteral("Could not read the chosen names")});
    }
    if (chosenNameForItem(item, chosen)) proposeItemName(item, chosen, proposeOptionsOf(naming), true);
    return {};
}

// A photo or a phone or camera video: named by when it was taken, never
// looked up, saved as the one item of its path.
Result<MediaItem, PipelineEnrichmentError> nameRecordingForPipeline(const EnrichmentParts& parts, const QString& path,
                                                                    HomeMediaKind kind) {
    LibraryDatabase& database = *parts.database;
    auto found = latestPipelineItem(database, path);
    if (!found) return failedWith(found.error().message);
    MediaItem item = found->value_or(MediaItem{});
    const QFileInfo file(path);
    const bool photo = kind == HomeMediaKind::Photo;
    item.originalPath = path;
    item.fileName = file.fileName();
    item.extension = extensionOf(path);
    item.type = photo ? YardItemType::Photo : YardItemType::HomeVideo;
    item.manualOverride = false;
    item.tmdbId.reset();
    item.tvdbId.reset();
    item.candidatesJson.reset();
    if (file.isFile()) item.fileSize = file.size();
    const std::optional<QString> name = recordingFileName(parts, path, kind);
    if (name && !name->isEmpty() && *name != item.fileName) {
        item.newName = name;
        item.status = YardStatus::Ready;
    } else {
        item.newName.reset();
        item.status = YardStatus::NoAction;
    }
    item.errorLog.reset();
    item.confidence = 1.0;
    notePipelineLine(item, QStringLiteral("[pipeline] %1: named from the file, never looked up")
                               .arg(photo ? QStringLiteral("Photo") : QStringLiteral("HomeVideo")));
    auto saved = database.run([&item](DbSession& session) -> DbResult<void> {
        auto stored = saveMediaItem(session, item);
        if (!stored) return tl::make_unexpected(stored.error());
        auto others = deleteOtherMediaItemsForPath(session, item.originalPath, item.id);
        if (!others) return tl::make_unexpected(others.error());
        return {};
    });
    if (!saved) return failedWith(saved.error().message);
    return item;
}

Result<MediaItem, PipelineEnrichmentError> enrichForPipeline(const EnrichmentParts& parts,
                                                             const PipelineEnrichmentRequest& request,
                                                             bool secondPass) {
    const NamingPreset preset = stepPreset(request.presetId);
    const NamingSettingsSnapshot naming = enrichmentNamingSettings(parts, preset);
    if (const auto kind = homeMediaKind(request.path)) return nameRecordingForPipeline(parts, request.path, *kind);

    LibraryDatabase& database = *parts.database;
    auto found = latestPipelineItem(database, request.path);
    if (!found) return failedWith(found.error().message);
    if (*found && reusable(**found, request.forcedType)) {
        // The match is kept; the name follows the step's preset (not saved).
        MediaItem item = std::move(**found);
        backfillConfidence(item);
        if (auto named = nameMatchedItem(database, item, request.path, naming); !named)
            return tl::make_unexpected(named.error());
        notePipelineLine(item, QStringLiteral("[pipeline] reused row %1 (cached match, confidence %2)")
                                   .arg(item.id)
                                   .arg(confidenceText(item.confidence)));
        return item;
    }

    const std::optional<qint64> cachedId = *found ? std::optional((*found)->id) : std::nullopt;
    MediaItem item = found->value_or(MediaItem{});
    const QFileInfo file(request.path);
    item.originalPath = request.path;
    item.fileName = file.fileName();
    item.extension = extensionOf(request.path);
    if (request.forcedType) {
        item.type = *request.forcedType;
    } else {
        item.type =
            guessMediaKind(item.fileName, request.path) == MediaKind::TV ? YardItemType::Tv : YardItemType::Movie;
    }
    item.status = YardStatus::Pending;
    item.manualOverride = request.forcedType.has_value();
    if (file.isFile()) {
        item.fileSize = file.size();
        if (const QString hash = computeFileHash(request.path); isComparableHash(hash)) item.fileHash = hash;
    }
    if (item.id == 0) {
        auto inserted = saveMediaItem(database, item);
        if (!inserted) return failedWith(inserted.error().message);
    }
    if (auto enriched = enrichItemCore(parts, item, true, preset); !enriched) return failedWith(enriched.error());
    auto stored = database.run([id = item.id](DbSession& session) { return mediaItemById(session, id); });
    if (stored && *stored) {
        const auto confidence = item.confidence;
        item = std::move(**stored);
        item.confidence = confidence;
    }
    notePipelineLine(item, QStringLiteral("[pipeline] fresh enrich into row %1 (cached=%2, status %3, confidence %4)")
                               .arg(item.id)
                               .arg(cachedId ? QString::number(*cachedId) : QStringLiteral("null"), item.status.text(),
                                    confidenceText(item.confidence)));
    // A match found now is named as a kept match is.
    if (secondPass || (!item.tmdbId && !item.tvdbId)) return item;
    return enrichForPipeline(parts, request, true);
}

}  // namespace

DbResult<std::optional<MediaItem>> latestPipelineItem(LibraryDatabase& database, const QString& path) {
    return database.run([&path](DbSession& session) { return latestMediaItemByOriginalPath(session, path); });
}

PipelineEnrichment makePipelineEnrichment(EnrichmentParts parts) {
    return [parts = std::move(parts)](const PipelineEnrichmentRequest& request) {
        try {
            return enrichForPipeline(parts, request, false);
        } catch (const std::exception& error) {
            return Result<MediaItem, PipelineEnrichmentError>(failedWith(QString::fromUtf8(error.what())));
        }
    };
}

}  // namespace vlx
