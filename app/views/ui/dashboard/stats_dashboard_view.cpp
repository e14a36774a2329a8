#include "app/views/ui/dashboard/stats_dashboard_view.h"

#include "app/core/guarded_continuation.h"
#include "app/core/settings_store.h"
#include "app/db/streams/library_providers.h"
#include "app/naming/compliance/compliance_state.h"
#include "app/ui_kit/shortcut_reference_dialog.h"
#include "app/ui_kit/ui_scope.h"
#include "app/views/dashboard/cards/card_catalog.h"
#include "app/views/dashboard/pages/dashboard_pages_store.h"
#include "app/views/dashboard/stats/stats_summary_state.h"
#include "app/views/ui/dashboard/backup_summary/last_backup_dialog.h"
#include "app/views/ui/dashboard/cards/card_editor_dialog.h"
#include "app/views/ui/dashboard/customize/customize_dashboard_dialog.h"
#include "app/views/ui/dashboard/dashboard_card_builders.h"
#include "app/views/ui/dashboard/dashboard_view_parts.h"
#include "app/views/ui/dashboard/drilldown/open_drill_down.h"
#include "app/views/ui/dashboard/export/export_library_dialog.h"

#include <QDebug>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <utility>

namespace vlx {
namespace {

const QString kCollapsedKey = QStringLiteral("dashboard_collapsed_sections");

// A new drawing opens where the previous one was scrolled to, once its
// content is tall enough for that.
void keepScrolledTo(QScrollArea* scroll, int value) {
    QScrollBar* bar = scroll->verticalScrollBar();
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(bar, &QScrollBar::rangeChanged, bar, [bar, value, connection](int, int maximum) {
        bar->setValue(value);
        if (maximum >= value) QObject::disconnect(*connection);
    });
}

}  // namespace

StatsDashboardView::StatsDashboardView(DashboardServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)), root_(new QVBoxLayout(this)) {
    root_->setContentsMargins(0, 0, 0, 0);
    redrawTimer_.setSingleShot(true);
    redrawTimer_.setInterval(0);
    connect(&redrawTimer_, &QTimer::timeout, this, [this] {
        if (redrawPending_) redraw();
    });
    if (services_.summary != nullptr) {
        connect(services_.summary, &StatsSummaryState::changed, this,
                [this] { scheduleRedrawOf(DashboardInput::summary); });
        services_.summary->read();
    }
    if (services_.snapshots != nullptr) {
        connect(services_.snapshots, &StatsSnapshotsState::changed, this,
                [this] { scheduleRedrawOf(DashboardInput::snapshots); });
        services_.snapshots->read();
    }
    if (services_.compliance != nullptr) {
        connect(services_.compliance, &ComplianceState::changed, this,
                [this] { scheduleRedrawOf(DashboardInput::naming); });
    }
    startLoads();
    followLibraryRows();
    // "?" opens the shortcut reference with the dashboard's own keys first;
    // a click anywhere on the page gives it the keyboard.
    setFocusPolicy(Qt::StrongFocus);
    auto* help = new QShortcut(QKeySequence(Qt::Key_Question), this);
    help->setContext(Qt::WidgetWithChildrenShortcut);
    connect(help, &QShortcut::activated, this, [this] { showShortcutReference(this, QStringLiteral("Dashboard")); });
    // Only a new palette draws again: the hook also fires on every resize of
    // the window, which the layouts follow on their own.
    new RestyleHook(this, [this] {
        const AppPalette palette = paletteOf(this);
        if (drawnPalette_ && *drawnPalette_ == palette) return;
        drawnPalette_ = palette;
        scheduleRedraw();
    });
    redraw();
}

StatsDashboardView::~StatsDashboardView() = default;

void StatsDashboardView::startLoads() {
    if (services_.settings == nullptr) return;
    // The settings serve reads from memory, so the collapsed set is there
    // before the first drawing and a collapsed section never flashes open.
    collapsed_ = services_.settings->getStringList(kCollapsedKey).value_or(QStringList{});
    collapsed_.removeDuplicates();
    reloadPages();
}

void StatsDashboardView::reloadPages() {
    if (services_.settings == nullptr) return;
    // The settings are served from memory, so the pages are read here, on
    // the UI thread, without waiting for the disk.
    DashboardPagesService store(*services_.settings);
    std::vector<DashboardPage> pages = store.loadPages();
    QString active = activePageIdAfterLoad(pages, store.loadActivePageId());
    showPages(std::move(pages), std::move(active));
}

