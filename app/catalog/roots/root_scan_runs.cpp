/*
 * Scans several roots one by one on the calling thread and folds each result into a
 * ScanBatchSummary, which scanBatchSummaryText turns into sentences for the user. The kind filters
 * choose which roots go into such a run. Callbacks in RootScanRun let a screen follow along or end
 * the run early.
 */
#include "app/catalog/roots/root_scan_runs.h"

#include "app/catalog/roots/root_kinds.h"

#include <QDir>

#include <algorithm>

namespace vlx {

// The path is cleaned first, so "/m/TV/" gives "TV". A path without components, such as "/", is
// returned as it is.
QString rootDisplayName(const QString& rootPath) {
    const QStringList parts = QDir::cleanPath(rootPath).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return parts.isEmpty() ? rootPath : parts.last();
}

// The status decides what counts: a stopped scan adds its found files but not its missing or back
// counts, and does not raise `ran`.
void addToScanBatchSummary(ScanBatchSummary& summary, const QString& rootName, const RootScanResult& result) {
    switch (result.status) {
        case RootScanStatus::ran:
            summary.found += result.found;
            summary.missing += result.missing;
            summary.back += result.back;
            ++summary.ran;
            break;
        case RootScanStatus::alreadyRunning:
            summary.alreadyRunning.append(rootName);
            break;
        case RootScanStatus::refused:
            // A root "TV" refused with the title "Folder Not Found" is listed as "TV (folder not
            // found)".
            summary.notScanned.append(
                result.title ? rootName + QStringLiteral(" (") + result.title->toLower() + QLatin1Char(')') : rootName);
            break;
        case RootScanStatus::stopped:
            summary.found += result.found;
            summary.stoppedPartWay.append(rootName);
            break;
    }
}

std::optional<QString> scanBatchSummaryText(const ScanBatchSummary& summary) {
    QStringList sentences;
    const QString comma = QStringLiteral(", ");
    if (!summary.alreadyRunning.isEmpty()) {
        sentences.append(QStringLiteral("Already being scanned: ") + summary.alreadyRunning.join(comma) +
                         QStringLiteral(". Their counts show on their rows when they finish."));
    }
    if (!summary.notScanned.isEmpty()) {
        sentences.append(QStringLiteral("Not scanned: ") + summary.notScanned.join(comma) + QLatin1Char('.'));
    }
    if (!summary.stoppedPartWay.isEmpty()) {
        sentences.append(QStringLiteral("Stopped part-way: ") + summary.stoppedPartWay.join(comma) + QLatin1Char('.'));
    }
    // With every list empty there is nothing to explain, even if the counts are not zero.
    if (sentences.isEmpty()) return std::nullopt;
    return sentences.join(QLatin1Char(' '));
}

namespace {

std::vector<LibraryRoot> rootsOfKinds(const std::vector<LibraryRoot>& roots, bool (*covered)(RootKind)) {
    std::vector<LibraryRoot> kept;
    std::copy_if(roots.begin(), roots.end(), std::back_inserter(kept),
                 [covered](const LibraryRoot& root) { return covered(root.type.value()); });
    return kept;
}

}  // namespace

std::vector<LibraryRoot> rootsForTvScan(const std::vector<LibraryRoot>& roots) {
    return rootsOfKinds(roots, &coveredByTvScan);
}

std::vector<LibraryRoot> rootsForMovieScan(const std::vector<LibraryRoot>& roots) {
    return rootsOfKinds(roots, &coveredByMovieScan);
}

// An empty list yields a summary of zeros, not nullopt; nullopt means that keepGoing ended the
// run, and the counts gathered until then are dropped. A stop request does not leave the loop by
// itself: the remaining roots are still passed to the scanner unless keepGoing says no.
std::optional<ScanBatchSummary> scanRootsInTurn(LibraryScanner& scanner, const std::vector<LibraryRoot>& roots,
                                                const RootScanRun& run) {
    ScanBatchSummary summary;
    for (const LibraryRoot& root : roots) {
        if (run.keepGoing && !run.keepGoing()) return std::nullopt;
        if (run.rootStarting) run.rootStarting(root);
        RootScanOptions options;
        options.detectMissing = run.detectMissing;
        if (run.progress) {
            // Holds `run` by reference, so `run` must live as long as the scanner may report
            // progress.
            options.onProgress = [&run, root](int found, const QString& path) { run.progress(root, found, path); };
        }
        RootScanResult result;
        try {
            result = scanner.scanLibraryRoot(root, options, run.stop);
        } catch (...) {
            // Keeps rootStarting and rootEnded paired when a scan throws, so a screen does not go
            // on showing the root as scanning.
            if (run.rootEnded) run.rootEnded(root);
            throw;
        }
        addToScanBatchSummary(summary, rootDisplayName(root.path), result);
        if (run.rootEnded) run.rootEnded(root);
    }
    return summary;
}

}  // namespace vlx
