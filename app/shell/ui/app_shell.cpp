/*
 * Builds the home shell: a title bar, a navigation pane and a stack that shows one screen at a
 * time. The selected page index lives in the context's ShellPageProvider; navigation clicks set
 * it, and its changed signal leads to showSelectedPage(), which creates a page on first use and
 * keeps it. Over these pages the shell can put temporary screens: the Corvanta hub and settings,
 * the Track Record and Support. Those are created on opening and deleted on closing, and their
 * pointers are null while they are closed. The first show also starts the storage and media server
 * health checks.
 */
#include "app/shell/ui/app_shell.h"

#include "app/automation/pipelines/pipeline_provider.h"
#include "app/automation/processing/processing_jobs_state.h"
#include "app/automation/processing/processing_panel_texts.h"
#include "app/automation/ui/processing_chip.h"
#include "app/catalog/scan/indexing_banner_state.h"
#include "app/catalog/storage/storage_health_controller.h"
#include "app/catalog/ui/corvanta_settings_page.h"
#include "app/catalog/ui/empty_library_view.h"
#include "app/catalog/ui/indexing_status_banner.h"
#include "app/catalog/ui/library_roots_section.h"
#include "app/core/core_provider.h"
#include "app/db/db_provider.h"
#include "app/safety/ui/support/support_button.h"
#include "app/shell/app_providers.h"
#include "app/shell/processing_live_sources.h"
#include "app/shell/shell_context.h"
#include "app/shell/shell_page_provider.h"
#include "app/shell/ui/about_screens.h"
#include "app/shell/ui/app_logo.h"
#include "app/shell/ui/background_runner.h"
#include "app/shell/ui/help_screen.h"
#include "app/shell/ui/library_screens.h"
#include "app/shell/ui/online_status_chip.h"
#include "app/shell/ui/server_screens.h"
#include "app/shell/ui/settings_shell.h"
#include "app/shell/ui/shell_registry.h"
#include "app/shell/ui/shell_widgets.h"
#include "app/shell/ui/storage_health_notices.h"
#include "app/shell/ui/storage_hub_screens.h"
#include "app/shell/ui/support_screens.h"
#include "app/shell/ui/track_record_screens.h"
#include "app/storage_hub/ui/corvanta_hub.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/navigation_arrow_keys.h"
#include "app/ui_kit/navigation_entry.h"
#include "app/ui_kit/painted_panel.h"
#include "app/ui_kit/scroll_pane.h"
#include "app/ui_kit/shortcut_reference_dialog.h"
#include "app/ui_kit/ui_scope.h"
#include "app/views/dashboard/home_cards/home_card_layout_state.h"
#include "app/views/ui/home_cards/home_tool_cards.h"
#include "app/views/views_provider.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDebug>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QTimer>

#include <QVBoxLayout>
#include <chrono>

