/*
 * Shows the missing-episode report with its scan controls, series cards, posters and error rows.
 * The view state owns scanning and folding: the controls call it, and its `changed` signal makes
 * the page rebuild the header and the whole body from it. Since each rebuild throws the body's
 * widgets away, whatever must outlast them (scroll position, open failure list, series names,
 * decoded posters) is kept in the page. Progress ticks and arriving posters update the existing
 * widgets instead. Series names come from a watched database query, and posters are asked for as
 * the cards are built.
 */
#include "app/identify/ui/missing_episodes/missing_episodes_page.h"

#include "app/catalog/roots/scan_progress_text.h"
#include "app/core/guarded_continuation.h"
#include "app/db/library_database.h"
#include "app/db/streams/watched_query.h"
#include "app/identify/ui/look_up_status_banner.h"
#include "app/identify/ui/missing_episodes/missing_series_card.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/color_math.h"
#include "app/ui_kit/cover_file_image.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/notices.h"
#include "app/ui_kit/scroll_pane.h"
#include "app/ui_kit/ui_scope.h"

#include <QCheckBox>
#include <QDebug>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace vlx {
namespace {

const QString kTvdbSite = QStringLiteral("https://thetvdb.com");
// Enough pixels for the card's 40 x 60 poster at twice the scale.
constexpr int kPosterDecodeSide = 160;

// The hook keeps `draw` and calls it again on a restyle, so the pixmap follows the palette and the
// pixel ratio. The palette is read from `owner` because the label is made without a parent.
// `owner` must outlive the label; the callers here pass the page itself.
QLabel* iconLabel(QWidget* owner, std::function<QPixmap(const AppPalette&, qreal)> draw) {
    auto* icon = new QLabel;
    icon->setAlignment(Qt::AlignCenter);
    new RestyleHook(icon, [icon, owner, draw = std::move(draw)] {
        icon->setPixmap(draw(paletteOf(owner), icon->devicePixelRatioF()));
    });
    return icon;
}

QLabel* centredLabel(QLabel* label) {
    label->setAlignment(Qt::AlignHCenter);
    return label;
}

}  // namespace

