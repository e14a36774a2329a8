#pragma once

// What the Movies and TV Shows pages are both built from: the services they
// both use, their posters, the title row with the scan, the part over the content with its search delay
// and view toggles, the page-wide keys, the duplicate badges and the context
// their table streams read in.

#include "app/browse/duplicate_paths.h"
#include "app/core/guarded_continuation.h"
#include "app/db/streams/library_providers.h"

#include <QFuture>
#include <QImage>
#include <QKeySequence>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QHBoxLayout;
class QLabel;
class QObject;
class QPushButton;
class QThreadPool;
class QTimer;
class QVBoxLayout;
class QWidget;

namespace vlx {

class LibraryDatabase;
class LibraryIdentify;
class LibraryScanner;
class PageScanRun;
class PosterArtLookups;
class ProgressRing;
class ProxyHealthState;
class SettingsStore;
class ViewModeButton;

// What both library pages use of the application's services.
struct LibraryPageServices {
    std::shared_ptr<LibraryDatabase> database;
    LibraryScanner& scanner;
    LibraryIdentify& identify;
    SettingsStore& settings;
    // The application's background threads (runInBackground).
    BackgroundRunner runInBackground;
    // The poster look-ups; one of the page's own when left empty.
    std::shared_ptr<PosterArtLookups> posters;
    // The process's gate when left empty.
    const BackgroundWorkGate* gate = nullptr;
    // The entries badged as duplicates and the way to the Duplicates page.
    DuplicateLinks duplicates = {};
    // The hosted client's health for the look-up banner; none: the banner
    // tells only look-ups that cannot run.
    ProxyHealthState* lookUpHealth = nullptr;
};

// A page's posters: the look-ups it was given, or its own over the database
// and settings, and two threads of its own that decode the poster files, so
// that no poster is ever decoded on the UI thread.
class PagePosters {
public:
    explicit PagePosters(const LibraryPageServices& services);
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

// The part over a page's content that hides while one entry is open: the
// look-up banner, then what the page adds to `column`.
struct PageTopPart {
    QWidget* widget = nullptr;
    QVBoxLayout* column = nullptr;
};

// Adds a page's top part to `layout`.
PageTopPart addPageTopPart(QWidget* page, QVBoxLayout* layout, const LibraryPageServices& services);

// The wait after the last keystroke in a page's search box, started again by
// each keystroke; `apply` runs when it ends while the page shows.
QTimer* addSearchDelay(QWidget* page, int delayMs, std::function<void()> apply);

// A page's "List" and "Cards" toggles.
struct ViewModeButtons {
    ViewModeButton* list = nullptr;
    ViewModeButton* cards = nullptr;

    // Marks the toggle of the view shown.
    void show(bool listShown) const;
};

// Adds the toggles to `row`; a click hands `choose` true for the cards.
ViewModeButtons addViewModeButtons(QWidget* page, QHBoxLayout* row, const QString& listTooltip,
                                   const QString& cardsTooltip, std::function<void(bool cards)> choose);

// Hands `apply` the files badged as duplicates now and after each change;
// nothing without `paths`.
void followDuplicates(QObject* page, const DuplicatePaths* paths, std::function<void(const DuplicatesIndex&)> apply);

// A key that works while the keyboard is anywhere on `page`.
void addPageShortcut(QWidget* page, const QKeySequence& keys, std::function<void()> action);

// A toolbar button for an action this build cannot carry out: disabled, its
// tooltip saying so.
QPushButton* unavailablePageButton(const QString& label, const QString& tooltip, const QString& key,
                                   QWidget* parent = nullptr);

// The context a page's table streams read in: its database and gate, and
// the scanner, whose runs slow the streams down.
LibraryStreamContext pageStreamContext(const LibraryPageServices& services);

}  // namespace vlx
