/*
 * Turns the rows of the library database into transcode estimates and hands them to the caller's
 * sink one at a time. A walk first loads the test for originals and trash, then reads episodes,
 * films and finally home videos together with pictures, page by page. Video rows are reduced to
 * AnalysisFileFacts, which analyzeLibraryFile estimates from the stored columns or after a probe;
 * pictures go through pictureEstimateHook. A file that fails is logged and passed over, while a
 * failed database read ends the walk with an error.
 */
#include "app/media/transcode/transcode_analysis_service.h"

#include "app/catalog/scan/quality_rules.h"
#include "app/db/library_database.h"
#include "app/db/row_writes.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_media_items.h"
#include "app/db/tables/library_movies.h"
#include "app/media/transcode/learned_factors.h"
#include "app/media/transcode/size_model.h"

#include <QDebug>
#include <QFileInfo>

#include <exception>

namespace vlx {

namespace {

void logAnalysisError(const QString& path, const QString& error) {
    qInfo().noquote() << QStringLiteral("TranscodeAnalysisService: error analyzing %1: %2").arg(path, error);
}

// Fits a row type that has these column names, here episodes and films. A size missing from the
// row becomes 0, which analyzeLibraryFile takes as a reason to probe the file.
template <class Row>
AnalysisFileFacts factsOfVideoRow(const Row& row) {
    AnalysisFileFacts facts;
    facts.path = row.filePath;
    facts.sizeBytes = row.fileSize.value_or(0);
    facts.resolution = row.resolution;
    facts.videoCodec = row.videoCodec;
    facts.bitrateKbps = row.bitrateKbps;
    facts.isHdr = row.isHdr;
    facts.hdrFormat = row.hdrFormat;
    facts.qualityVerdict = row.qualityVerdict;
    facts.frameRate = row.frameRate;
    facts.tracksJson = row.tracksJson;
    return facts;
}

// Reads the rows that follow afterId, at most kAnalysisPageSize of them, narrowed by an optional
// SQL condition. Each page is a run of its own, so files are probed between database runs and not
// inside one.
template <class Table>
DbResult<std::vector<typename Table::Row>> analysisPage(LibraryDatabase& database, qint64 afterId,
                                                        const QByteArray& condition = {}) {
    return database.run([&](DbSession& session) {
        return session.template select<Table>(keysetPageSql(Table::definition(), condition),
                                              keysetPageParams(afterId, kAnalysisPageSize));
    });
}

}  // namespace

MediaQualityReport reportFromStoredColumns(const AnalysisFileFacts& facts) {
    MediaQualityReport report;
    report.videoCodec = facts.videoCodec.value_or(QString());
    report.sizeBytes = facts.sizeBytes;
    report.bitrateKbps = facts.bitrateKbps;
    report.resolution = facts.resolution.value_or(QString());
    report.hdr = storedHdrFormat(facts.hdrFormat, facts.isHdr);
    report.verdict = storedQualityVerdict(facts.qualityVerdict);
    report.frameRate = facts.frameRate;
    report.tracksJson = facts.tracksJson;
    return report;
}

std::optional<TranscodeEstimate> analyzeLibraryFile(MediaProbe& probe, const AnalysisFileFacts& facts,
                                                    const AnalysisInputs& inputs, std::stop_token stop) {
    try {
        if (!facts.videoCodec || facts.videoCodec->isEmpty() || facts.sizeBytes < 1) {
            // A file that is gone gives no estimate and no log line. Rows with a stored codec and
            // size skip this check.
            if (!QFileInfo::exists(facts.path)) return std::nullopt;
            const Result<MediaQualityReport> report = probe.scoreFile(facts.path, stop);
            if (!report) {
                logAnalysisError(facts.path, report.error());
                return std::nullopt;
            }
            MediaQualityReport probed = *report;
            // A probe that reports no size, or one below 1, falls back to the size on disk.
            if (!probed.sizeBytes || *probed.sizeBytes < 1) probed.sizeBytes = QFileInfo(facts.path).size();
            return estimateTranscode(facts.path, probed, inputs.capabilities);
        }
        return estimateTranscode(facts.path, reportFromStoredColumns(facts), inputs.capabilities, &inputs.learned,
                                 &inputs.samples, inputs.targetCodec);
    } catch (const std::exception& error) {
        // An exception from one file becomes a missing estimate here, so the walk in
        // analyzeLibrary goes on with the next row.
        logAnalysisError(facts.path, QString::fromUtf8(error.what()));
        return std::nullopt;
    }
}

TranscodeAnalysisService::TranscodeAnalysisService(LibraryDatabase& database, MediaProbe& probe)
    : database_(database), probe_(probe) {}

LearnedFactors TranscodeAnalysisService::loadFactors(const TranscodeSamples& samples) {
    const auto factors = database_.run([&](DbSession& session) -> DbResult<LearnedFactors> {
        return loadLearnedFactors(session, samples);
    });
    // A failed database read is not reported to the caller: the factors then come from the samples
    // alone.
    return factors ? *factors : curveFactorsFromSamples(samples);
}

Result<OriginalOrTrashTest> TranscodeAnalysisService::loadSkipTest() {
    auto test = loadOriginalOrTrashTest(database_).result();
    if (!test) return tl::make_unexpected(test.error().message);
    return *test;
}

Result<void> TranscodeAnalysisService::analyzeLibrary(const AnalysisInputs& inputs, const EstimateSink& found,
                                                      std::stop_token stop) {
    // Loaded once, before the first row is read. Without this test originals and trash would get
    // estimates too, so its failure ends the whole walk.
    const Result<OriginalOrTrashTest> skip = loadSkipTest();
    if (!skip) return tl::make_unexpected(skip.error());
    // Shared by the three walks: once handOut sets it to false, the current page is left and the
    // later walks read no page.
    bool listening = true;
    // A missing estimate leaves the walk as it is. The row's file name replaces the one in the
    // estimate only when it is not empty.
    const auto handOut = [&](std::optional<TranscodeEstimate> estimate, const QString& fileName, const QString& kind) {
        if (!estimate) return;
        if (!fileName.isEmpty()) estimate->fileName = fileName;
        estimate->kind = kind;
        listening = found(std::move(*estimate)) && !stop.stop_requested();
    };
    const auto walkVideos = [&]<class Table>(const QString& kind) -> Result<void> {
        for (qint64 cursor = 0; listening;) {
            const auto page = analysisPage<Table>(database_, cursor);
            if (!page) return tl::make_unexpected(page.error().message);
            for (const auto& row : *page) {
                if (!listening) break;
                if ((*skip)(row.filePath)) continue;
                handOut(analyzeLibraryFile(probe_, factsOfVideoRow(row), inputs, stop), row.fileName, kind);
            }
            // A page that is not full is the last one. With 1200 rows the pages hold 500, 500 and
            // 200; with 1000 a third, empty page ends the loop here, before back() could be called
            // on an empty vector.
            if (page->size() < static_cast<std::size_t>(kAnalysisPageSize)) break;
            cursor = page->back().id;
        }
        return {};
    };
    if (auto walked = walkVideos.template operator()<LibraryEpisodes>(QStringLiteral("tv")); !walked) return walked;
    if (auto walked = walkVideos.template operator()<LibraryMovies>(QStringLiteral("movie")); !walked) return walked;
    // Home videos and pictures share one walk in row order.
    for (qint64 cursor = 0; listening;) {
        const auto page =
            analysisPage<LibraryMediaItems>(database_, cursor, "media_type IN ('HomeVideo', 'Image')");
        if (!page) return tl::make_unexpected(page.error().message);
        for (const LibraryMediaItem& row : *page) {
            if (!listening) break;
            if ((*skip)(row.filePath)) continue;
            if (row.mediaType == QLatin1String("Image")) {
                const std::optional<QString> name =
                    row.fileName.isEmpty() ? std::nullopt : std::optional<QString>(row.fileName);
                handOut(pictureEstimateHook()(row.filePath, row.extension, name, row.fileSize), row.fileName,
                        QStringLiteral("photo"));
                continue;
            }
            AnalysisFileFacts facts;
            facts.path = row.filePath;
            facts.sizeBytes = row.fileSize.value_or(0);
            facts.resolution = row.resolution;
            handOut(analyzeLibraryFile(probe_, facts, inputs, stop), row.fileName, QStringLiteral("home"));
        }
        if (page->size() < static_cast<std::size_t>(kAnalysisPageSize)) break;
        cursor = page->back().id;
    }
    return {};
}

// The hook is built on the first call, so filling it at start-up does not depend on the order in
// which globals are constructed. Every caller gets the same object.
AreaHook<PictureEstimate>& pictureEstimateHook() {
    static AreaHook<PictureEstimate> hook;
    return hook;
}

}  // namespace vlx