// The later members are built from services_, not from the parameter, which has been moved from by
// then. services_ must therefore stay declared before state_ and posterCalls_.
MissingEpisodesPage::MissingEpisodesPage(MissingEpisodesPageServices services, QWidget* parent)
    : QWidget(parent),
      services_(std::move(services)),
      state_(std::make_unique<MissingEpisodesViewState>(services_.state)),
      posterCalls_(this, services_.state.runInBackground) {
    // Filled in when the caller gave no opener, so the credit link can call openUrl without
    // checking it.
    if (!services_.openUrl) services_.openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(24, 20, 24, 16);
    column_->setSpacing(12);

    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    header->addWidget(toneLabel(QStringLiteral("Missing Episodes"), 22, TextTone::Primary, 700, nullptr, false));
    header->addStretch(1);
    lastScan_ = toneLabel(QString(), 12, TextTone::Muted, 400, nullptr, false);
    lastScan_->setObjectName(QStringLiteral("lastScan"));
    header->addWidget(lastScan_);
    header->addWidget(toneLabel(QStringLiteral("Include upcoming"), 12, TextTone::Secondary, 400, nullptr, false));
    upcoming_ = new QCheckBox;
    upcoming_->setAccessibleName(QStringLiteral("Include upcoming"));
    // Set before `toggled` is connected below, so showing the stored choice is not sent back to
    // the state as a user's change.
    upcoming_->setChecked(state_->includeUpcoming());
    header->addWidget(upcoming_);
    scanProgress_ = toneLabel(QString(), 12, TextTone::Muted, 400, nullptr, false);
    scanProgress_->setObjectName(QStringLiteral("scanProgress"));
    header->addWidget(scanProgress_);
    auto* ring = new ProgressRing(16, 2);
    scanRing_ = ring;
    header->addWidget(ring);
    auto* scan = new PrimaryButton(QStringLiteral("Scan"));
    scan_ = scan;
    header->addWidget(scan);
    auto* cancel = secondaryButton(QStringLiteral("Cancel"));
    cancel->setToolTip(QStringLiteral("Stop the scan; the report shown stays."));
    cancel_ = cancel;
    header->addWidget(cancel);
    column_->addLayout(header);
    // Without settings there is no banner and lookUpBanner_ keeps its null value, which
    // offlineBanner() checks for.
    if (services_.settings != nullptr) {
        lookUpBanner_ = new LookUpStatusBanner(*services_.settings, services_.lookUpHealth, this);
        column_->addWidget(lookUpBanner_);
        // Only a report made offline has a body that depends on the banner: offlineBanner()
        // decides from its status whether to add a notice. For other reports a rebuild would
        // change nothing, so it is skipped.
        connect(lookUpBanner_, &LookUpStatusBanner::statusChanged, this, [this] {
            if (state_->report() && state_->report()->offline) rebuildBody();
        });
    }
    new RestyleHook(this, [this] {
        scan_->setIcon(QIcon(tintedPixmap(appIcon(QStringLiteral("sync")), textColorOn(paletteOf(this).accentColor()),
                                          16, devicePixelRatioF())));
    });

    connect(upcoming_, &QCheckBox::toggled, state_.get(), &MissingEpisodesViewState::setIncludeUpcoming);
    connect(scan_, &QAbstractButton::clicked, state_.get(), &MissingEpisodesViewState::scan);
    connect(cancel_, &QAbstractButton::clicked, state_.get(), &MissingEpisodesViewState::cancelScan);
    // Progress has its own signal so that a tick rewrites one label; going through `changed` would
    // rebuild all the cards each time.
    connect(state_.get(), &MissingEpisodesViewState::scanProgressChanged, this, &MissingEpisodesPage::showScanProgress);
    connect(state_.get(), &MissingEpisodesViewState::changed, this, [this] {
        rebuildHeader();
        rebuildBody();
    });
    if (services_.database) {
        // Runs again when `cached_series` changes, so names that arrive later reach the cards and
        // failure rows. A failed read is logged and the names already held stay in use.
        watchQuery<SeriesNamesByTvdbId>(
            this, services_.database, {QStringLiteral("cached_series")},
            [](DbSession& session) { return readSeriesNamesByTvdbId(session); },
            [this](const DbResult<SeriesNamesByTvdbId>& names) {
                if (!names) {
                    qWarning().noquote() << "Missing episodes: series names unreadable:" << names.error().message;
                    return;
                }
                // A write to the table need not alter a name. Equal results stop here and spare
                // the page a rebuild.
                if (names_ == *names) return;
                names_ = *names;
                rebuildBody();
            });
    }
    // Neither the state nor the banner has to signal for the first picture; these two calls draw
    // whatever the state holds now.
    rebuildHeader();
    rebuildBody();
}

MissingEpisodesPage::~MissingEpisodesPage() {
    // The state is closed while the page's members still exist, as they are destroyed only after
    // this body ends.
    state_->close();
}

QAbstractButton* MissingEpisodesPage::scanButton() const {
    return scan_;
}

QAbstractButton* MissingEpisodesPage::cancelButton() const {
    return cancel_;
}

void MissingEpisodesPage::rebuildHeader() {
    const std::optional<QDateTime> last = state_->lastCheckedAt();
    // The label is worked out from the clock at this moment, so its wording moves on only when the
    // header is rebuilt.
    lastScan_->setText(lastScanLabel(last, services_.state.clock.now()));
    lastScan_->setVisible(last.has_value());
    const bool scanning = state_->scanning();
    // Scan and Cancel swap roles: during a scan Scan is disabled and Cancel appears with the ring,
    // so a second scan can't be started from here.
    scan_->setEnabled(!scanning);
    scanRing_->setVisible(scanning);
    cancel_->setVisible(scanning);
    showScanProgress();
}