void StatsDashboardView::openCustomize() {
    if (services_.settings == nullptr || services_.clock == nullptr) return;
    DashboardPagesService store(*services_.settings);
    const QPointer<StatsDashboardView> self(this);
    CustomizeDashboardHooks hooks;
    hooks.applyPages = [self](const std::vector<DashboardPage>& pages, const QString& activePageId) {
        if (self) self->showPages(pages, activePageId);
    };
    hooks.reloadPages = [self] {
        if (self) self->reloadPages();
    };
    hooks.addCard = [](QWidget* parent) { return runCardEditor(parent); };
    hooks.catalogueLabel = [](const QString& cardType, const QString& kindId) -> std::optional<QString> {
        return catalogLabel(cardType, kindId);
    };
    openCustomizeDashboardDialog(this, pages_, activePageId_, store, *services_.clock, std::move(hooks));
}

void StatsDashboardView::showPages(std::vector<DashboardPage> pages, std::optional<QString> activePageId) {
    pages_ = std::move(pages);
    activePageId_ = std::move(activePageId);
    scheduleRedraw();
}

void StatsDashboardView::followLibraryRows() {
    if (!services_.database) return;
    LibraryStreamContext context;
    context.database = services_.database;
    context.gate = services_.gate;
    context.scanRunning = services_.scanRunning;
    context.clock = services_.clock;
    dashboardEpisodesStream(this, context, [this](DbResult<std::vector<DashboardEpisode>> rows) {
        if (!rows) {
            qWarning().noquote() << "StatsDashboardView: the episode list could not be read —" << rows.error().message;
            return;
        }
        // What the figures read of the list names every file: worked out on
        // a pool thread, the list is drawn once that is in. A list that
        // arrives meanwhile makes this one's result moot.
        const EpisodeRows arrived = std::make_shared<const std::vector<DashboardEpisode>>(std::move(*rows));
        const quint64 delivery = ++episodeDeliveries_;
        continueOnThreadOf(this, QtConcurrent::run([arrived] { return episodeListFigures(*arrived); }),
                           [this, arrived, delivery](const EpisodeListFigures& figures) {
                               if (delivery != episodeDeliveries_) return;
                               keepEpisodeListFigures(memo_, arrived, figures);
                               episodes_ = arrived;
                               scheduleRedrawOf(DashboardInput::episodes);
                           });
    });
    dashboardMoviesStream(this, context, [this](DbResult<std::vector<DashboardFilm>> rows) {
        if (!rows) {
            qWarning().noquote() << "StatsDashboardView: the film list could not be read —" << rows.error().message;
            return;
        }
        films_ = std::make_shared<const std::vector<DashboardFilm>>(std::move(*rows));
        scheduleRedrawOf(DashboardInput::films);
    });
}

void StatsDashboardView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (everShown_) return;
    everShown_ = true;
    Q_EMIT firstShown();
}

bool StatsDashboardView::isSectionCollapsed(const QString& sectionId) const {
    return collapsed_.contains(sectionId);
}

void StatsDashboardView::toggleSectionCollapsed(const QString& sectionId) {
    if (!collapsed_.removeOne(sectionId)) collapsed_.append(sectionId);
    // A failed write is logged by the store and retried; the set on screen
    // stays as toggled.
    if (services_.settings != nullptr) services_.settings->setStringList(kCollapsedKey, collapsed_);
    scheduleRedraw();
}

void StatsDashboardView::selectDashboardPage(const QString& pageId) {
    activePageId_ = pageId;
    scheduleRedraw();
    if (services_.settings != nullptr) DashboardPagesService(*services_.settings).saveActivePageId(pageId);
}

void StatsDashboardView::retryStatsLoad() {
    if (services_.summary != nullptr) services_.summary->retry();
}

void StatsDashboardView::scheduleRedraw() {
    wholePending_ = true;
    queueRedraw();
}

void StatsDashboardView::scheduleRedrawOf(DashboardInputs changed) {
    changedInputs_ |= changed;
    queueRedraw();
}

void StatsDashboardView::queueRedraw() {
    if (redrawPending_) return;
    redrawPending_ = true;
    redrawTimer_.start();
}

StatsDashboardView::Shown StatsDashboardView::shownNext() const {
    const StatsSummaryState* summary = services_.summary;
    if (summary == nullptr) return Shown::dashboard;
    const bool hasValue = summary->value().has_value();
    const bool hasError = summary->error().has_value();
    if (!hasValue && (summary->loading() || !hasError)) return Shown::loading;
    return hasError ? Shown::error : Shown::dashboard;
}

