#include "app/automation/pipelines/steps/pipeline_enrichment.h"

#include "app/automation/pipelines/steps/step_rules.h"
#include "app/catalog/names/filename_date.h"
#include "app/core/file_name_split.h"
#include "app/core/process_runner.h"
#include "app/db/library_database.h"
#include "app/db/queries/switching_yard_queries.h"
#include "app/naming/date_stamp.h"
#include "app/naming/engine/profile_naming.h"
#include "app/naming/proposed_names.h"
#include "app/naming/recipes/photo_taken_date.h"
#include "app/naming/settings/local_naming_settings.h"
#include "app/yard/enrichment/item_enrichment.h"

#include <QFileInfo>

namespace vlx {
namespace {

bool reusable(const MediaItem& item, const std::optional<YardItemType>& forced) {
    if (item.type == YardItemType::Unknown) return false;
    if (forced && item.type != *forced) return false;
    if (!item.tmdbId && !item.tvdbId) return false;
    return item.newName && !item.newName->isEmpty();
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

}  // namespace

DbResult<std::optional<MediaItem>> latestPipelineItem(LibraryDatabase& database, const QString& path) {
    return database.run([&path](DbSession& session) { return latestMediaItemByOriginalPath(session, path); });
}

PipelineEnrichment makePipelineEnrichment(EnrichmentParts parts) {
    return [parts = std::move(parts)](
               const PipelineEnrichmentRequest& request) -> Result<MediaItem, PipelineEnrichmentError> {
        LibraryDatabase& database = *parts.database;
        auto found = latestPipelineItem(database, request.path);
        if (!found) return failedWith(found.error().message);
        const NamingPreset preset = stepPreset(request.presetId);
        if (*found && reusable(**found, request.forcedType)) {
            // The match is kept; the name follows the step's preset (not saved).
            MediaItem item = std::move(**found);
            const auto chosen = readChosenNames(database, QStringLiteral("Pipeline rename"));
            if (!chosen) {
                return tl::make_unexpected(PipelineEnrichmentError{PipelineEnrichmentError::Kind::chosenNamesUnreadable,
                                                                   QStringLiteral("Could not read the chosen names")});
            }
            proposeItemName(item, chosen, proposeOptionsOf(enrichmentNamingSettings(parts, preset)), true);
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
        item.status = YardStatus::Pending;
        item.manualOverride = request.forcedType.has_value();
        if (request.forcedType) item.type = *request.forcedType;
        if (file.isFile()) item.fileSize = file.size();
        if (homeMediaKind(request.path) == HomeMediaKind::Video) {
            // Recordings are named by when they were taken, never looked up.
            item.type = YardItemType::HomeVideo;
            item.manualOverride = false;
            item.tmdbId.reset();
            item.tvdbId.reset();
            item.candidatesJson.reset();
            item.errorLog.reset();
            const std::optional<QString> name = recordingVideoName(request.path, parts.settings);
            if (name && *name != item.fileName) {
                item.newName = name;
                item.status = YardStatus::Ready;
            } else {
                item.newName.reset();
                item.status = YardStatus::NoAction;
            }
            item.confidence = 1.0;
            notePipelineLine(item, QStringLiteral("[pipeline] HomeVideo: named from the file, never looked up"));
            auto saved = database.run([&item](DbSession& session) -> DbResult<void> {
                auto stored = saveMediaItem(session, item);
                if (!stored) return tl::make_unexpected(stored.error());
                auto others = deleteOtherMediaItemsWithPath(session, item.originalPath, item.id);
                if (!others) return tl::make_unexpected(others.error());
                return {};
            });
            if (!saved) return failedWith(saved.error().message);
            return item;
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
        notePipelineLine(item,
                         QStringLiteral("[pipeline] fresh enrich into row %1 (cached=%2, status %3, confidence %4)")
                             .arg(item.id)
                             .arg(cachedId ? QString::number(*cachedId) : QStringLiteral("null"), item.status.text(),
                                  confidenceText(item.confidence)));
        return item;
    };
}

}  // namespace vlx