void MissingEpisodesPage::showScanProgress() {
    const auto& progress = state_->scanProgress();
    // A count is shown only during a scan with a known total. With 3 done of 12 it reads "3 of 12
    // series"; with a total of 0, or no progress yet, the label is emptied and hidden.
    const bool known = state_->scanning() && progress && progress->total > 0;
    scanProgress_->setText(known ? QStringLiteral("%1 of %2 series").arg(progress->done).arg(progress->total)
                                 : QString());
    scanProgress_->setVisible(known);
}

// Replaces everything below the header. It reads the old list's scroll position first, retires the
// old body, then picks one of four contents: first scan running, no report, a report with nothing
// to list, or a list of cards.
void MissingEpisodesPage::rebuildBody() {
    // Saved only when the old body had a card list. A rebuild that passes through another content,
    // such as an empty list, keeps the last position for the next list.
    if (cards_) cardsScroll_ = cards_->verticalScrollBar()->value();
    // Cleared because the pane goes away with the old body; listedBody() sets it again if there
    // are cards.
    cards_ = nullptr;
    if (body_) {
        column_->removeWidget(body_);
        // Deleted later: the click that asked for the rebuild may still be on its way out of it.
        body_->hide();
        body_->deleteLater();
    }
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("missingEpisodesBody"));
    auto* rows = new QVBoxLayout(body);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(12);
    // The error stands above the normal content rather than replacing it, so an earlier report
    // stays readable after a failed scan.
    if (state_->scanError()) rows->addWidget(scanErrorRow(*state_->scanError()));
    const std::optional<MissingEpisodeReport>& report = state_->report();
    // The cases are tested in the same order as the branches below, so the log names the content
    // really built. A report with 4 visible series logs "4 series listed"; one with none logs its
    // headline.
    logShown(!report && state_->scanning() ? QStringLiteral("scanning")
             : !report                     ? QStringLiteral("no report yet")
             : state_->visibleSeries().empty()
                 ? nothingListedHeadline(*report).text
                 : QStringLiteral("%1 series listed").arg(state_->visibleSeries().size()));
    // The large ring is for a scan with no report to show. With a report present the body keeps
    // showing it, and only the header tells of the scan.
    if (!report && state_->scanning()) {
        rows->addStretch(1);
        rows->addWidget(new ProgressRing(48, 4), 0, Qt::AlignHCenter);
        rows->addWidget(
            centredLabel(toneLabel(QStringLiteral("Scanning library against TVDB data…"), 14, TextTone::Secondary)));
        rows->addStretch(1);
    } else if (!report) {
        rows->addWidget(emptyBody(), 1);
    } else {
        // Held in a local because listedBody() takes it by reference and reads it throughout the
        // call.
        const std::vector<MissingEpisodesViewState::SeriesRows> listed = state_->visibleSeries();
        rows->addWidget(listed.empty() ? nothingListedBody(*report) : listedBody(*report, listed), 1);
    }
    body_ = body;
    column_->addWidget(body_, 1);
    // Shown now, with everything in it, rather than at the layout's next turn.
    body_->show();
}

// Says what the page shows when that changes, as the library screens do: for
// a report of what a user saw, and for the walkthrough.
void MissingEpisodesPage::logShown(const QString& shown) {
    // Rebuilds are frequent, for example on each fold of a card; the comparison keeps repeats out
    // of the log.
    if (shown == lastShown_) return;
    lastShown_ = shown;
    qInfo().noquote() << QStringLiteral("MissingEpisodesPage: shows ") + shown;
}