void StatsDashboardView::redraw() {
    redrawPending_ = false;
    if (std::exchange(pageShownUnpainted_, false)) {
        setUpdatesEnabled(true);
        Q_EMIT redrawn();
        if (changedInputs_.toInt() != 0 || wholePending_) queueRedraw();
        return;
    }
    const Shown next = shownNext();
    const Shown drawing = building_ ? building_->kind : shown_.kind;
    if (wholePending_ || next != Shown::dashboard || drawing != Shown::dashboard) {
        // What was built for the page on screen shows while the next is built.
        showBuiltCards(shown_);
        startPage(next);
        if (!building_) {
            Q_EMIT redrawn();
            return;
        }
    }
    DrawnPage& page = building_ ? *building_ : shown_;
    const DashboardInputs changed = std::exchange(changedInputs_, DashboardInputs{});
    for (DrawnCard& drawn : page.cards) {
        if (drawn.reads & changed) drawn.stale = true;
    }
    // A card built in the last turn is shown in this one, so its show,
    // layout and paint never share a stretch with its build.
    if (showBuiltCards(page)) {
        // `redrawn` follows the last card's show, before its paint.
        if (building_ ||
            std::any_of(page.cards.begin(), page.cards.end(), [](const DrawnCard& card) { return card.stale; })) {
            queueRedraw();
        } else {
            Q_EMIT redrawn();
        }
        return;
    }
    if (redrawNextStaleCard(page)) {
        queueRedraw();
        return;
    }
    if (building_) {
        // Shown and laid out in this turn with the view's updates off, and
        // painted whole in the next, which `redrawn` follows.
        DrawnPage built = std::move(*building_);
        building_.reset();
        pageShownUnpainted_ = true;
        setUpdatesEnabled(false);
        showPage(std::move(built));
        queueRedraw();
        return;
    }
    Q_EMIT redrawn();
}

void StatsDashboardView::startPage(Shown next) {
    wholePending_ = false;
    changedInputs_ = {};
    if (building_) {
        delete building_->widget;
        building_.reset();
    }
    if (next == Shown::dashboard) {
        building_ = dashboardSkeleton();
        return;
    }
    DrawnPage page;
    page.kind = next;
    page.widget = next == Shown::loading
                      ? dashboardLoadingPage()
                      : dashboardErrorPage(*services_.summary->error(), [this] { retryStatsLoad(); });
    showPage(std::move(page));
}

void StatsDashboardView::showPage(DrawnPage page) {
    const int scrolled = shown_.scroll != nullptr ? shown_.scroll->verticalScrollBar()->value() : 0;
    if (shown_.widget != nullptr) {
        // The old content may be inside the click that asked for this drawing.
        shown_.widget->hide();
        shown_.widget->deleteLater();
    }
    shown_ = std::move(page);
    root_->addWidget(shown_.widget);
    shown_.widget->show();
    if (shown_.scroll != nullptr && scrolled > 0) keepScrolledTo(shown_.scroll, scrolled);
}

bool StatsDashboardView::redrawNextStaleCard(DrawnPage& page) {
    const auto stale =
        std::find_if(page.cards.begin(), page.cards.end(), [](const DrawnCard& card) { return card.stale; });
    if (stale == page.cards.end()) return false;
    const DashboardFigures figures = currentFigures();
    if (page.emptyNotice != nullptr) page.emptyNotice->setVisible(figures.fileCount == 0);
    DashboardSectionContext context = sectionContext(figures);
    if (stale->card.cardType == QLatin1String("sectionWidget")) {
        drawCard(*stale, context);
    } else {
        // Custom cards keep their charts by card id for one turn: they are
        // drawn again together, so two cards that share an id never take
        // each other's chart.
        for (DrawnCard& drawn : page.cards) {
            if (drawn.stale && drawn.card.cardType != QLatin1String("sectionWidget")) drawCard(drawn, context);
        }
    }
    return true;
}

bool StatsDashboardView::showBuiltCards(DrawnPage& page) {
    bool shown = false;
    for (DrawnCard& drawn : page.cards) shown = showBuiltCard(drawn) || shown;
    return shown;
}

bool StatsDashboardView::showBuiltCard(DrawnCard& drawn) {
    if (!std::exchange(drawn.awaitsShow, false)) return false;
    if (drawn.drawn != nullptr) {
        // The old card may be inside the click that asked for this drawing.
        drawn.drawn->hide();
        drawn.drawn->deleteLater();
    }
    drawn.drawn = std::exchange(drawn.built, nullptr);
    if (drawn.drawn != nullptr) drawn.drawn->show();
    // A card that draws nothing takes no gap.
    drawn.place->setVisible(drawn.drawn != nullptr);
    return true;
}