namespace vlx {
namespace {

// The count at the right end of a navigation entry, hidden at 0.
void followNavigationBadge(QPushButton* entry, const ShellPage& page, ShellContext& shell) {
    QLabel* badge = addNavigationBadge(entry, QStringLiteral("navigationBadge"), [](const AppPalette& palette) {
        return std::pair{palette.warningBackgroundColor(), palette.warningTextColor()};
    });
    // The page reports its count through this callback, at a time of its own choosing.
    // buildNavigation() has already tested that page.badge is set.
    page.badge(shell, entry, [badge](int count) {
        badge->setText(QString::number(count));
        badge->setVisible(count > 0);
    });
}

QPushButton* titleBarButton(const QString& label, const QString& icon) {
    QPushButton* button = secondaryButton(label);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    // The icon is a tinted pixmap, so it depends on the palette and the pixel ratio and has to be
    // made again on a restyle.
    new RestyleHook(button, [button, icon] {
        button->setIcon(QIcon(
            tintedPixmap(shellIcon(icon), paletteOf(button).textSecondaryColor(), 16, button->devicePixelRatioF())));
    });
    return button;
}

}  // namespace

QWidget* makeProcessingChip(AppProviders& providers) {
    CoreProvider& core = providers.core();
    // The chip needs the jobs state in its constructor, so the state is made first without a
    // parent and handed to the chip below, which then deletes it.
    auto* jobs = new ProcessingJobsState(core.processingCenter());
    addLiveProcessingSources(*jobs, providers);
    // The lanes belong to the pipeline engine, which a library brings.
    std::function<std::vector<PipelineLaneSnapshot>()> lanes;
    if (providers.db().databaseHandle()) {
        // The engine is captured by reference and read whenever the chip asks for lanes, so it
        // must outlive the chip. Without a database handle the function stays empty, and the
        // engine is not touched here.
        lanes = [&engine = providers.pipelines().lanes()] { return pipelineLaneSnapshots(engine); };
    }
    auto* chip = new ProcessingChip({jobs, &core.gate(), std::move(lanes), &core.clock()});
    jobs->setParent(chip);
    return chip;
}

// homeView() runs while the members are still being initialised, and it reads shell_ and
// registry_, so both must be declared before home_ in the class. The body then fills entries_
// through buildNavigation() before its last call, showSelectedPage(), looks an entry up there.
AppShell::AppShell(ShellContext& shell, const ShellPageRegistry& pages, QWidget* parent)
    : QWidget(parent),
      shell_(shell),
      registry_(pages),
      settings_(titleBarButton(QStringLiteral("Settings"), QStringLiteral("settings"))),
      help_(titleBarButton(QStringLiteral("Help"), QStringLiteral("help"))),
      libraryRoots_(titleBarButton(QStringLiteral("Library roots"), QStringLiteral("folder-list"))),
      support_(makeSupportButton(shell)),
      content_(new QStackedWidget),
      home_(homeView()) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* titleBar = new PaintedPanel;
    titleBar_ = titleBar;
    titleBar->setObjectName(QStringLiteral("homeTitleBar"));
    auto* titleRow = new QHBoxLayout(titleBar);
    titleRow->setContentsMargins(16, 8, 12, 8);
    titleRow->addWidget(new AppLogo(28, true), 0, Qt::AlignVCenter);
    titleRow->addStretch(1);
    titleRow->addWidget(new OnlineStatusChip(shell_.providers().shell().appController()), 0, Qt::AlignVCenter);
    titleRow->addWidget(makeProcessingChip(shell_.providers()));
    titleRow->addWidget(libraryRoots_);
    titleRow->addWidget(support_);
    titleRow->addWidget(help_);
    titleRow->addWidget(settings_);
    new RestyleHook(titleBar, [titleBar] { titleBar->setFill(paletteOf(titleBar).toolbarSurfaceColor()); });
    column->addWidget(titleBar);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    auto* pane = new PaintedPanel;
    navigation_ = pane;
    pane->setFixedWidth(220);
    auto* paneColumn = new QVBoxLayout(pane);
    paneColumn->setContentsMargins(10, 12, 10, 12);
    paneColumn->setSpacing(2);
    buildNavigation(paneColumn);
    paneColumn->addStretch(1);
    new RestyleHook(pane, [pane] { pane->setFill(paletteOf(pane).panelSurfaceColor()); });
    body->addWidget(pane);
    content_->addWidget(home_);
    body->addWidget(content_, 1);
    column->addLayout(body, 1);

    connect(settings_, &QPushButton::clicked, this, [this] { openSettingsDialog(this); });
    connect(help_, &QPushButton::clicked, this, [this] { openHelp(this, backgroundRunner(shell_.providers())); });
    connect(libraryRoots_, &QPushButton::clicked, this, &AppShell::openCorvantaSettings);
    connect(support_, &QPushButton::clicked, this, &AppShell::openSupport);
    connect(&shell_, &ShellContext::supportRequested, this, &AppShell::openSupport);
    // Any change of the selection comes back through this signal, whether it began with a
    // navigation entry, a home card or code elsewhere that holds the context.
    connect(&shell_.pages(), &ShellPageProvider::changed, this, &AppShell::showSelectedPage);
    connect(&shell_, &ShellContext::trackRecordRequested, this, &AppShell::openTrackRecord);
    connect(&shell_, &ShellContext::libraryFoldersRequested, this, &AppShell::openCorvantaSettings);
    // Says which navigation entry the keyboard reached, as focusWhenShown
    // does for a page's first control: for a report of a key that "did
    // nothing" and for the walkthroughs, which press an entry only then.
    focusReport_ =
        connect(
            qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
                // An entry is logged by its shown text and ends the search; any other widget, or
                // null when the focus leaves the application, goes to reportFocus().
                for (const auto& entry : entries_) {
                    if (entry.second == now) {
                        qInfo().noquote()
                            << QStringLiteral("Shell: \"%1\" has the keyboard").arg(shownText(entry.second->text()));
                        return;
                    }
                }
                reportFocus(now);
            });
    showSelectedPage();
}

