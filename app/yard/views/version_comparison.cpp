/*
 * Compares two versions of a file by their quality scores and prepares the facts as rows of text.
 * compareVersionFiles() probes both files at once and falls back on the library's record when the
 * probe tells nothing about the existing one. It reaches disk and database only through two
 * functions passed in, which versionProbeOf() and libraryFactsOf() make from the real services. A
 * failed probe merely leaves facts empty, whereas a failed library read or an exception fails the
 * whole comparison.
 */
#include "app/yard/views/version_comparison.h"

#include "app/catalog/scan/quality_rules.h"
#include "app/core/formatters.h"
#include "app/db/library_database.h"
#include "app/db/queries/library_finders.h"

#include <QDebug>
#include <QFileInfo>

#include <exception>
#include <future>

namespace vlx {

namespace {

const QString kUnknown = QStringLiteral("?");

QString orUnknown(const QString& value) {
    return value.isEmpty() ? kUnknown : value;
}

QString bitrateText(const ComparedFile& file) {
    if (!file.quality.bitrateKbps) return kUnknown;
    return QString::number(*file.quality.bitrateKbps) + QStringLiteral(" kbps");
}

// Joins what is known: codec "aac" with 6 channels gives "AAC 6ch", channels alone give "6ch", and
// neither gives "?".
QString audioText(const ComparedFile& file) {
    QStringList parts;
    if (!file.quality.audioCodec.isEmpty()) parts << file.quality.audioCodec.toUpper();
    if (file.quality.audioChannels) parts << QString::number(*file.quality.audioChannels) + QStringLiteral("ch");
    return parts.isEmpty() ? kUnknown : parts.join(QLatin1Char(' '));
}

QString sizeText(const ComparedFile& file) {
    return file.sizeBytes ? formatByteSize(*file.sizeBytes) : kUnknown;
}

// Rounded for display only; the verdict compares the full scores. 71.24 and 71.21 both read
// "71.2", yet the first is the better one.
QString scoreText(const ComparedFile& file) {
    return QString::number(versionScore(file), 'f', 1);
}

// Serves both episode and movie rows, which name these fields alike. A row without a video codec
// yields nothing, even if it has other values.
template <class Row>
std::optional<ComparedFile> factsOfRow(const Row& row) {
    if (!row.videoCodec || row.videoCodec->isEmpty()) return std::nullopt;
    ComparedFile facts;
    facts.quality.videoCodec = *row.videoCodec;
    facts.quality.audioCodec = row.audioCodec.value_or(QString());
    if (row.audioChannels) facts.quality.audioChannels = static_cast<int>(*row.audioChannels);
    facts.quality.resolution = row.resolution.value_or(QString());
    facts.quality.bitrateKbps = row.bitrateKbps;
    facts.quality.tracksJson = row.tracksJson;
    facts.quality.frameRate = row.frameRate;
    facts.quality.hdr = hdrFormatFromText(row.hdrFormat);
    facts.quality.verdict = QualityVerdict::unknown;
    facts.sizeBytes = row.fileSize;
    return facts;
}

// The size does not count, since it can be known without the probe having found out anything about
// the video.
bool wasProbed(const ComparedFile& file) {
    return !file.quality.videoCodec.isEmpty() || !file.quality.resolution.isEmpty();
}

// Turns a failure into empty facts, so that the other file's facts can still be shown.
ComparedFile probedOrEmpty(const Result<ComparedFile>& probed, const QString& path) {
    if (probed) return *probed;
    qInfo().noquote() << QStringLiteral("[VersionComparison] %1 could not be probed: %2").arg(path, probed.error());
    return {};
}

}  // namespace

double versionScore(const ComparedFile& file) {
    return qualityScore(file.quality);
}

// There is no tolerance: only equal scores are similar, and 80.1 against 80.0 already decides.
VersionVerdict versionVerdict(double thisScore, double existingScore) {
    if (thisScore > existingScore) return VersionVerdict::thisBetter;
    if (thisScore < existingScore) return VersionVerdict::existingBetter;
    return VersionVerdict::similar;
}

QString versionVerdictText(VersionVerdict verdict) {
    switch (verdict) {
        case VersionVerdict::thisBetter:
            return QStringLiteral("This file is better quality");
        case VersionVerdict::existingBetter:
            return QStringLiteral("Existing file is better quality");
        case VersionVerdict::similar:
            break;
    }
    return QStringLiteral("Files are similar quality");
}

std::vector<VersionComparisonRow> versionComparisonRows(const ComparedFile& thisFile, const ComparedFile& existing) {
    // Runs one function on both files, so the two columns are always formatted alike. It takes a
    // plain function pointer, to which the lambdas below convert because they capture nothing.
    auto row = [&](const QString& label, QString (*valueOf)(const ComparedFile&)) {
        return VersionComparisonRow{label, valueOf(thisFile), valueOf(existing)};
    };
    return {
        row(QStringLiteral("Resolution"), [](const ComparedFile& f) { return orUnknown(f.quality.resolution); }),
        row(QStringLiteral("Codec"), [](const ComparedFile& f) { return orUnknown(f.quality.videoCodec.toUpper()); }),
        row(QStringLiteral("Bitrate"), bitrateText),
        row(QStringLiteral("Audio"), audioText),
        row(QStringLiteral("Size"), sizeText),
        row(QStringLiteral("Score"), scoreText),
    };
}

// Looks among the episodes first, then the movies. A path found in neither gives an empty
// optional, not an error.
DbResult<std::optional<ComparedFile>> libraryQualityFacts(DbSession& session, const QString& path) {
    auto episode = libraryEpisodeByPath(session, path);
    if (!episode) return tl::make_unexpected(episode.error());
    if (*episode) {
        // An episode row without usable facts does not end the search; the movies are still asked.
        if (auto facts = factsOfRow(**episode)) return facts;
    }
    auto movie = libraryMovieByPath(session, path);
    if (!movie) return tl::make_unexpected(movie.error());
    if (*movie) return factsOfRow(**movie);
    return std::optional<ComparedFile>{};
}

Result<VersionComparison> compareVersionFiles(const QString& thisPath, const QString& existingPath,
                                                             const VersionProbe& probe,
                                                             const LibraryFactsLookup& libraryFacts) {
    try {
        // The async policy forces a separate thread, so the probes overlap and `probe` must bear
        // two calls at once. Capturing by reference holds even if the other probe throws, because
        // the future's destructor waits for this task.
        auto existingProbe = std::async(std::launch::async, [&] { return probe(existingPath); });
        VersionComparison comparison;
        comparison.thisFile = probedOrEmpty(probe(thisPath), thisPath);
        // get() rethrows what the other thread threw, so it has to stay inside the try block.
        comparison.existing = probedOrEmpty(existingProbe.get(), existingPath);
        if (!wasProbed(comparison.existing)) {
            auto facts = libraryFacts(existingPath);
            if (!facts) return tl::make_unexpected(facts.error());
            // Replaces the existing file's facts as a whole, size included, instead of mixing them
            // with the probe's. If the library knows nothing either, the probe's facts stay.
            if (*facts) comparison.existing = **facts;
        }
        return comparison;
    } catch (const std::exception& error) {
        return tl::make_unexpected(QString::fromStdString(error.what()));
    }
}

// The returned function refers to `probe`, which must outlive it.
VersionProbe versionProbeOf(MediaProbe& probe) {
    return [&probe](const QString& path) -> Result<ComparedFile> {
        auto report = probe.scoreFile(path);
        if (!report) return tl::make_unexpected(report.error());
        ComparedFile file;
        file.quality = std::move(*report);
        const QFileInfo info(path);
        // For anything but an existing regular file the size stays unset and is shown as "?", not
        // as 0.
        if (info.isFile()) file.sizeBytes = info.size();
        return file;
    };
}

// Refers to `database`, which must outlive the returned function. Of a database error only the
// message is passed on; a path without facts remains a success with an empty optional.
LibraryFactsLookup libraryFactsOf(LibraryDatabase& database) {
    return [&database](const QString& path) -> Result<std::optional<ComparedFile>> {
        auto facts = database.run([path](DbSession& session) { return libraryQualityFacts(session, path); });
        if (!facts) return tl::make_unexpected(facts.error().message);
        return *facts;
    };
}

}  // namespace vlx