DashboardFigures StatsDashboardView::currentFigures() {
    const std::optional<StatsSummary> summary =
        services_.summary != nullptr ? services_.summary->value() : std::nullopt;
    static const std::vector<StatsSnapshot> noSnapshots;
    const std::vector<StatsSnapshot>& snapshots =
        services_.snapshots != nullptr && services_.snapshots->rows() ? *services_.snapshots->rows() : noSnapshots;
    return dashboardFigures(summary, episodes_, films_, snapshots, memo_);
}

DashboardSectionContext StatsDashboardView::sectionContext(const DashboardFigures& figures) {
    DashboardSectionContext context{services_, figures, states_, this, {}, {}, {}, {}, &memo_};
    context.isSectionCollapsed = [this](const QString& id) { return isSectionCollapsed(id); };
    context.toggleSectionCollapsed = [this](const QString& id) { toggleSectionCollapsed(id); };
    context.redraw = [this] { scheduleRedrawOf(DashboardInput::sectionState); };
    context.openDrillDown = [view = QPointer<QWidget>(this)](const DrillDownRequest& request) {
        if (view) openDrillDown(view, request);
    };
    return context;
}

StatsDashboardView::DrawnPage StatsDashboardView::dashboardSkeleton() {
    DrawnPage drawn;
    drawn.kind = Shown::dashboard;
    // Inside the view, hidden, while it is built: it goes with the view.
    drawn.widget = new QWidget(this);
    drawn.widget->hide();
    auto* outer = new QVBoxLayout(drawn.widget);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(dashboardHeader(dashboardCommands(
        {[this] { openCustomize(); },
         services_.settings == nullptr ? std::function<void()>{}
                                       : [this] { showLastBackup(this, *services_.settings); },
         services_.clock == nullptr
             ? std::function<void()>{}
             : [this] { showExportLibraryDialog(this, services_.database, episodes_, films_, *services_.clock); }})));
    drawn.scroll = new QScrollArea;
    drawn.scroll->setWidgetResizable(true);
    drawn.scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget;
    // Growing or shrinking repaints only what moved, not the cards above.
    body->setAttribute(Qt::WA_StaticContents);
    auto* column = new QVBoxLayout(body);
    if (pages_.size() >= 2) {
        column->addWidget(dashboardPageTabs(pages_, activePageId_.value_or(QString()),
                                            [this](const QString& id) { selectDashboardPage(id); }));
    }
    drawn.emptyNotice = emptyLibraryNotice();
    drawn.emptyNotice->setVisible(currentFigures().fileCount == 0);
    column->addWidget(drawn.emptyNotice);
    if (const DashboardPage* page = activeDashboardPage(pages_, activePageId_.value_or(QString()))) {
        drawn.cards.reserve(page->cards.size());
        for (const DashboardCard& card : page->cards) {
            DrawnCard slot;
            slot.card = card;
            slot.reads = card.cardType == QLatin1String("sectionWidget")
                             ? dashboardSectionReads(sectionIdOf(card).value_or(QString()))
                             : kEveryDashboardInput;
            slot.stale = true;
            slot.place = new QWidget;
            auto* place = new QVBoxLayout(slot.place);
            place->setContentsMargins(0, 0, 0, 0);
            slot.place->setVisible(false);
            column->addWidget(slot.place);
            drawn.cards.push_back(std::move(slot));
        }
    }
    column->addStretch(1);
    drawn.scroll->setWidget(body);
    outer->addWidget(drawn.scroll, 1);
    RestyleHook::restyleInPlace(drawn.widget);
    return drawn;
}

void StatsDashboardView::drawCard(DrawnCard& drawn, DashboardSectionContext& context) {
    drawn.stale = false;
    // A kept chart moves from the old drawing into the new one as it is built.
    const auto partsOf = [](const QWidget* card) {
        return card != nullptr ? card->findChildren<QWidget*>().size() : 0;
    };
    const qsizetype oldParts = partsOf(drawn.drawn);
    QWidget* body = nullptr;
    if (drawn.card.cardType == QLatin1String("sectionWidget")) {
        const DashboardSectionBuilder build = dashboardSectionBuilder(sectionIdOf(drawn.card).value_or(QString()));
        if (build) body = build(context);
    } else {
        body = buildCustomCard(drawn.card, context);
    }
    drawn.awaitsShow = true;
    if (body != nullptr) {
        // Hidden in its place until the next turn shows it.
        drawn.built = dashboardCardSlot(drawn.card.id, body);
        drawn.built->setVisible(false);
        drawn.place->layout()->addWidget(drawn.built);
        // Styled and polished in this turn, so its show does neither.
        RestyleHook::restyleInPlace(drawn.built);
        drawn.built->ensurePolished();
    }
    // An old drawing that gave up a part is not left on screen without it.
    if (partsOf(drawn.drawn) < oldParts) showBuiltCard(drawn);
}

}  // namespace vlx
