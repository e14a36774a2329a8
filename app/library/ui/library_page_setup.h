#pragma once

// What the Movies and TV Shows pages are both built from: their posters, the
// title row with the scan, the page-wide keys and the context their table
// streams read in.

#include "app/db/streams/library_providers.h"

#include <QFuture>
#include <QImage>
#include <QKeySequence>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QObject;
class QPushButton;
class QThreadPool;
class QVBoxLayout;
class QWidget;

namespace vlx {

class LibraryDatabase;
class LibraryScanner;
class PageScanRun;
class PosterArtLookups;
class ProgressRing;
class SettingsStore;

// A page's posters: the look-ups it was given, or its own over the database
// and settings, and two threads of its own that decode the poster files, so
// that no poster is ever decoded on the UI thread.
class PagePosters {
public:
    PagePosters(std::shared_ptr<PosterArtLookups> given, const std::shared_ptr<LibraryDatabase>& database,
                SettingsStore& settings);
    ~PagePosters();
    PagePosters(const PagePosters&) = delete;
    PagePosters& operator=(const PagePosters&) = delete;

    PosterArtLookups& lookups() const { return *lookups_; }

    // The picture of the poster file that `file` finds, as `decode` reads it
    // on the decode threads; a null picture when no file is found. Nothing is
    // decoded once `context` (the page) is gone.
    [[nodiscard]] QFuture<QImage> decoded(const QFuture<std::optional<QString>>& file, QObject* context,
                                          std::function<QImage(const QString& file)> decode);

    // The page waits here before the models the decodes report to go.
    void waitForDecodes();

private:
    std::shared_ptr<PosterArtLookups> lookups_;
    std::unique_ptr<QThreadPool> decodeThreads_;
};

// The scan controls of a page's title row.
struct PageScanControls {
    QPushButton* button = nullptr;
    ProgressRing* ring = nullptr;
    QLabel* status = nullptr;

    // The button while no scan runs; the ring and the scan's progress while one does.
    void show(const PageScanRun& scan) const;
};

// Adds a page's title row to `layout`: its name, then the ring and progress of
// `scan` and the button labelled `scanLabel` that starts it.
PageScanControls addPageTitleRow(QWidget* page, QVBoxLayout* layout, const QString& title, const QString& scanLabel,
                                 PageScanRun* scan);

// A key that works while the keyboard is anywhere on `page`.
void addPageShortcut(QWidget* page, const QKeySequence& keys, std::function<void()> action);

// A toolbar button for an action this build cannot carry out: disabled, its
// tooltip saying so.
QPushButton* unavailablePageButton(const QString& label, const QString& tooltip, const QString& key,
                                   QWidget* parent = nullptr);

// The context a page's table streams read in: its database and gate, and
// the scanner, whose runs slow the streams down.
LibraryStreamContext pageStreamContext(const std::shared_ptr<LibraryDatabase>& database, const BackgroundWorkGate* gate,
                                       const LibraryScanner& scanner);

}  // namespace vlx