QWidget* MissingEpisodesPage::emptyBody() {
    auto* body = new QWidget;
    auto* rows = new QVBoxLayout(body);
    rows->addStretch(1);
    rows->addWidget(iconLabel(this, [this](const AppPalette& palette, qreal ratio) {
        return tintedPixmap(style()->standardIcon(QStyle::SP_FileDialogContentsView), palette.textMutedColor(), 40,
                            ratio);
    }));
    rows->addWidget(centredLabel(toneLabel(QStringLiteral("Missing episodes fill in automatically in the background."),
                                           14, TextTone::Secondary)));
    rows->addWidget(centredLabel(toneLabel(QStringLiteral("Press Scan to check right now."), 14, TextTone::Secondary)));
    rows->addStretch(1);
    return body;
}

// Used when there is a report but no series is visible. `compared` in the headline decides two
// things: a check mark instead of a warning sign, and whether the credit line is added.
QWidget* MissingEpisodesPage::nothingListedBody(const MissingEpisodeReport& report) {
    auto* body = new QWidget;
    auto* rows = new QVBoxLayout(body);
    rows->setContentsMargins(0, 0, 0, 0);
    if (QWidget* offline = offlineBanner(report)) rows->addWidget(offline);
    const NothingListedHeadline headline = nothingListedHeadline(report);
    auto* head = new QHBoxLayout;
    head->addStretch(1);
    // `compared` is copied into the drawing function, which the hook may call long after the local
    // headline is gone.
    head->addWidget(iconLabel(this, [compared = headline.compared](const AppPalette& palette, qreal ratio) {
        return compared ? glyphPixmap(Glyph::Check, palette.successColor(), 20, ratio)
                        : glyphPixmap(Glyph::Warning, palette.cautionIconColor(), 20, ratio);
    }));
    QLabel* text = toneLabel(headline.text, 15, TextTone::Primary, 700);
    text->setObjectName(QStringLiteral("missingHeadline"));
    head->addWidget(text);
    head->addStretch(1);
    rows->addSpacing(24);
    rows->addLayout(head);
    const std::vector<SeriesCheckSummary> failed = uncheckedSeries(report);
    auto* list = new QWidget;
    auto* listRows = new QVBoxLayout(list);
    // Here the failures are listed openly, as there are no cards for them to push down.
    if (!failed.empty()) {
        listRows->addWidget(toneLabel(QStringLiteral("%1 series could not be checked:").arg(failed.size()), 13,
                                      TextTone::Secondary, 600));
        for (const SeriesCheckSummary& check : failed)
            listRows->addWidget(missingSeriesFailureRow(check, report.offline, names_));
    }
    listRows->addStretch(1);
    // Added even when no series failed: the pane takes the spare height, which keeps the headline
    // at the top and the credit at the bottom.
    rows->addWidget(new ScrollPane(list), 1);
    // The credit stands under what TheTVDB provided: nothing while no series was compared.
    if (headline.compared) rows->addWidget(creditLine());
    return body;
}

