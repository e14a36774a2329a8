/*
 * Builds the pieces that library pages share and wires them to the page, so that a page only has
 * to place them and supply callbacks. Most helpers make their widgets or timers as children of the
 * page, which then owns them, and return what the page must drive later. Posters take a longer
 * path: a look-up future is continued on the page's thread, decoded on a small private pool, and
 * delivered through a second future.
 */
#include "app/browse/ui/library_page_setup.h"

#include "app/browse/movies/file_actions.h"
#include "app/browse/ui/view_mode_button.h"
#include "app/catalog/roots/page_scan_run.h"
#include "app/catalog/scan/library_scanner.h"
#include "app/core/guarded_continuation.h"
#include "app/identify/metadata/poster_art_lookups.h"
#include "app/identify/ui/look_up_status_banner.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/elided_label.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/offered_action.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPromise>
#include <QPushButton>
#include <QShortcut>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>

namespace vlx {

PagePosters::PagePosters(const LibraryPageServices& services)
    : lookups_(services.posters), decodeThreads_(std::make_unique<QThreadPool>()) {
    if (!lookups_) {
        lookups_ = std::make_shared<PosterArtLookups>(std::make_shared<PosterArtService>(
            services.database, services.settings, std::make_unique<PosterArtCache>()));
    }
    decodeThreads_->setMaxThreadCount(2);
}

PagePosters::~PagePosters() = default;

// The returned future is started at once and finished later in one of two places: in the
// continuation when no file was found, or on a pool thread after `decode`. If the promise is
// dropped before either, its destructor cancels the future, so a waiter is not left hanging.
QFuture<QImage> PagePosters::decoded(const QFuture<std::optional<QString>>& file, QObject* context,
                                     std::function<QImage(const QString& file)> decode) {
    // QPromise can only be moved, while std::function needs copyable callables; the shared pointer
    // lets both lambdas hold the same promise.
    auto promise = std::make_shared<QPromise<QImage>>();
    promise->start();
    QFuture<QImage> picture = promise->future();
    // The pool is captured as a bare pointer, so this object must still exist whenever the
    // continuation runs.
    continueOnThreadOf(
        context, file,
        [threads = decodeThreads_.get(), promise, decode = std::move(decode)](const std::optional<QString>& found) {
            if (!found) {
                promise->addResult(QImage());
                promise->finish();
                return;
            }
            // `decode` runs on a pool thread from here on and must not touch widgets.
            threads->start([promise, decode, found = *found] {
                promise->addResult(decode(found));
                promise->finish();
            });
        });
    return picture;
}

// Covers only decodes already handed to the pool; a look-up still pending is not waited for.
void PagePosters::waitForDecodes() {
    decodeThreads_->waitForDone();
}

void PageScanControls::show(const PageScanRun& scan) const {
    const bool scanning = scan.isScanning();
    button->setVisible(!scanning);
    ring->setVisible(scanning);
    status->setVisible(scanning);
    // A scan that has no progress text yet gets a fixed one, so the label is never blank beside
    // the ring.
    const QString& text = scan.statusText();
    status->setText(text.isEmpty() ? QStringLiteral("Scanning...") : text);
}

// The controls come back with no scan state applied; the caller has to call show() on them at
// first and after each change. `scan` is kept as a bare pointer by the button's handler and must
// outlive it.
PageScanControls addPageTitleRow(QWidget* page, QVBoxLayout* layout, const QString& title, const QString& scanLabel,
                                 PageScanRun* scan) {
    auto* row = new QHBoxLayout();
    auto* name = new ElidedLabel(title, 1, page);
    QFont font = name->font();
    font.setPointSizeF(22);
    font.setWeight(QFont::DemiBold);
    name->setFont(font);
    row->addWidget(name, 1);
    PageScanControls controls;
    controls.ring = new ProgressRing(16, 2, page);
    controls.status = toneLabel(QString(), 12, TextTone::Secondary, 400, page, false);
    controls.button = new PrimaryButton(scanLabel, page);
    QObject::connect(controls.button, &QPushButton::clicked, page, [scan] { scan->start(); });
    row->addWidget(controls.ring);
    row->addWidget(controls.status);
    row->addWidget(controls.button);
    layout->addLayout(row);
    return controls;
}

PageTopPart addPageTopPart(QWidget* page, QVBoxLayout* layout, const LibraryPageServices& services) {
    PageTopPart top;
    top.widget = new QWidget(page);
    top.column = new QVBoxLayout(top.widget);
    top.column->setContentsMargins(0, 0, 0, 0);
    top.column->addWidget(new LookUpStatusBanner(services.settings, services.lookUpHealth, top.widget));
    layout->addWidget(top.widget);
    return top;
}

// The timer is returned stopped. Calling start() on it while it runs begins the wait again, which
// is what merges several keystrokes into one `apply`.
QTimer* addSearchDelay(QWidget* page, int delayMs, std::function<void()> apply) {
    auto* delay = new QTimer(page);
    delay->setSingleShot(true);
    delay->setInterval(delayMs);
    // Visibility is tested when the wait ends, not when it starts; a wait that ends on a hidden
    // page is dropped and not made up for later.
    QObject::connect(delay, &QTimer::timeout, page, [page, apply = std::move(apply)] {
        if (page->isVisible()) apply();
    });
    return delay;
}

void ViewModeButtons::show(bool listShown) const {
    list->setActive(listShown);
    cards->setActive(!listShown);
}

ViewModeButtons addViewModeButtons(QWidget* page, QHBoxLayout* row, const QString& listTooltip,
                                   const QString& cardsTooltip, std::function<void(bool cards)> choose) {
    // `choose` is taken by reference here because this lambda is used only within the call, but
    // the click handler copies it, as the parameter is gone once the function returns.
    const auto toggle = [page, row, &choose](const QString& text, const QString& tooltip, bool cards) {
        auto* button = new ViewModeButton(text, tooltip, page);
        QObject::connect(button, &QToolButton::clicked, page, [choose, cards] { choose(cards); });
        row->addWidget(button);
        return button;
    };
    // A click only reports the choice; the marks change when the page calls show().
    ViewModeButtons buttons;
    buttons.list = toggle(QStringLiteral("List"), listTooltip, false);
    buttons.cards = toggle(QStringLiteral("Cards"), cardsTooltip, true);
    return buttons;
}

void followDuplicates(QObject* page, const DuplicatePaths* paths, std::function<void(const DuplicatesIndex&)> apply) {
    if (paths == nullptr) return;
    // Runs before this function returns, so whatever `apply` touches must already be built.
    apply(paths->index());
    QObject::connect(paths, &DuplicatePaths::changed, page,
                     [paths, apply = std::move(apply)] { apply(paths->index()); });
}

void addPageShortcut(QWidget* page, const QKeySequence& keys, std::function<void()> action) {
    auto* shortcut = new QShortcut(keys, page);
    // Qt's default context would fire the key for focus anywhere in the window, even outside this
    // page.
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(shortcut, &QShortcut::activated, page, std::move(action));
}

QPushButton* unavailablePageButton(const QString& label, const QString& tooltip, const QString& key, QWidget* parent) {
    auto* button = secondaryButton(label, parent);
    button->setObjectName(key);
    OfferedAction::backedBy(false).applyTo(*button, tooltip);
    return button;
}

LibraryStreamContext pageStreamContext(const LibraryPageServices& services) {
    LibraryStreamContext context;
    context.database = services.database;
    context.gate = services.gate;
    followLibraryScans(context, services.scanner);
    return context;
}

}  // namespace vlx
