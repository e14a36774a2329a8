#pragma once

#include "app/library/library_notice_text.h"
#include "app/library/off_ui_thread_calls.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace vlx {

class LibraryDatabase;
class LibraryScanner;

// The Movies page's "Scan for new movies": scans the library roots of kind
// Movie, All or Media one after another on a background thread and reports
// its progress on the UI thread. One run at a time; a page that is closed
// meanwhile hears nothing more.
class MoviesScanRun : public QObject {
    Q_OBJECT

public:
    MoviesScanRun(std::shared_ptr<LibraryDatabase> database, LibraryScanner& scanner,
                  OffUiThreadCalls::Runner runner, QObject* parent = nullptr);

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

    std::shared_ptr<LibraryDatabase> database_;
    LibraryScanner& scanner_;
    OffUiThreadCalls calls_;
    bool scanning_ = false;
    QString status_;
};

}  // namespace vlx