// Stacks the offline notice, a folded list of failures, the scrolling cards and the credit. The
// first two are added only when they have something to say.
QWidget* MissingEpisodesPage::listedBody(const MissingEpisodeReport& report,
                                         const std::vector<MissingEpisodesViewState::SeriesRows>& listed) {
    auto* body = new QWidget;
    auto* rows = new QVBoxLayout(body);
    rows->setContentsMargins(0, 0, 0, 0);
    if (QWidget* offline = offlineBanner(report)) rows->addWidget(offline);
    const std::vector<SeriesCheckSummary> failed = uncheckedSeries(report);
    if (!failed.empty()) {
        auto* expander = new QToolButton;
        expander->setObjectName(QStringLiteral("failuresExpander"));
        expander->setText(QStringLiteral("%1 series could not be checked").arg(failed.size()));
        expander->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        // The fold state comes from the page, not the button, so an opened failure list is still
        // open after a rebuild.
        expander->setArrowType(failuresOpen_ ? Qt::DownArrow : Qt::RightArrow);
        expander->setAutoRaise(true);
        expander->setCheckable(true);
        expander->setChecked(failuresOpen_);
        auto* failures = new QWidget;
        failures->setObjectName(QStringLiteral("failuresList"));
        auto* failureRows = new QVBoxLayout(failures);
        failureRows->setContentsMargins(16, 0, 0, 0);
        for (const SeriesCheckSummary& check : failed)
            failureRows->addWidget(missingSeriesFailureRow(check, report.offline, names_));
        // Set before the body is shown, so a closed list does not appear for a moment.
        failures->setVisible(failuresOpen_);
        // Folding changes these widgets in place and needs no rebuild. Capturing them raw holds
        // because button and list belong to the same body and are deleted together. The connection
        // is made after setChecked(), so restoring the state does not trigger it.
        connect(expander, &QToolButton::toggled, this, [this, expander, failures](bool open) {
            failuresOpen_ = open;
            expander->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
            failures->setVisible(open);
        });
        rows->addWidget(expander, 0, Qt::AlignLeft);
        rows->addWidget(failures);
    }
    auto* list = new QWidget;
    auto* cardRows = new QVBoxLayout(list);
    cardRows->setContentsMargins(0, 0, 0, 0);
    cardRows->setSpacing(8);
    for (const MissingEpisodesViewState::SeriesRows& series : listed) {
        // Copied because the callbacks below outlive `listed`, which is a local of rebuildBody().
        const QString key = series.name;
        const qint64 tvdbId = series.seriesTvdbId;
        // Asked at each build, but askForPoster() lets only the first request per series through.
        // A poster already decoded is passed to the card from posters_; otherwise the card starts
        // with a null image and gets its poster later.
        askForPoster(key, tvdbId);
        cardRows->addWidget(new MissingSeriesCard(
            series, names_, posters_.value(key),
            {[this, key] { state_->toggleExpanded(key); }, [this, key, tvdbId] { state_->recheckSeries(key, tvdbId); },
             [this, key](int season) { state_->toggleSeason(key, season); }}));
    }
    // Takes the spare height below the last card, so a short list stays packed at the top.
    cardRows->addStretch(1);
    // A new pane starts at the top, and its scroll bar has no proper range until it is laid out,
    // so the saved position is applied by a queued call. The pane is that call's context object:
    // if it is deleted first, the call is dropped.
    auto* pane = new ScrollPane(list);
    pane->setObjectName(QStringLiteral("seriesCards"));
    // Lets the next rebuildBody() read the scroll position before it retires this pane.
    cards_ = pane;
    rows->addWidget(pane, 1);
    rows->addWidget(creditLine());
    // The list keeps its place when a card opens or a season folds.
    QMetaObject::invokeMethod(
        pane, [pane, scroll = cardsScroll_] { pane->verticalScrollBar()->setValue(scroll); }, Qt::QueuedConnection);
    return body;
}

// Gets a poster in three steps: the service finds a file, a background call decodes it, and the
// result is stored and given to the cards on show. The page does not wait for any of them.
void MissingEpisodesPage::askForPoster(const QString& seriesKey, qint64 tvdbId) {
    if (!services_.seriesPosterFile || postersAsked_.contains(seriesKey)) return;
    // Marked before the answer is known, so rebuilds in the meantime do not ask again. The mark is
    // never removed: a series without a file, or with an unreadable one, is not asked for again by
    // this page.
    postersAsked_.insert(seriesKey);
    // An id of 0 or below means none is known and is passed as nullopt, leaving the service with
    // the series key alone. The continuation runs on the page's thread, so it may touch the
    // members.
    continueOnThreadOf(
        this, services_.seriesPosterFile(seriesKey, tvdbId > 0 ? std::optional<qint64>(tvdbId) : std::nullopt),
        [this, seriesKey](const std::optional<QString>& file) {
            if (!file) return;
            // Decoding is kept off the page's thread because it would hold up drawing. The file
            // path and size limit travel inside the copied CoverFileImage, so the background part
            // uses nothing of the page.
            posterCalls_.run<QImage>(
                [image = CoverFileImage(*file, kPosterDecodeSide)](std::stop_token) { return image.decode(); },
                [this, seriesKey](const QImage& poster) {
                    // A null image means the file could not be decoded; the card keeps the look it
                    // has.
                    if (poster.isNull()) return;
                    // Stored first for cards built later, then set on those that exist. The cards
                    // are looked up afresh by key, since the one that caused the request may have
                    // been replaced by a rebuild.
                    posters_.insert(seriesKey, poster);
                    for (MissingSeriesCard* card : body_->findChildren<MissingSeriesCard*>()) {
                        if (card->seriesKey() == seriesKey) card->setPoster(poster);
                    }
                });
        });
}