AppShell::~AppShell() {
    // The handler reads entries_, which is destroyed before the QWidget base deletes the children.
    // A focus change during that deletion would otherwise still reach the handler and walk a dead
    // container.
    disconnect(focusReport_);
}

QWidget* AppShell::homeView() {
    auto* view = new QWidget;
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(40, 36, 40, 36);
    column->setSpacing(10);
    column->addWidget(new IndexingStatusBanner(*new IndexingBannerState(
        libraryScanState(), shell_.providers().core().gate(), shell_.providers().db().databaseHandle(), view)));
    column->addWidget(makeStorageHealthBanner(shell_.providers().library().storageHealthController()));
    column->addWidget(makeServerHealthBanner(shell_));
    column->addWidget(makeServiceNoticeBanner(shell_));
    emptyLibrary_ = makeEmptyLibraryView(shell_);
    column->addWidget(emptyLibrary_);
    column->addWidget(toneLabel(QStringLiteral("Welcome to Velmora"), 24, TextTone::Primary, 700));
    // The sentence about the list on the left is added only when the registry has pages to list
    // there.
    const QString pages =
        registry_.indexes().empty() ? QString() : QStringLiteral(" The pages of this version are listed on the left.");
    column->addWidget(
        toneLabel(QStringLiteral("Your preferences are set. Settings and Help are in the bar above.") + pages, 14,
                  TextTone::Secondary));
    column->addSpacing(8);
    column->addWidget(homeToolCards());
    column->addStretch(1);
    // "?" opens the whole shortcut reference in its own order: the home
    // screen has no section of its own.
    auto* help = new QShortcut(QKeySequence(Qt::Key_Question), view);
    // This context limits "?" to times when the focus is inside the home view, so the key can
    // still be typed or used differently on other screens.
    help->setContext(Qt::WidgetWithChildrenShortcut);
    connect(help, &QShortcut::activated, view, [view] { showShortcutReference(view); });
    // A short window scrolls the home screen rather than squeezing its texts.
    return new ScrollPane(view);
}

// The three tools the home screen opens, laid out as the user chose.
QWidget* AppShell::homeToolCards() {
    // The cards get the layout state by reference, so it is parented to the shell to live as long
    // as they may need it.
    auto* layout = new HomeCardLayoutState(shell_.providers().core().settings(), this);
    std::map<QString, HomeToolCard> cards;
    cards[QStringLiteral("switching_yard")] = {
        shellIcon(QStringLiteral("rename")),
        QStringLiteral("Drop in new downloads and organize them before they reach your library. Match filenames to "
                       "TVDB, fix duplicates, compare versions, and rename in bulk."),
        QStringLiteral("home-switching-yard"),
        [this] { shell_.pages().selectPageNamed(QStringLiteral("Switching Yard")); }};
    cards[QStringLiteral("corvanta")] = {
        shellIcon(QStringLiteral("folder-list")),
        QStringLiteral("Your central hub for existing media. Scan folder roots, browse by show or movie, inspect "
                       "metadata, and manage your entire library."),
        QStringLiteral("home-corvanta"), [this] { openCorvantaHub(); }};
    // Every change the program made to files and the library, with its undo.
    cards[QStringLiteral("track_record")] = {
        shellIcon(QStringLiteral("book")),
        QStringLiteral("Revision history for renames and moves. View source directory, original name, date changed, "
                       "and bulk undo renames or moves."),
        QStringLiteral("home-track-record"), [this] { shell_.openTrackRecord(); }};
    return new HomeToolCards(*layout, std::move(cards));
}

