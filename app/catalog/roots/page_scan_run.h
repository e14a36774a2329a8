#pragma once

#include "app/catalog/library_notice_text.h"
#include "app/core/guarded_continuation.h"
#include "app/db/tables/library_roots_ignored_files.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace vlx {

class LibraryDatabase;
class LibraryScanner;

// Which roots a library page's scan button covers and what it tells the user.
struct PageScanKind {
    // The roots to scan, in list order.
    std::function<std::vector<LibraryRoot>(const std::vector<LibraryRoot>&)> rootsToScan;
    QString noRootTitle;   // the notice when no root fits
    QString failureTitle;  // the notice when a scan fails
    QString logName;       // names the run in the error journal
};

// The TV Shows page's scan: roots of kind TV, All or Media.
PageScanKind tvShowsScanKind();
// The Movies page's scan: roots of kind Movie, All or Media.
PageScanKind moviesScanKind();

// A library page's scan button: scans the page's roots one after another on
// a background thread and reports its progress on the UI thread. One run at
// a time; a page that is closed meanwhile hears nothing more.
class PageScanRun : public QObject {
    Q_OBJECT

public:
    PageScanRun(PageScanKind kind, std::shared_ptr<LibraryDatabase> database, LibraryScanner& scanner,
                BackgroundRunner runner, QObject* parent = nullptr);

    bool isScanning() const { return scanning_; }
    // "Scanning <root>...", "<n> found", or empty.
    const QString& statusText() const { return status_; }

    // Starts a run unless one is going on.
    void start();

Q_SIGNALS:
    void changed();
    // What the user is told at the end: the summary, that no root fits, or the failure.
    void finished(const vlx::LibraryNoticeText& notice);

private:
    void setStatus(const QString& status);

    PageScanKind kind_;
    std::shared_ptr<LibraryDatabase> database_;
    LibraryScanner& scanner_;
    BackgroundCalls calls_;
    bool scanning_ = false;
    QString status_;
};

}  // namespace vlx
