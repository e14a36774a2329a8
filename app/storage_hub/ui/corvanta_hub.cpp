#include "app/storage_hub/ui/corvanta_hub.h"

#include "app/catalog/roots/empty_library_state.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/navigation_arrow_keys.h"
#include "app/ui_kit/navigation_entry.h"
#include "app/ui_kit/painted_panel.h"
#include "app/ui_kit/scroll_pane.h"
#include "app/ui_kit/ui_scope.h"

#include <QButtonGroup>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace vlx {
namespace {

// The pane's sections by page position: the library itself, what is known
// about it, and what can be done to it.
QString sectionOf(int index) {
    if (index < 4) return QStringLiteral("Library");
    if (index < 9) return QStringLiteral("Insights");
    return QStringLiteral("Manage");
}

QToolButton* commandButton(const QString& icon, const QString& name, const QString& tooltip) {
    auto* button = new QToolButton;
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setToolTip(tooltip);
    button->setAccessibleName(name);
    button->setIconSize(QSize(18, 18));
    new RestyleHook(button, [button, icon] {
        button->setIcon(QIcon(
            tintedPixmap(appIcon(icon), paletteOf(button).textSecondaryColor(), 18, button->devicePixelRatioF())));
    });
    return button;
}

std::pair<QColor, QColor> badgeColours(const AppPalette& palette, HubBadgeTone tone) {
    switch (tone) {
        case HubBadgeTone::error:
            return {palette.errorBackgroundColor(), palette.errorTextColor()};
        case HubBadgeTone::caution:
            return {palette.statusPillBackgroundColor(), palette.cautionIconColor()};
        case HubBadgeTone::warning:
            break;
    }
    return {palette.warningBackgroundColor(), palette.warningTextColor()};
}

void followBadge(QPushButton* entry, const CorvantaHubPage& page) {
    const HubBadgeStyle style = page.badgeStyle;
    QLabel* badge =
        addNavigationBadge(entry, QStringLiteral("hubBadge"),
                           [tone = style.tone](const AppPalette& palette) { return badgeColours(palette, tone); });
    page.followBadge(entry, [badge, style, name = page.name](qint64 count) {
        badge->setText(formatBadgeCount(count, style.capped));
        badge->setVisible(count > 0);
        qInfo().noquote() << QStringLiteral("CorvantaHub: \"%1\" badge %2")
                                 .arg(name, count > 0 ? badge->text() : QStringLiteral("off"));
    });
}

}  // namespace