// Fills the pane with "Home" and one entry for each registered page, and records them in entries_
// under their page index. showSelectedPage() uses that same index to check the right entry.
void AppShell::buildNavigation(QVBoxLayout* pane) {
    auto* group = new QButtonGroup(this);
    // With an exclusive group, checking one entry unchecks the one before, so no other code has to
    // clear it.
    group->setExclusive(true);
    QPushButton* home = navigationEntry(QStringLiteral("Home"), shellIcon(QStringLiteral("home")));
    entries_[ShellPageProvider::kHome] = home;
    auto* arrows = new NavigationArrowKeys(this);
    arrows->add(home);
    group->addButton(home);
    pane->addWidget(home);
    connect(home, &QPushButton::clicked, this, [this] {
        // Closing an open temporary screen already brings back the selected page. That matters
        // when the user presses the entry of the page that is selected anyway, where the selection
        // itself does not change.
        closeStandIns();
        shell_.pages().setSelectedPage(ShellPageProvider::kHome);
    });

    QString heading;
    for (int index : registry_.indexes()) {
        const ShellPage* page = registry_.page(index);
        // A heading is written whenever the group differs from that of the previous page. Groups
        // A, A, B give two headings, but A, B, A would give three, so pages of one group need
        // neighbouring indexes. A first page with an empty group gets none.
        if (shellPageGroup(index) != heading) {
            heading = shellPageGroup(index);
            QLabel* label = toneLabel(heading.toUpper(), 10, TextTone::Muted, 600);
            label->setContentsMargins(10, 12, 0, 4);
            pane->addWidget(label);
        }
        QPushButton* entry = navigationEntry(page->name, page->icon);
        if (page->badge) followNavigationBadge(entry, *page, shell_);
        entries_[index] = entry;
        arrows->add(entry);
        group->addButton(entry);
        pane->addWidget(entry);
        // The index is captured by value, since the loop variable is gone by the time of a click.
        connect(entry, &QPushButton::clicked, this, [this, index] {
            closeStandIns();
            shell_.pages().setSelectedPage(index);
        });
    }
}

QList<QPushButton*> AppShell::navigationEntries() const {
    QList<QPushButton*> list;
    for (const auto& entry : entries_) list << entry.second;
    return list;
}

QWidget* AppShell::currentPage() const {
    // While a temporary screen such as Support is open, this is that screen and not the selected
    // page.
    return content_->currentWidget();
}

// Brings the stack and the checked navigation entry in line with the provider's selected index. It
// does not close temporary screens; the navigation handlers do that before they change the
// selection.
void AppShell::showSelectedPage() {
    const int index = shell_.pages().selectedPage();
    const ShellPage* page = registry_.page(index);
    if (page == nullptr) {
        // A page this build does not have: the home view stands in.
        content_->setCurrentWidget(home_);
        entries_.at(ShellPageProvider::kHome)->setChecked(true);
        return;
    }
    auto found = pages_.find(index);
    // A page is created when it is first selected and then stays in the stack, so its state
    // survives switching to another page and back.
    if (found == pages_.end()) {
        QWidget* view = page->create(shell_);
        content_->addWidget(view);
        found = pages_.emplace(index, view).first;
    }
    content_->setCurrentWidget(found->second);
    // at() throws for an index without an entry, so a page the registry returns must also be among
    // its indexes(), from which the entries were built.
    entries_.at(index)->setChecked(true);
}

void AppShell::openCorvantaSettings() {
    // The hub is deliberately not closed here: the settings can be opened from it, and closing
    // them leads back to it. If the settings are already open, the existing page is simply brought
    // to the front.
    closeTrackRecord();
    closeSupport();
    if (corvanta_ == nullptr) {
        corvanta_ = makeCorvantaSettingsPage(shell_, [this] { closeCorvantaSettings(); });
        content_->addWidget(corvanta_);
        // Keyboard users land on the section's first action once it shows.
        connect(corvanta_, &CorvantaSettingsPage::loaded, this,
                [page = corvanta_] { focusWhenShown(page->rootsSection()->addButton()); });
    }
    content_->setCurrentWidget(corvanta_);
}

void AppShell::closeCorvantaSettings() {
    // With nothing open this returns without switching screens, so callers may call it without
    // testing first. The other close methods do the same.
    if (corvanta_ == nullptr) return;
    content_->removeWidget(corvanta_);
    // It may be closing itself from its own "Back".
    corvanta_->deleteLater();
    corvanta_ = nullptr;
    // With the hub still open beneath, "Back" returns there; otherwise the selected page shows
    // again.
    if (hub_ != nullptr) {
        content_->setCurrentWidget(hub_);
    } else {
        showSelectedPage();
    }
}

