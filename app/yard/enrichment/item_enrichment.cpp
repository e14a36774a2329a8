/*
 * Takes one Yard item to a settled state and saves the result. enrichSingleItem is the outer
 * layer, which opens and closes the progress entry and turns failures into an error state, while
 * enrichItemCore chooses the route. A vanished file is settled at once, a file that is not a video
 * goes through nameFromOwnFacts, and an item that needs a search goes through lookUp. The
 * callbacks in EnrichmentParts are optional and tested before use, but parts.database must be set.
 */
#include "app/yard/enrichment/item_enrichment.h"

#include "app/core/notification_hook.h"

#include "app/catalog/scan/file_kinds.h"
#include "app/db/library_database.h"
#include "app/naming/chosen_names.h"
#include "app/naming/proposed_names.h"
#include "app/yard/media_item_status.h"

#include <QDebug>
#include <QFileInfo>

#include <exception>

namespace vlx {
namespace {

// An unset log counts as empty, so even the first entry begins with a line break.
void appendLine(std::optional<QString>& log, const QString& text) {
    log = log.value_or(QString()) + QLatin1Char('\n') + text;
}

void clearPlaceholderName(MediaItem& item) {
    if (isPlaceholderName(item.newName)) item.newName.reset();
}

// A placeholder stands for a look-up under way, never for a proposal.
bool hasProposal(const MediaItem& item) {
    return item.newName && !isPlaceholderName(item.newName);
}

// Gives an empty function when no progress display is attached, so a direct caller tests it first.
// The lambda holds copies of the callback, id and name and does not depend on the item staying
// alive.
AnalysisProgress stageReporter(const EnrichmentParts& parts, const MediaItem& item) {
    if (!parts.progress.beginItem) return {};
    return [begin = parts.progress.beginItem, id = item.id, name = item.fileName](const QString& stage) {
        begin(id, name, stage);
    };
}

Result<void> nameFromOwnFacts(const EnrichmentParts& parts, MediaItem& item, LibraryFileKind kind,
                                             const QString& path, const NamingSettingsSnapshot& naming) {
    if (const AnalysisProgress stage = stageReporter(parts, item)) stage(QStringLiteral("Reading the file…"));
    const QString kindText = libraryFileKindName(kind);
    const std::optional<QString> name = parts.nameFromFile ? parts.nameFromFile(path, kindText) : std::nullopt;
    // A missing, empty or identical name leaves nothing to rename, so the item settles without a
    // proposal.
    if (!name || name->isEmpty() || *name == item.fileName) {
        item.newName.reset();
        item.status = YardStatus::NoAction;
    } else {
        item.newName = *name;
        item.status = YardStatus::Ready;
        markNoActionIfUnchanged(item, naming.organiseKey);
    }
    // This route needs no look-up, so the error text of an earlier attempt is dropped.
    item.errorLog.reset();
    appendLine(item.matchDebugLog, QStringLiteral("[file-params] %1: named from the file, no lookup").arg(kindText));
    return saveEnrichedItem(*parts.database, item);
}

Result<void> lookUp(const EnrichmentParts& parts, MediaItem& item, const NamingSettingsSnapshot& settings) {
    LibraryDatabase& database = *parts.database;
    if (parts.markExactBinaryDuplicate) {
        auto duplicate = parts.markExactBinaryDuplicate(database, item);
        if (!duplicate) return tl::make_unexpected(duplicate.error());
        // A duplicate ends the look-up as a success: the analysis, the naming and the save below
        // are skipped.
        if (*duplicate) return {};
    }
    if (parts.analyzeItem) {
        // The client is handed over only when online mode and TheTVDB are both switched on.
        // Otherwise the analysis still runs, with a null client.
        VlxProxy* client = settings.useOnlineMode && settings.useTvdb ? parts.client : nullptr;
        parts.analyzeItem(database, item, settings, stageReporter(parts, item), client);
    }
    // A placeholder still present after the analysis must not be saved as if it were a proposed
    // name.
    clearPlaceholderName(item);
    if (const auto chosen = readChosenNames(database, QStringLiteral("Switching Yard"))) {
        proposeItemName(item, chosen, proposeOptionsOf(settings));
    }
    markNoActionIfUnchanged(item, settings.organiseKey);
    if (auto saved = saveEnrichedItem(database, item); !saved) return saved;
    // Comes after the save has succeeded, so a match is not remembered for an item whose save
    // failed.
    if (parts.rememberTvMatch) parts.rememberTvMatch(item);
    return {};
}

}  // namespace

Result<void> saveEnrichedItem(LibraryDatabase& database, MediaItem& item) {
    auto saved = saveMediaItem(database, item);
    if (!saved) return tl::make_unexpected(saved.error().message);
    return {};
}

QString missingFileReason(const QString& originalPath) {
    return QStringLiteral(
               "File not found on disk — it may have been moved, renamed, or deleted outside VLX.\n"
               "Last known location: ") +
           originalPath + QStringLiteral("\nRemove the item from the list, or re-import it from its new location.");
}

bool hasTvdbOnlyCandidate(const std::optional<QString>& candidatesJson) {
    if (!candidatesJson) return false;
    // Searches the raw text instead of parsing it, so both spellings are needed: with and without
    // a space after the colon. The flag on any candidate counts, not just on the first.
    return candidatesJson->contains(QLatin1String(R"("_tvdbOnly":true)")) ||
           candidatesJson->contains(QLatin1String(R"("_tvdbOnly": true)"));
}

NamingSettingsSnapshot enrichmentNamingSettings(const EnrichmentParts& parts, const std::optional<NamingPreset>& preset) {
    NamingSettingsSnapshot settings = parts.settings ? currentNamingSettings(*parts.settings) : NamingSettingsSnapshot{};
    if (preset) {
        // The preset replaces these two values only; the rest stays as the current settings, or
        // the defaults when parts.settings is null, have it.
        settings.format = preset->format;
        settings.platform = preset->platform;
    }
    return settings;
}

Result<void> enrichItemCore(const EnrichmentParts& parts, MediaItem& item, bool apiPass,
                            const std::optional<NamingPreset>& preset) {
    // An item without a path skips this check and is handled by its file name below.
    if (!item.originalPath.isEmpty() && !QFileInfo::exists(item.originalPath)) {
        item.status = YardStatus::Error;
        item.newName.reset();
        item.errorLog = missingFileReason(item.originalPath);
        return saveEnrichedItem(*parts.database, item);
    }
    const QString path = item.originalPath.isEmpty() ? item.fileName : item.originalPath;
    const NamingSettingsSnapshot naming = enrichmentNamingSettings(parts, preset);
    if (const auto kind = nonVideoMediaKind(path)) return nameFromOwnFacts(parts, item, *kind, path, naming);

    // One of the two ids is enough to avoid a look-up when a proposal exists. A caller can force
    // one without apiPass by clearing newName, as applyFolderConsensus does.
    if (apiPass || !hasProposal(item) || (!item.tvdbId && !item.tmdbId)) return lookUp(parts, item, naming);

    // An item with a proposal and any other status is left as it is, without a save.
    if (item.status != YardStatus::Pending) return {};
    item.status = hasTvdbOnlyCandidate(item.candidatesJson) ? YardStatus::Review : YardStatus::Ready;
    return saveEnrichedItem(*parts.database, item);
}

void enrichSingleItem(const EnrichmentParts& parts, MediaItem& item, bool apiPass) {
    if (parts.progress.beginItem) {
        parts.progress.beginItem(item.id, item.fileName,
                                 apiPass ? QStringLiteral("API pass...") : QStringLiteral("Starting..."));
    }
    Result<void> done;
    try {
        // An exception becomes an ordinary failure here, so both kinds share the handling below.
        done = enrichItemCore(parts, item, apiPass);
    } catch (const std::exception& failure) {
        done = tl::make_unexpected(QString::fromUtf8(failure.what()));
    }
    if (!done) {
        const QString& error = done.error();
        const QString entry = item.fileName + QStringLiteral(": ") + error;
        if (parts.progress.addError) parts.progress.addError(entry);
        qWarning().noquote() << u"_enrichSingleItem error: " + entry;
        item.status = YardStatus::Error;
        clearPlaceholderName(item);
        appendLine(item.errorLog, error);
        // If saving the error state fails as well, that is only logged; the item in memory still
        // carries the error, and the notification still goes out.
        if (auto saved = saveMediaItem(*parts.database, item); !saved) {
            qWarning().noquote() << u"putMediaItem failed while saving error state for " + item.fileName + u": " +
                                        saved.error().message;
        }
        raiseNotification(QStringLiteral("enrichmentFailed"),
                          {{"file", item.fileName.toStdString()}, {"error", error.toStdString()}});
    }
    // Reached after success and failure alike, so the entry opened at the start is closed.
    if (parts.progress.finishItem) parts.progress.finishItem(item.id);
}

}  // namespace vlx