CorvantaHub::CorvantaHub(CorvantaHubParts parts, QWidget* parent)
    : QWidget(parent),
      parts_(std::move(parts)),
      back_(secondaryButton(QStringLiteral("Back"))),
      commandBar_(new QWidget),
      body_(new QStackedWidget),
      loading_(new QWidget),
      pane_(nullptr),
      empty_(nullptr),
      wizard_(nullptr),
      pages_(new QStackedWidget),
      group_(new QButtonGroup(this)),
      serverRefresh_(new QTimer(this)) {
    setObjectName(QStringLiteral("CorvantaHub"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(header());

    auto* waiting = new QVBoxLayout(loading_);
    waiting->addWidget(new ProgressRing(28, 3), 0, Qt::AlignCenter);
    body_->addWidget(loading_);
    pane_ = paneBody();
    body_->addWidget(pane_);
    if (parts_.emptyLibraryPrompt) {
        auto* holder = new QWidget;
        auto* holderColumn = new QVBoxLayout(holder);
        holderColumn->setContentsMargins(40, 36, 40, 36);
        holderColumn->addWidget(parts_.emptyLibraryPrompt(this));
        holderColumn->addStretch(1);
        empty_ = holder;
        body_->addWidget(empty_);
    }
    if (parts_.setupWizard) {
        wizard_ = parts_.setupWizard(this);
        body_->addWidget(wizard_);
    }
    column->addWidget(body_, 1);

    connect(back_, &QPushButton::clicked, this, [this] {
        if (parts_.back) parts_.back();
    });
    serverRefresh_->setInterval(kServerRefreshMs);
    connect(serverRefresh_, &QTimer::timeout, this, [this] {
        if (isVisible() && parts_.refreshServerHealth) parts_.refreshServerHealth();
    });
    if (parts_.roots != nullptr) connect(parts_.roots, &EmptyLibraryState::changed, this, &CorvantaHub::showBody);
    if (parts_.pageIndex != nullptr) {
        connect(parts_.pageIndex, &HubPageIndex::changed, this, [this](int stored) { openPage(pageFor(stored)); });
    }
    showBody();
}

QWidget* CorvantaHub::header() {
    auto* bar = new PaintedPanel;
    bar->setObjectName(QStringLiteral("hubHeader"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 8, 12, 8);
    row->addWidget(back_);
    row->addSpacing(8);
    row->addWidget(toneLabel(QStringLiteral("Corvanta Storage"), 20, TextTone::Primary, 600), 1);
    // Background work is shown whether or not the library has roots yet.
    if (parts_.processingChip) row->addWidget(parts_.processingChip());

    auto* commands = new QHBoxLayout(commandBar_);
    commands->setContentsMargins(0, 0, 0, 0);
    if (parts_.runSmartPurge) {
        smartPurge_ = commandButton(QStringLiteral("sync"), QStringLiteral("Run Smart Purge"),
                                    QStringLiteral("Run Smart Purge — detect moved/renamed/missing files"));
        connect(smartPurge_, &QToolButton::clicked, this, [this] { parts_.runSmartPurge(this); });
        commands->addWidget(smartPurge_);
    }
    if (parts_.openLibraryRoots) {
        libraryRoots_ = commandButton(QStringLiteral("folder-list"), QStringLiteral("Library roots"),
                                      QStringLiteral("Library roots — add or remove the folders VLX scans"));
        connect(libraryRoots_, &QToolButton::clicked, this, [this] { parts_.openLibraryRoots(); });
        commands->addWidget(parts_.anchorCoachTip
                                ? parts_.anchorCoachTip(QStringLiteral("cvn-library-roots"), libraryRoots_)
                                : libraryRoots_);
    }
    if (parts_.openSettings) {
        settings_ = commandButton(QStringLiteral("settings"), QStringLiteral("Settings"),
                                  QStringLiteral("Settings — opens the main app Settings"));
        connect(settings_, &QToolButton::clicked, this, [this] { parts_.openSettings(); });
        commands->addWidget(settings_);
    }
    row->addWidget(commandBar_);
    new RestyleHook(bar, [bar] { bar->setFill(paletteOf(bar).toolbarSurfaceColor()); });
    return bar;
}

QWidget* CorvantaHub::navigationPane() {
    auto* pane = new PaintedPanel;
    pane->setObjectName(QStringLiteral("hubNavigation"));
    auto* column = new QVBoxLayout(pane);
    column->setContentsMargins(10, 12, 10, 12);
    column->setSpacing(2);
    group_->setExclusive(true);
    std::vector<const CorvantaHubPage*> ordered;
    for (const CorvantaHubPage& page : parts_.pages) ordered.push_back(&page);
    std::sort(ordered.begin(), ordered.end(), [](auto* a, auto* b) { return a->index < b->index; });
    auto* arrows = new NavigationArrowKeys(this);
    QString section;
    for (const CorvantaHubPage* page : ordered) {
        if (sectionOf(page->index) != section) {
            if (!section.isEmpty()) column->addWidget(divider());
            section = sectionOf(page->index);
            QLabel* heading = toneLabel(section.toUpper(), 10, TextTone::Muted, 600);
            heading->setContentsMargins(10, 10, 0, 4);
            column->addWidget(heading);
        }
        QPushButton* entry = navigationEntry(page->name, page->icon);
        if (page->followBadge) followBadge(entry, *page);
        entries_[page->index] = entry;
        arrows->add(entry);
        group_->addButton(entry);
        column->addWidget(entry);
        connect(entry, &QPushButton::clicked, this, [this, index = page->index] {
            if (parts_.pageIndex != nullptr) {
                parts_.pageIndex->select(index);
            } else {
                openPage(index);
            }
        });
    }
    column->addStretch(1);
    new RestyleHook(pane, [pane] { pane->setFill(paletteOf(pane).panelSurfaceColor()); });
    // Sixteen entries outgrow a short window: the pane scrolls up and down
    // at a fixed width, so the entries never move sideways.
    auto* scroll = new ScrollPane(pane);
    scroll->setFixedWidth(220);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    return scroll;
}

QWidget* CorvantaHub::paneBody() {
    auto* holder = new QWidget;
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(navigationPane());

    // The banners and the page share the page background; a banner with
    // nothing to say hides itself and takes no room.
    auto* pageColumn = new QVBoxLayout;
    pageColumn->setContentsMargins(0, 0, 0, 0);
    pageColumn->setSpacing(0);
    auto* banners = new QVBoxLayout;
    banners->setContentsMargins(16, 8, 16, 0);
    banners->setSpacing(8);
    if (parts_.banners) {
        for (QWidget* banner : parts_.banners(this)) banners->addWidget(banner);
    }
    pageColumn->addLayout(banners);
    pageColumn->addWidget(pages_, 1);
    row->addLayout(pageColumn, 1);
    return holder;
}

int CorvantaHub::pageFor(int stored) const {
    const int wanted = hubPageShown(stored);
    if (entries_.contains(wanted)) return wanted;
    if (entries_.contains(kHubDefaultPage)) return kHubDefaultPage;
    return entries_.empty() ? -1 : entries_.begin()->first;
}

void CorvantaHub::openPage(int index) {
    if (!entries_.contains(index)) return;
    auto made = made_.find(index);
    if (made == made_.end()) {
        const auto page = std::find_if(parts_.pages.begin(), parts_.pages.end(),
                                       [index](const CorvantaHubPage& p) { return p.index == index; });
        QWidget* view = page->create ? page->create() : new QWidget;
        pages_->addWidget(view);
        made = made_.emplace(index, view).first;
    }
    pages_->setCurrentWidget(made->second);
    entries_.at(index)->setChecked(true);
    if (current_ != index) {
        current_ = index;
        qInfo().noquote() << QStringLiteral("CorvantaHub: shows \"%1\"").arg(entries_.at(index)->text());
    }
}

QWidget* CorvantaHub::currentPage() const {
    return body_->currentWidget() == pane_ ? pages_->currentWidget() : nullptr;
}

void CorvantaHub::showBody() {
    const StoragePageBody state = parts_.roots != nullptr ? parts_.roots->body() : StoragePageBody::roots;
    QWidget* shown = loading_;
    if (state == StoragePageBody::roots) {
        shown = pane_;
    } else if (state == StoragePageBody::setupWizard && wizard_ != nullptr) {
        shown = wizard_;
    } else if (state != StoragePageBody::loading && empty_ != nullptr) {
        shown = empty_;
    }
    if (body_->currentWidget() == shown && current_ >= 0) return;
    body_->setCurrentWidget(shown);
    // The commands act on a library, so they come with the pane.
    commandBar_->setVisible(shown == pane_);
    if (shown == pane_) {
        qInfo().noquote() << QStringLiteral("CorvantaHub: shows the pane");
        openPage(pageFor(parts_.pageIndex != nullptr ? parts_.pageIndex->stored() : kHubDefaultPage));
    } else if (shown == empty_) {
        qInfo().noquote() << QStringLiteral("CorvantaHub: shows the empty-library prompt");
    } else if (shown == wizard_) {
        qInfo().noquote() << QStringLiteral("CorvantaHub: shows the setup wizard");
    }
}

void CorvantaHub::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (opened_) return;
    opened_ = true;
    // After the first frame, so the routine never holds it up.
    QTimer::singleShot(0, this, [this] { startOpeningRoutine(); });
}

void CorvantaHub::startOpeningRoutine() {
    if (!isVisible()) return;
    if (parts_.signalOpened) parts_.signalOpened();
    if (parts_.refreshServerHealth) serverRefresh_->start();
    QTimer::singleShot(kRoutineDelayMs, this, [this] {
        if (!isVisible()) return;
        if (parts_.refreshServerHealth) parts_.refreshServerHealth();
        if (parts_.routineJobs && parts_.handToGate) {
            std::vector<HubRoutineJob> jobs = parts_.routineJobs();
            QStringList labels;
            for (const HubRoutineJob& job : jobs) labels << (job.label.isEmpty() ? QStringLiteral("-") : job.label);
            qInfo().noquote() << QStringLiteral("CorvantaHub: opening routine: ") + labels.join(QStringLiteral(", "));
            parts_.handToGate(std::move(jobs));
        }
    });
}

}  // namespace vlx