void AppShell::openCorvantaHub() {
    // This also closes a hub that is already open, so hub_ never loses track of an older one when
    // it is overwritten below.
    closeStandIns();
    hub_ = makeCorvantaHub(shell_, registry_, {[this] { closeCorvantaHub(); }, [this] { openCorvantaSettings(); }});
    content_->addWidget(hub_);
    // The hub is a screen of its own with its own header and navigation.
    titleBar_->hide();
    navigation_->hide();
    content_->setCurrentWidget(hub_);
    focusWhenShown(hub_->backButton());
}

void AppShell::closeCorvantaHub() {
    // Settings opened from the hub go first. While hub_ is still set, that call puts the hub back
    // in front, and the lines below then remove it and show the selected page.
    closeCorvantaSettings();
    if (hub_ == nullptr) return;
    content_->removeWidget(hub_);
    // It may be closing itself from its own "Back".
    hub_->deleteLater();
    hub_ = nullptr;
    // These undo the hiding in openCorvantaHub(); without them the user would be left with no
    // title bar or navigation.
    titleBar_->show();
    navigation_->show();
    qInfo().noquote() << QStringLiteral("Shell: the Corvanta hub closed");
    showSelectedPage();
}

void AppShell::openTrackRecord(const QString& source, const QString& changeType) {
    // The screen is built anew on each opening because source and changeType are passed in at
    // creation. A Track Record already open is closed first, even when the request came from that
    // screen, which deleteLater() allows for.
    closeStandIns();
    trackRecord_ = makeTrackRecordScreen(shell_, source, changeType, [this] { closeTrackRecord(); });
    content_->addWidget(trackRecord_);
    content_->setCurrentWidget(trackRecord_);
}

void AppShell::closeTrackRecord() {
    if (trackRecord_ == nullptr) return;
    content_->removeWidget(trackRecord_);
    // It may be closing itself from its own "Back".
    trackRecord_->deleteLater();
    trackRecord_ = nullptr;
    showSelectedPage();
}

void AppShell::openSupport() {
    // Pressing Support while the screen is open therefore replaces it with a new one.
    closeStandIns();
    supportScreen_ = makeSupportScreen(shell_, [this] { closeSupport(); });
    content_->addWidget(supportScreen_);
    content_->setCurrentWidget(supportScreen_);
}

void AppShell::closeSupport() {
    if (supportScreen_ == nullptr) return;
    content_->removeWidget(supportScreen_);
    // It may be closing itself from its own "Back".
    supportScreen_->deleteLater();
    supportScreen_ = nullptr;
    support_->refresh(false);
    showSelectedPage();
}

void AppShell::closeStandIns() {
    // The hub comes first because closing it also closes the Corvanta settings, so the three calls
    // cover all four temporary screens. Those that are not open are passed over.
    closeCorvantaHub();
    closeTrackRecord();
    closeSupport();
}

void AppShell::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The rest is one-time work; the shell may be hidden and shown again without starting a second
    // five-minute timer.
    if (firstFrameReported_) return;
    firstFrameReported_ = true;
    StorageHealthController& storage = shell_.providers().library().storageHealthController();
    // The notices are in place before the checks start, so the first result already has somewhere
    // to go.
    storage.setNotices(storageNotices());
    storage.startStorageHealth();
    // The media servers are tried shortly after the first frame, then every
    // five minutes while the home shell exists.
    ViewsProvider& views = shell_.providers().views();
    // With the shell as context, a shell destroyed within the 800 ms cancels the call.
    QTimer::singleShot(800, this, [&views] { views.refreshServerHealthInBackground(); });
    auto* serverHealthTimer = new QTimer(this);
    serverHealthTimer->setInterval(std::chrono::minutes(5));
    connect(serverHealthTimer, &QTimer::timeout, this, [&views] { views.refreshServerHealthInBackground(); });
    serverHealthTimer->start();
    support_->refresh(true);
    // The tip waits for the event loop, so the show event is finished by then, and it is left out
    // if the shell has been hidden in between.
    QTimer::singleShot(0, this, [this] {
        if (isVisible()) shell_.showCoachTipFor(QStringLiteral("dashboardOpened"));
    });
}

void AppShell::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Coming back to the window is a good moment to look again, as a drive may have been attached
    // or removed meanwhile. Activations before the first show are passed over, since
    // startStorageHealth() has not run yet.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && firstFrameReported_) {
        shell_.providers().library().storageHealthController().maybeRecheckStorage();
    }
}

}  // namespace vlx
