#pragma once

#include "app/catalog/scan/library_scanner.h"
#include "app/db/tables/library_roots_ignored_files.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <stop_token>
#include <vector>

namespace vlx {

// What a run over several roots found, collected root by root.
struct ScanBatchSummary {
    int found = 0;    // of the roots that ran or stopped part-way
    int missing = 0;  // of the roots that ran
    int back = 0;     // of the roots that ran
    int ran = 0;
    QStringList alreadyRunning;
    QStringList notScanned;  // "<name> (<title in lower case>)" when the refusal has a title
    QStringList stoppedPartWay;

    bool operator==(const ScanBatchSummary&) const = default;
};

// The name a root goes by in summaries: the last component of its path.
QString rootDisplayName(const QString& rootPath);

void addToScanBatchSummary(ScanBatchSummary& summary, const QString& rootName, const RootScanResult& result);
// The sentences about roots that were not scanned normally; nothing when all ran.
std::optional<QString> scanBatchSummaryText(const ScanBatchSummary& summary);

// The roots the TV Shows page's and the Movies page's scan buttons cover, in list order.
std::vector<LibraryRoot> rootsForTvScan(const std::vector<LibraryRoot>& roots);
std::vector<LibraryRoot> rootsForMovieScan(const std::vector<LibraryRoot>& roots);

// How a screen follows a run over several roots. Every member may be empty.
struct RootScanRun {
    bool detectMissing = false;
    // Asked before each root; when it says no, the run ends there with no summary.
    std::function<bool()> keepGoing;
    std::function<void(const LibraryRoot& root)> rootStarting;
    std::function<void(const LibraryRoot& root, int found, const QString& path)> progress;
    std::function<void(const LibraryRoot& root)> rootEnded;
    // Stops the root being scanned (it ends as stopped part-way).
    std::stop_token stop;
};

// Scans the roots one after another (never two at a time) and collects their
// results. A root that another scan is already scanning is not waited for. A
// scan error ends the run and passes on. Blocks: call it on a worker thread.
std::optional<ScanBatchSummary> scanRootsInTurn(LibraryScanner& scanner, const std::vector<LibraryRoot>& roots,
                                                const RootScanRun& run);

}  // namespace vlx
