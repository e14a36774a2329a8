/*
 * Turns the progress of running scans into the text of one banner. indexingBanner is a plain
 * function of its arguments; IndexingBannerState gathers those from the scan state, the work gate
 * and the watched library roots, and runs it again whenever one of them reports a change. The root
 * paths are the only input it keeps itself, and listeners hear of a new banner only when it
 * differs from the last.
 */
#include "app/catalog/scan/indexing_banner_state.h"

#include "app/catalog/names/path_text.h"
#include "app/core/background_work_gate.h"
#include "app/db/streams/library_providers.h"

namespace vlx {
namespace {

// The last part of a path, split at "/" and "\"; the whole path when it has none.
QString displayNameOf(const QString& path) {
    const QString name = lastPathSegment(path);
    return name.isEmpty() ? path : name;
}

}  // namespace

IndexingBanner indexingBanner(const std::map<qint64, RootScanProgress>& running,
                              const std::map<qint64, QString>& rootPaths, int playbackHolds) {
    IndexingBanner banner;
    if (running.empty()) return banner;
    banner.shown = true;
    int total = 0;
    QStringList names;
    QString currentPath;
    for (const auto& [rootId, progress] : running) {
        total += progress.found;
        // A root whose path is not known yet still adds to the total but is not named. The count
        // of names, not of scans, therefore chooses the "Scanning" wording below.
        if (const auto root = rootPaths.find(rootId); root != rootPaths.end()) names << displayNameOf(root->second);
        // The map runs in order of root id, so with several scans the highest id that has a
        // current path is the one shown.
        if (!progress.currentPath.isEmpty()) currentPath = progress.currentPath;
    }
    banner.paused = playbackHolds > 0;
    const QString items =
        QString::number(total) + QStringLiteral(" item") + (total == 1 ? QString() : QStringLiteral("s"));
    // Pausing wins over the normal text and leaves out folder names and the current path.
    if (banner.paused) {
        banner.title = QStringLiteral("Indexing paused while a video is playing");
        banner.text = total < 1 ? QStringLiteral("Indexing carries on from where it stopped when you stop the video.")
                                : items + QStringLiteral(
                                              " found so far. Indexing carries on from here when you stop "
                                              "the video.");
        return banner;
    }
    banner.title = QStringLiteral("Indexing library…");
    QString prefix;
    if (names.size() == 1) prefix = QStringLiteral("Scanning ") + names.front() + QStringLiteral(" · ");
    if (names.size() > 1) prefix = QStringLiteral("Scanning %1 folders · ").arg(names.size());
    if (total < 1) {
        banner.text = prefix + QStringLiteral("Reading your folders — this can take a moment on large libraries.");
        return banner;
    }
    banner.text = prefix + items + QStringLiteral(" found so far");
    if (!currentPath.isEmpty()) banner.text += QStringLiteral(" · ") + displayNameOf(currentPath);
    return banner;
}

IndexingBannerState::IndexingBannerState(LibraryScanState& scans, BackgroundWorkGate& gate,
                                         std::shared_ptr<LibraryDatabase> database, QObject* parent)
    : QObject(parent), scans_(scans), gate_(gate) {
    connect(&scans_, &LibraryScanState::changed, this, &IndexingBannerState::rebuild);
    connect(&gate_, &BackgroundWorkGate::changed, this, &IndexingBannerState::rebuild);
    libraryRootsWatch(this, std::move(database), [this](const DbResult<std::vector<LibraryRoot>>& roots) {
        // A failed read keeps the names last known.
        if (!roots) return;
        rootPaths_.clear();
        for (const LibraryRoot& root : *roots) rootPaths_[root.id] = root.path;
        rebuild();
    });
    // Shows scans that are already running without waiting for the next signal.
    rebuild();
}

void IndexingBannerState::rebuild() {
    std::map<qint64, RootScanProgress> running;
    for (const qint64 rootId : scans_.scanningRoots()) {
        // A root can be listed without progress to show; it is then left out, and the banner stays
        // hidden if no other remains.
        if (const auto progress = scans_.progress(rootId)) running[rootId] = *progress;
    }
    IndexingBanner next = indexingBanner(running, rootPaths_, gate_.playbackHoldCount());
    // Many progress signals change nothing visible, and stopping here spares listeners a needless
    // update.
    if (next == banner_) return;
    banner_ = std::move(next);
    Q_EMIT changed();
}

}  // namespace vlx
