/*
 * Fills the callables of the enrichment parts with the real services. One function binds the run
 * flag, the progress display and the remembered matches to the Yard's state; the other binds
 * analysis, file naming, content analysis and the duplicate checks. The second reads the settings
 * and database out of the parts while it runs, so both must be set before it is called.
 */
#include "app/yard/enrichment/enrichment_wiring.h"

#include "app/identify/content_analysis/content_analysis_service.h"
#include "app/track_record/file_product_steps.h"
#include "app/yard/analysis/file_parameter_naming.h"
#include "app/yard/analysis/item_analysis.h"
#include "app/yard/intake/content_duplicates.h"
#include "app/yard/intake/same_episode_duplicates.h"
#include "app/yard/switching_yard_state.h"
#include "app/yard/yard_list_operations.h"

#include <stdexcept>

namespace vlx {

// The callables keep plain pointers to the state and to objects it hands out, so the state must
// outlive the parts and every copy of them.
void attachYardState(EnrichmentParts& parts, SwitchingYardState& state) {
    SwitchingYardState* yard = &state;
    parts.tryBeginEnrichment = [yard] { return yard->tryBeginEnrichment(); };
    parts.endEnrichment = [yard] { yard->endEnrichment(); };
    EnrichmentProgress* progress = &state.enrichmentProgress();
    parts.progress = EnrichmentProgressCalls{[progress](qint64 id, const QString& fileName, const QString& stage) {
                                                 progress->beginItemProgress(id, fileName, stage);
                                             },
                                             [progress](qint64 id) { progress->finishItemProgress(id); },
                                             [progress](const QString& text) { progress->addProgressError(text); },
                                             [progress](bool on) { progress->setProgressRunning(on); }};
    parts.prefetchProgress = [yard](std::optional<std::pair<int, int>> step) { yard->setPrefetchProgress(step); };
    parts.drainAutoRenameIds = [yard] { return yard->drainAutoRenameIds(); };
    RememberedTvMatches* remembered = &state.rememberedTvMatches();
    parts.rememberTvMatch = [remembered](const MediaItem& item) { remembered->rememberTvMatch(item); };
    parts.reapplyRememberedTvMatch = [remembered](MediaItem& item, qint64 showId, bool tvdbOnly) {
        return remembered->reapplyRememberedTvMatch(item, showId, tvdbOnly);
    };
}

void attachYardServices(EnrichmentParts& parts, PixelSizeReader pixelSize) {
    parts.analyzeItem = analyzeItem;
    // Without settings the file namer stays empty, and a run then decides such items without it.
    if (const SettingsStore* settings = parts.settings) {
        // The weak pointer keeps the callable, and any copy of it, from holding the library open
        // after its owners have let go of it.
        std::weak_ptr<LibraryDatabase> library = parts.database;
        // The second argument goes unused: the kind is worked out from the path itself. The namer
        // is built anew on each call, so changed naming options count from the next file on.
        parts.nameFromFile = [settings, library, pixelSize](const QString& path, const QString&) {
            const std::optional<LibraryFileKind> kind = nonVideoMediaKind(path);
            // The locked pointer lives to the end of the call, so the database cannot go away
            // while the namer uses it. A library already closed gives no name.
            const std::shared_ptr<LibraryDatabase> database = library.lock();
            if (!kind || !database) return std::optional<QString>();
            auto namer = fileBasedNamer(*database, *settings, *kind, pixelSize);
            // The item then ends in "Error" with this reason instead of "No Action".
            if (!namer)
                throw std::runtime_error(
                    QString(QStringLiteral("the naming options could not be read: ") + namer.error()).toStdString());
            return (*namer)(path);
        };
    }
    std::weak_ptr<LibraryDatabase> library = parts.database;
    // The library roots are looked up when the check is made, not when the parts are wired, so
    // roots added later are included. With the library gone the list of roots is empty.
    const auto programCheck = [library] {
        const std::shared_ptr<LibraryDatabase> database = library.lock();
        return AnalysisProgramCheck::forLibraryRoots(database ? libraryRootPathsOf(*database) : QStringList());
    };
    // Shared ownership lets the callable be copied, as std::function requires, with all copies
    // using one service. It is const because several threads may call it.
    auto contentAnalysis =
        std::make_shared<const ContentAnalysisService>(standardContentAnalyzers(programCheck), programCheck);
    parts.analyzeContent = [contentAnalysis](const ContentAnalysisRequest& request) {
        return contentAnalysis->analyze(request.filePath, request.settings, request.episodes, request.progress,
                                        request.season);
    };
    parts.markExactBinaryDuplicate = [](LibraryDatabase& database, MediaItem& item) {
        return markExactBinaryDuplicate(database, item);
    };
    parts.checkSameEpisodeDuplicates = [](LibraryDatabase& database, const std::optional<QSet<qint64>>& onlyIds) {
        // No set and an empty set differ: no set checks every TV item, while an empty one is
        // passed on as a restriction to no ids.
        return onlyIds ? checkSameEpisodeDuplicates(database, *onlyIds) : checkSameEpisodeDuplicates(database);
    };
}

}  // namespace vlx