// The advice is in plain words and the raw error goes into a details row of its own, from which it
// can be copied for support.
QWidget* MissingEpisodesPage::scanErrorRow(const QString& error) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("scanError"));
    auto* rows = new QVBoxLayout(row);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(4);
    rows->addWidget(toneLabel(QStringLiteral("The scan failed. Scan again; if it keeps failing, copy the error into a "
                                             "support request."),
                              13, TextTone::Primary, 600));
    rows->addWidget(new ErrorDetailsRow(error, 12, 4));
    return row;
}

QWidget* MissingEpisodesPage::creditLine() {
    auto* label = toneLabel(QStringLiteral("Metadata provided by <a href=\"%1\">TheTVDB</a>. Please consider adding "
                                           "missing information.")
                                .arg(kTvdbSite),
                            11, TextTone::Muted);
    label->setObjectName(QStringLiteral("creditLine"));
    label->setTextFormat(Qt::RichText);
    label->setAlignment(Qt::AlignHCenter);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // With this off, the label emits linkActivated instead of opening the link itself, so the
    // click goes through services_.openUrl, which a caller can replace.
    label->setOpenExternalLinks(false);
    connect(label, &QLabel::linkActivated, this, [this](const QString& link) { services_.openUrl(QUrl(link)); });
    return label;
}

// Returns null when no notice is due, so callers must test before adding it. That is so for a
// report made online, and also while the banner above already says that look-ups cannot run, which
// would make this a repeat. An offline report seen after online mode came back gets the "Scan
// again" text; a page without a banner gets the one that points to Settings.
QWidget* MissingEpisodesPage::offlineBanner(const MissingEpisodeReport& report) {
    if (!report.offline) return nullptr;
    if (lookUpBanner_ != nullptr && lookUpBanner_->status().kind == LookUpStatusKind::cannotRun) return nullptr;
    // With the banner quiet, look-ups run again: the report is older than that.
    const QString text =
        lookUpBanner_ == nullptr
            ? QStringLiteral("Online mode is off — comparisons use locally cached episode lists only. Enable online "
                             "mode in Settings to fetch missing episode lists.")
            : QStringLiteral("This report was made with online mode off — it compared locally cached episode lists "
                             "only. Scan again to fetch missing episode lists.");
    auto* banner = new QWidget;
    banner->setObjectName(QStringLiteral("offlineBanner"));
    auto* line = new QHBoxLayout(banner);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(iconLabel(this,
                              [](const AppPalette& palette, qreal ratio) {
                                  return tintedPixmap(appIcon(QStringLiteral("offline")), palette.warningTextColor(),
                                                      18, ratio);
                              }),
                    0, Qt::AlignTop);
    line->addWidget(toneLabel(text, 12, TextTone::Secondary), 1);
    return banner;
}

// Lets other code create the page as a plain QWidget. With a parent given, Qt deletes it along
// with that parent; without one the caller owns it.
QWidget* createMissingEpisodesPage(MissingEpisodesPageServices services, QWidget* parent) {
    return new MissingEpisodesPage(std::move(services), parent);
}

}  // namespace vlx
