#pragma once

#include "app/catalog/scan/library_scan_state.h"

#include <QObject>
#include <QString>

#include <map>
#include <memory>
#include <vector>

namespace vlx {

class BackgroundWorkGate;
class LibraryDatabase;

// What the indexing banner says. Not shown: no root is being scanned.
struct IndexingBanner {
    bool shown = false;
    bool paused = false;  // a video plays: no spinner
    QString title;
    QString text;

    bool operator==(const IndexingBanner&) const = default;
};

// The banner for the running root scans (by root id), the library roots
// (id to path) and the number of playback holds on the work gate. Every
// running scan counts towards the items found; only roots still in the list
// are named, by the last part of their path.
IndexingBanner indexingBanner(const std::map<qint64, RootScanProgress>& running,
                              const std::map<qint64, QString>& rootPaths, int playbackHolds);

// The live banner: follows the scan state, the library roots and the work
// gate, and says `changed` whenever what the banner shows changes. Lives on
// the UI thread; the scans and the gate report from their own threads.
class IndexingBannerState : public QObject {
    Q_OBJECT
public:
    IndexingBannerState(LibraryScanState& scans, BackgroundWorkGate& gate, std::shared_ptr<LibraryDatabase> database,
                        QObject* parent = nullptr);

    const IndexingBanner& banner() const { return banner_; }

Q_SIGNALS:
    void changed();

private:
    void rebuild();

    LibraryScanState& scans_;
    BackgroundWorkGate& gate_;
    std::map<qint64, QString> rootPaths_;
    IndexingBanner banner_;
};

}  // namespace vlx
