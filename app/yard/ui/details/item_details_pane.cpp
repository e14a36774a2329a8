/*
 * Shows the details of what is selected: a message when nothing is selected or the item is gone, a
 * tabbed view for one item, and bulk commands for several. Selection changes and the state's
 * itemsChanged signal both lead to rebuild(), which picks the page. Tabs are built when first
 * opened, kept in tabs_ and dropped when the facts they show change, while typed text lives in
 * session_ and so outlasts them. Commands run as background or database work that captures ids and
 * copies, and their continuations check item_ again because another item may be shown by then.
 */
#include "app/yard/ui/details/item_details_pane.h"

#include "app/core/guarded_continuation.h"
#include "app/core/online_mode.h"
#include "app/core/settings_store.h"
#include "app/db/library_database.h"
#include "app/db/tables/table_helpers.h"
#include "app/identify/metadata/metadata_transport.h"
#include "app/naming/ui/rename_box/rename_box.h"
#include "app/platform/file_manager.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/notices.h"
#include "app/ui_kit/offered_action.h"
#include "app/ui_kit/scroll_pane.h"
#include "app/yard/actions/yard_item_actions.h"
#include "app/yard/details/chosen_match.h"
#include "app/yard/details/match_tab_candidates.h"
#include "app/yard/enrichment/content_analysis_phase.h"
#include "app/yard/enrichment/switching_yard_enrichment.h"
#include "app/yard/media_item_status.h"
#include "app/yard/switching_yard_state.h"
#include "app/yard/ui/file_parameter_pixel_size.h"
#include "app/yard/yard_list_operations.h"
#include "app/yard/ui/details/background_answer.h"
#include "app/yard/ui/details/item_details_tabs.h"
#include "app/yard/ui/details/item_match_tab.h"
#include "app/yard/ui/find_episode_dialog.h"
#include "app/yard/ui/related_files_dialog.h"
#include "app/yard/views/related_sibling_groups.h"

#include <QButtonGroup>
#include <QDebug>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QLineEdit>
#include <QMenu>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace vlx {

namespace {

QLabel* centredText(const QString& text, const QString& name, QWidget* parent) {
    QLabel* label = toneLabel(text, 13, TextTone::Secondary, 400, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// What the tabs show of an item; a change of any of it rebuilds them.
auto shownFacts(const MediaItem& item) {
    // The tuple holds copies, so the facts of the old and the new item can be compared without
    // either having to stay alive. A fact that a tab shows but that is missing here would leave
    // the old value on screen, since showSingle keeps the built tabs while two tuples are equal.
    return std::tuple(item.status, item.type, item.newName, item.candidatesJson, item.tmdbId, item.tvdbId,
                      item.versionTag, item.errorLog, item.matchDebugLog, item.fileHash, item.destinationPath);
}

void notify(QWidget* context, NoticeSeverity severity, const QString& title, const QString& text) {
    NoticeSpec spec;
    spec.title = title;
    spec.severity = severity;
    spec.closable = true;
    spec.longContent = true;
    spec.content = toneLabel(text, 12, TextTone::Primary);
    NoticeHost::of(context)->show(spec);
}

}  // namespace

// Reports the first showing once in the life of the pane, since shownBefore_ is set before the
// report is even queued.
void ItemDetailsPane::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (shownBefore_) return;
    shownBefore_ = true;
    // The zero timer lets the current show event finish before the callback runs. The pane may
    // have been hidden again in between, hence the second look at isVisible(). With this as the
    // context, the call is dropped if the pane is destroyed first.
    QTimer::singleShot(0, this, [this] {
        if (isVisible() && services_.detailsFirstShown) services_.detailsFirstShown();
    });
}

ItemDetailsPane::ItemDetailsPane(const YardScreenServices& services, ItemDetailsActions actions, QWidget* parent)
    : QWidget(parent), services_(services), actions_(std::move(actions)) {
    setObjectName(QStringLiteral("item-details-pane"));
    // One thread makes the related-file searches that are handed this pool run one after another.
    pool_.setMaxThreadCount(1);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    pages_ = new QStackedWidget(this);
    column->addWidget(pages_);
    emptyText_ = centredText(QStringLiteral("Select an item to view details"), QStringLiteral("details-empty"), pages_);
    notFoundText_ = centredText(QStringLiteral("Item not found. It may have been removed."),
                                QStringLiteral("details-not-found"), pages_);
    // Both views have to exist before the rebuild() at the end, which writes into their labels and
    // buttons and switches between the pages.
    single_ = makeSingleView();
    multi_ = makeMultiView();
    for (QWidget* page : {static_cast<QWidget*>(emptyText_), static_cast<QWidget*>(notFoundText_), single_, multi_})
        pages_->addWidget(page);

    connect(&services_.state, &SwitchingYardState::itemsChanged, this, &ItemDetailsPane::rebuild);
    rebuild();
}

QWidget* ItemDetailsPane::makeSingleView() {
    auto* view = new QWidget(pages_);
    auto* column = new QVBoxLayout(view);
    column->addWidget(toneLabel(QStringLiteral("File details"), 20, TextTone::Primary, 700, view, false));

    auto* header = new QHBoxLayout;
    // Buttons stand in the header in the order of these calls. The button is returned so that a
    // caller can keep it or change its state afterwards.
    const auto command = [&](const QString& label, const QString& name, auto onPressed) {
        QPushButton* button = secondaryButton(label, view);
        button->setObjectName(name);
        connect(button, &QPushButton::clicked, this, onPressed);
        header->addWidget(button);
        return button;
    };
    QPushButton* preview = command(QStringLiteral("Preview"), QStringLiteral("details-preview"), [this] {
        if (item_ && actions_.preview) actions_.preview(item_->id);
    });
    OfferedAction::backedBy(services_.openPlayer).applyTo(*preview, QString());
    command(QStringLiteral("Open folder"), QStringLiteral("details-open-folder"), [this] {
        if (item_ && actions_.openFolder) actions_.openFolder(item_->id);
    });
    compare_ = command(QStringLiteral("Compare…"), QStringLiteral("details-compare"), [this] {
        if (!item_) return;
        // Which comparison opens is decided at the press, from the item shown then, so one button
        // serves both cases. updateHeader gives it the matching label.
        const auto& compare = comparesWithClash(*item_) ? actions_.compareWithClash : actions_.showRelatedFiles;
        if (compare) compare(item_->id);
    });
    OfferedAction::backedBy(services_.compareFiles).applyTo(*compare_, QString());
    command(QStringLiteral("Rescan"), QStringLiteral("details-rescan"), [this] {
        if (item_) rescan({item_->id});
    });
    more_ = new QToolButton(view);
    more_->setObjectName(QStringLiteral("details-more"));
    more_->setText(QStringLiteral("⋯"));
    more_->setToolTip(QStringLiteral("More"));
    more_->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(more_);
    webPage_ = menu->addAction(QStringLiteral("View on TMDB"), this, [this] {
        if (item_) {
            if (const auto page = episodeWebPage(*item_)) QDesktopServices::openUrl(*page);
        }
    });
    findEpisode_ = menu->addAction(QStringLiteral("Find episode…"), this, &ItemDetailsPane::findEpisode);
    analyze_ = menu->addAction(QStringLiteral("Analyze content"), this, &ItemDetailsPane::analyzeContent);
    analyze_->setObjectName(QStringLiteral("details-analyze-content"));
    analyze_->setToolTip(QStringLiteral("Find the episode from the file's subtitles, on-screen text or speech"));
    menu->setToolTipsVisible(true);
    more_->setMenu(menu);
    header->addWidget(more_);
    header->addStretch(1);
    column->addLayout(header);

    auto* tabRow = new QHBoxLayout;
    tabButtons_ = new QButtonGroup(view);
    tabButtons_->setExclusive(true);
    for (DetailsTab tab : kDetailsTabs) {
        auto* button = new QToolButton(view);
        button->setObjectName(QStringLiteral("inspector-tab-") + detailsTabKey(tab));
        button->setText(detailsTabLabel(tab));
        button->setToolTip(detailsTabTooltip(tab));
        button->setCheckable(true);
        button->setAutoRaise(true);
        // The enum value doubles as the button id. idClicked casts it back to a tab, and
        // showCurrentTab looks the button up by the same number, so a tab the session can select
        // must also be in kDetailsTabs.
        tabButtons_->addButton(button, static_cast<int>(tab));
        tabRow->addWidget(button);
    }
    tabRow->addStretch(1);
    // idClicked is emitted for user clicks and not for setChecked(), so showCurrentTab can check a
    // button without coming back here through selectTab.
    connect(tabButtons_, &QButtonGroup::idClicked, this, [this](int id) { selectTab(static_cast<DetailsTab>(id)); });
    column->addLayout(tabRow);
    column->addWidget(divider());
    tabStack_ = new QStackedWidget(view);
    column->addWidget(tabStack_, 1);
    return view;
}

// Builds the page for several items with empty button texts. The counts in them depend on the
// selection and are filled in by showMulti each time the page is shown.
QWidget* ItemDetailsPane::makeMultiView() {
    auto* view = new QWidget(pages_);
    auto* column = new QVBoxLayout(view);
    column->addStretch(1);
    multiTitle_ = toneLabel({}, 20, TextTone::Primary, 700, view, false);
    multiTitle_->setObjectName(QStringLiteral("details-multi-title"));
    column->addWidget(multiTitle_, 0, Qt::AlignHCenter);
    column->addWidget(toneLabel(QStringLiteral("Mark as ready to include them when you Apply Renames."), 12,
                                TextTone::Secondary, 400, view, false),
                      0, Qt::AlignHCenter);
    markReady_ = new PrimaryButton({}, view);
    markReady_->setObjectName(QStringLiteral("details-mark-ready"));
    connect(markReady_, &QPushButton::clicked, this, &ItemDetailsPane::markSelectionReady);
    QPushButton* rescanAll = secondaryButton(QStringLiteral("Rescan selection"), view);
    rescanAll->setObjectName(QStringLiteral("details-rescan-selection"));
    // Reads selection_ at the press, not when the view is built, so the button follows later
    // selections.
    connect(rescanAll, &QPushButton::clicked, this, [this] { rescan(selection_); });
    removeSelected_ = secondaryButton({}, view);
    removeSelected_->setObjectName(QStringLiteral("details-remove-selection"));
    connect(removeSelected_, &QPushButton::clicked, this, [this] {
        if (actions_.removeSelected) actions_.removeSelected();
    });
    customRenameSelected_ = secondaryButton({}, view);
    customRenameSelected_->setObjectName(QStringLiteral("inspector-custom-rename"));
    // Decided once, because actions_ is handed over at construction. Without a custom rename
    // action the button stays hidden, and showMulti changes its text but not its visibility.
    customRenameSelected_->setVisible(static_cast<bool>(actions_.customRename));
    connect(customRenameSelected_, &QPushButton::clicked, this, [this] {
        if (actions_.customRename) actions_.customRename();
    });
    for (QPushButton* button :
         {static_cast<QPushButton*>(markReady_), rescanAll, customRenameSelected_, removeSelected_})
        column->addWidget(button, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return view;
}

// Going from one item to another keeps the size at 1, so the session is not forgotten here;
// showItem decides in showSingle what carries over. Going from 1 to 3 items or back to none
// changes the size and forgets what was typed.
void ItemDetailsPane::setSelection(const QList<qint64>& ids) {
    if (ids.size() != selection_.size()) session_.forget();
    selection_ = ids;
    rebuild();
}

// Remembers a tab to open for an item that may not be selected yet. The request waits in request_
// until showSingle meets that id, and a newer request replaces it. An unknown tab key is ignored
// and leaves an earlier request standing.
void ItemDetailsPane::requestTab(qint64 id, const QString& tab) {
    const std::optional<DetailsTab> asked = detailsTabOfKey(tab);
    if (!asked) return;
    request_ = std::pair(id, *asked);
    if (item_ && item_->id == id) rebuild();
}

// Chooses the page from the selection and the current state; it can be called at any time after
// construction. The empty and not-found pages leave item_ and the built tabs as they were, so
// returning to the same unchanged item can reuse them. Only showMulti clears item_.
void ItemDetailsPane::rebuild() {
    if (selection_.isEmpty()) {
        pages_->setCurrentWidget(emptyText_);
    } else if (selection_.size() > 1) {
        showMulti();
    } else if (const std::optional<MediaItem> item = shownItem()) {
        showSingle(*item);
    } else {
        pages_->setCurrentWidget(notFoundText_);
    }
}

// Looks the item up afresh in the state's shown items, so an id that has left that list gives
// nullopt and leads to the not-found page.
std::optional<MediaItem> ItemDetailsPane::shownItem() const {
    if (selection_.size() != 1) return std::nullopt;
    for (MediaItem& item : services_.state.shownItems()) {
        if (item.id == selection_.front()) return std::move(item);
    }
    return std::nullopt;
}

// Keeps the built tabs when the same item comes back with equal facts, so an unrelated
// itemsChanged signal does not rebuild a tab the user is working in.
void ItemDetailsPane::showSingle(const MediaItem& item) {
    std::optional<DetailsTab> requested;
    // The exchange uses the request up. Otherwise each later rebuild would force the user back to
    // the requested tab.
    if (request_ && request_->first == item.id) requested = std::exchange(request_, std::nullopt)->second;
    const bool fresh = session_.showItem(item, requested);
    // This comparison has to come before item_ is overwritten, and item_ has to be set before
    // showCurrentTab, because makeTab builds from it.
    if (fresh || !item_ || shownFacts(*item_) != shownFacts(item)) dropTabs();
    item_ = item;
    updateHeader(item);
    showCurrentTab();
    pages_->setCurrentWidget(single_);
}

void ItemDetailsPane::showMulti() {
    // With item_ empty, the single-item commands do nothing and late continuations no longer take
    // an item for shown. The next showSingle then also starts with new tabs.
    item_.reset();
    dropTabs();
    // The two counts can differ: with 5 items selected of which 3 can be approved, the title says
    // 5, the ready button says 3, and the remove and custom rename buttons say 5. With none to
    // approve the ready button is hidden.
    const SelectionSummary summary = selectionSummary(services_.state.shownItems(), selection_);
    multiTitle_->setText(QString::number(summary.selected) + QStringLiteral(" items selected"));
    markReady_->setText(QStringLiteral("Mark selected as ready (%1)").arg(summary.approvable));
    markReady_->setVisible(summary.approvable > 0);
    removeSelected_->setText(QStringLiteral("Remove from Switching Yard (%1)").arg(summary.selected));
    customRenameSelected_->setText(QStringLiteral("Custom rename (%1)…").arg(summary.selected));
    pages_->setCurrentWidget(multi_);
}

// Sets the labels and the menu for the item. It is also called when an analysis starts or ends,
// since analyzingId_ changes the menu without a change of the item.
void ItemDetailsPane::updateHeader(const MediaItem& item) {
    compare_->setText(compareCommandLabel(item));
    webPage_->setVisible(episodeWebPage(item).has_value());
    const bool lookedUp = item.tmdbId || item.tvdbId;
    const bool unsettled = item.status == YardStatus::Review || item.status == YardStatus::Error ||
                           item.status == YardStatus::Ambiguous || item.status == YardStatus::Pending;
    // Content analysis is offered for a TV item that has a TMDB or TVDB id and is not settled yet.
    // For example, an item in Review with just a TVDB id gets the command, while the same item
    // without either id does not.
    analyze_->setVisible(item.type == YardItemType::Tv && lookedUp && unsettled);
    // Only the item under analysis reads "Analyzing…"; another item shown meanwhile keeps the
    // normal text, but its command is disabled too.
    const bool analyzing = analyzingId_ == item.id;
    analyze_->setText(analyzing ? QStringLiteral("Analyzing…") : QStringLiteral("Analyze content"));
    // One analysis at a time: its files may be read for minutes.
    analyze_->setEnabled(!analyzingId_);
    findEpisode_->setVisible(item.type == YardItemType::Tv && item.tvdbId.has_value());
    // isVisible() of a menu action is its own setting and does not depend on the menu being open,
    // so it can be read here right after it was set. The button goes away when the menu would have
    // nothing to offer.
    more_->setVisible(webPage_->isVisible() || analyze_->isVisible() || findEpisode_->isVisible());
}

void ItemDetailsPane::selectTab(DetailsTab tab) {
    if (session_.selectTab(tab)) showCurrentTab();
}

// Builds the current tab if it is not in tabs_ yet and brings it to the front. Calling it again
// for a tab already open just copies the session's texts into its boxes. item_ must be set, as
// both the object name and makeTab use it.
void ItemDetailsPane::showCurrentTab() {
    const DetailsTab tab = session_.currentTab();
    if (!tabs_.contains(tab)) {
        QWidget* content = makeTab(tab);
        content->setObjectName(QStringLiteral("inspector-%1-%2").arg(detailsTabKey(tab)).arg(item_->id));
        tabs_.insert(tab, content);
        tabStack_->addWidget(content);
    }
    tabStack_->setCurrentWidget(tabs_.value(tab));
    showSessionBoxes(tabs_.value(tab));
    tabButtons_->button(static_cast<int>(tab))->setChecked(true);
}

void ItemDetailsPane::showSessionBoxes(QWidget* content) {
    // Two tabs show the season and episode boxes; the one that opens shows
    // what was typed into the other.
    const std::pair<const char*, const QString*> boxes[] = {
        {"details-season", &session_.season},       {"match-season", &session_.season},
        {"details-episode", &session_.episode},     {"match-episode", &session_.episode},
        {"details-part", &session_.part},           {"details-version-tag", &session_.versionTag},
        {"inspector-rename-box", &session_.newName}};
    for (const auto& [name, text] : boxes) {
        // Boxes are found by object name below the given tab, and names that tab does not have are
        // skipped. Renaming a box in a tab without changing this table would cut it off from the
        // session.
        auto* box = content->findChild<QLineEdit*>(QString::fromLatin1(name));
        // Equal text is left alone because setText() would move the cursor to the end and clear
        // the undo history of a box being typed in.
        if (box && box->text() != *text) box->setText(*text);
    }
}

// Empties tabs_, so the next showCurrentTab builds from the current item_, settings and flags.
// Callers follow it with rebuild() or showCurrentTab(), or switch to the page for several items.
// Typed text comes back through showSessionBoxes.
void ItemDetailsPane::dropTabs() {
    for (QWidget* content : std::as_const(tabs_)) {
        // Out of the window at once, deleted once the event that may have
        // come from inside it has been handled.
        tabStack_->removeWidget(content);
        // removeWidget() takes the page out of the stack but leaves it a child of the stack, so it
        // is hidden and given no parent here.
        content->hide();
        content->setParent(nullptr);
        content->deleteLater();
    }
    tabs_.clear();
}

// Builds one tab from item_, which must be set. Settings, claims and a stored analysis are read
// once, at this point, so a change in them shows after dropTabs and a new build.
QWidget* ItemDetailsPane::makeTab(DetailsTab tab) {
    const MediaItem& item = *item_;
    switch (tab) {
        case DetailsTab::Match: {
            MatchTabCalls calls;
            calls.chooseCandidate = [this](const Json& candidate) { chooseCandidate(candidate); };
            calls.chooseType = [this](YardItemType type) { chooseType(type); };
            calls.applyEpisode = [this](const Json& candidate, int season, int episode, bool offerRelated) {
                applyEpisode(candidate, season, episode, offerRelated);
            };
            // The id is copied into the callback, tying the analysis buttons to the item this tab
            // was built for, whatever item_ holds later.
            calls.acceptContentAnalysis = [this, id = item.id] { acceptContentAnalysis(id); };
            calls.closeContentAnalysis = [this, id = item.id] { closeContentAnalysis(id); };
            MatchTabInputs inputs;
            inputs.onlineMode = readUseOnlineMode(services_.settings);
            inputs.tvdbLookups = services_.settings.getBool(QString::fromLatin1(kUseTvdbKey)).value_or(false);
            // True while a match for this item is still being applied. It is a snapshot, which is
            // why applyMatch drops the tabs when its work is done.
            inputs.applying = claims_->isClaimed(item.id);
            if (const auto found = analyses_.find(item.id); found != analyses_.end())
                inputs.contentAnalysis = found->second;
            if (services_.matchLookups) inputs.lookups = *services_.matchLookups;
            // Scrolls like the other tabs: in a short window its cards would
            // otherwise be squeezed until their boxes and notes overlap.
            return new ScrollPane(new ItemMatchTab(item, session_, std::move(inputs), std::move(calls), nullptr),
                                  tabStack_);
        }
        case DetailsTab::Details: {
            DetailsTabCalls calls;
            calls.fillNameFromNumbers = [this] {
                if (!item_) return;
                // The result goes into session_, not straight into a box. showCurrentTab then
                // copies it into the open tab, and the other tabs pick it up when they are opened.
                session_.fillNameFromSeasonEpisode(*item_, proposeOptionsOf(currentNamingSettings(services_.settings)));
                showCurrentTab();
            };
            calls.saveVersionTag = [this](const std::optional<QString>& tag) { saveVersionTag(tag); };
            calls.applyShowToRelated = [this] { applyShowToRelated(); };
            calls.removeItem = [this] {
                if (actions_.removeShownItem) actions_.removeShownItem();
            };
            if (actions_.versionConflictPanel) {
                // Captures a copy of the item, because item_ can be assigned anew while this tab
                // stays in place.
                calls.versionConflictPanel = [this, item](QWidget* parent) {
                    return actions_.versionConflictPanel(item, parent);
                };
            }
            return makeDetailsTab(item, session_, std::move(calls), applyingToRelated_, tabStack_);
        }
        case DetailsTab::Tracks:
            // The tab reuses the header button, so it follows the same choice of comparison, and
            // click() does nothing while that button is disabled.
            return makeTracksTab(
                item, [this] { compare_->click(); }, tabStack_);
        case DetailsTab::Rename:
            break;
    }
    RenameBoxServices services;
    // The database outlives the screen, so the rules panel may hold it without owning it.
    services.rules.database = std::shared_ptr<LibraryDatabase>(std::shared_ptr<void>(), &services_.database);
    services.rules.settings = &services_.settings;
    if (services_.openNamingSettings)
        services.rules.openNamingSettings = [this] { services_.openNamingSettings(this); };
    if (services_.openRulesAndProfiles)
        services.rules.openRulesAndProfiles = [this] { services_.openRulesAndProfiles(this); };
    services.renameNow = actions_.renameSelected;
    services.customRename = actions_.customRename;
    services.reproposeLocalItem = [this](const MediaItem& shown) { return fileBasedNameInBackground(shown); };
    services.rederiveOtherNames = [this] { rederiveFileBasedNamesInBackground(); };
    auto* holder = new QWidget(tabStack_);
    auto* column = new QVBoxLayout(holder);
    auto* box = new RenameBox(item, std::move(services), holder);
    // Connected after the box is built, so the text set during its construction does not overwrite
    // a name the user typed before the tabs were dropped. showSessionBoxes puts the session's name
    // back afterwards.
    connect(box->nameBox(), &QLineEdit::textChanged, this, [this](const QString& text) { session_.newName = text; });
    column->addWidget(box);
    column->addStretch(1);
    return holder;
}

// Derives the name from the original path, or from the bare file name when that path is empty. The
// work captures the database and settings rather than the pane. A failure is logged and answered
// with nullopt, so the caller sees no name instead of an error.
QFuture<std::optional<QString>> ItemDetailsPane::fileBasedNameInBackground(const MediaItem& item) {
    LibraryDatabase& database = services_.database;
    const SettingsStore& settings = services_.settings;
    const QString path = item.originalPath.isEmpty() ? item.fileName : item.originalPath;
    return answerInBackground<std::optional<QString>>(
        services_.runInBackground, [&database, &settings, path]() -> std::optional<QString> {
            auto name = fileBasedNameOf(database, settings, path, picturePixelSizeReader());
            if (!name) {
                qWarning().noquote() << "ItemDetailsPane: no name from the file:" << name.error();
                return std::nullopt;
            }
            return *name;
        });
}

// Renews the stored file-based names and reports nothing back to the pane; a failure goes to the
// log. Without a background runner nothing is done.
void ItemDetailsPane::rederiveFileBasedNamesInBackground() {
    if (!services_.runInBackground) return;
    LibraryDatabase& database = services_.database;
    const SettingsStore& settings = services_.settings;
    services_.runInBackground([&database, &settings](std::stop_token) {
        const auto changed = rederiveFileBasedNames(database, settings, picturePixelSizeReader());
        if (!changed) qWarning().noquote() << "ItemDetailsPane: the file-based names were not renewed:" << changed.error();
    });
}

void ItemDetailsPane::rescan(const QList<qint64>& ids) {
    if (ids.isEmpty()) return;
    auto future = services_.database.submit([ids](DbSession& session) { return resetItemsForLookUp(session, ids); });
    continueOnThreadOf(this, future, [this](const DbResult<int>& reset) {
        if (!reset) return showFailure(QStringLiteral("Could not rescan"), reset.error().message);
        // The look-up starts after the reset has been answered, so it finds the items already
        // reset. When no row was reset there is nothing to look up.
        if (*reset > 0) services_.enrichment.enrichQueueItems();
    });
}

void ItemDetailsPane::markSelectionReady() {
    // The ids are worked out again at the press, so items that stopped being approvable since the
    // button was labelled are left out.
    const QList<qint64> ids = selectionSummary(services_.state.shownItems(), selection_).approvableIds;
    if (ids.isEmpty()) return;
    auto future = services_.database.submit([ids](DbSession& session) { return approveYardItems(session, ids); });
    continueOnThreadOf(this, future, [this](const DbResult<int>& approved) {
        if (!approved)
            return showFailure(QStringLiteral("Could not mark the items as ready"), approved.error().message);
        // The success notice is skipped when the pane is no longer visible; a failure is reported
        // either way.
        if (*approved > 0 && isVisible()) {
            notify(this, NoticeSeverity::Success, QStringLiteral("Marked as ready"),
                   QString::number(*approved) + QStringLiteral(" item(s) are now Ready."));
        }
    });
}

void ItemDetailsPane::saveVersionTag(const std::optional<QString>& tag) {
    if (!item_) return;
    const qint64 id = item_->id;
    auto future =
        services_.database.submit([id, tag](DbSession& session) { return vlx::saveVersionTag(session, id, tag); });
    continueOnThreadOf(this, future, [this](const DbResult<bool>& saved) {
        if (!saved) showFailure(QStringLiteral("Could not save the version tag"), saved.error().message);
    });
}

// A type other than TV needs no numbers and is applied at once. For TV, a missing number counts as
// 1: with season 2 in the box and no episode number, season 2 episode 1 is applied, after asking
// about related files.
void ItemDetailsPane::chooseCandidate(const Json& candidate) {
    if (!item_) return;
    if (item_->type != YardItemType::Tv)
        return applyMatch(item_->id, candidate, item_->type, std::nullopt, std::nullopt, {});
    applyEpisode(candidate, boxNumber(session_.season).value_or(1), boxNumber(session_.episode).value_or(1), true);
}

// Applies a match to the item and the related ids in the background; every manual choice except a
// change of type ends here. The id is passed in rather than read from item_, since callers may
// arrive after a dialog, when another item is shown.
void ItemDetailsPane::applyMatch(qint64 id, const Json& candidate, const StoredYardItemType& type,
                                 std::optional<int> season, std::optional<int> episode, const QList<qint64>& related) {
    ManualMatchRequest request;
    request.itemId = id;
    request.candidate = candidate;
    request.type = type;
    request.season = season;
    request.episode = episode;
    request.relatedIds = related;
    auto future = answerInBackground<ManualMatchOutcome>(
        services_.runInBackground, [parts = manualMatchParts(), request] { return applyManualMatch(parts, request); });
    continueOnThreadOf(this, future, [this, id](ManualMatchOutcome outcome) {
        // The item's last save may have reached the tabs while it was still
        // being applied; they are made again without the progress ring.
        if (item_ && item_->id == id) {
            dropTabs();
            rebuild();
        }
        reportManualMatch(outcome, QStringLiteral("Could not apply the match"));
    });
}

// Applies an episode to this file, first asking for related files when offerRelated is set. The
// item is copied because the answer comes later.
void ItemDetailsPane::applyEpisode(const Json& candidate, int season, int episode, bool offerRelated) {
    if (!item_) return;
    const MediaItem item = *item_;
    if (!offerRelated) return applyMatch(item.id, candidate, YardItemType::Tv, season, episode, {});
    const QString name = candidateDisplayName(candidate);
    LibraryDatabase& database = services_.database;
    pickRelatedFiles(
        this, &pool_,
        [&database, id = item.id, name, search = relatedSeriesSearch()] {
            return relatedSiblingGroups(database, id, name, search);
        },
        name,
        [this, id = item.id, candidate, season, episode](std::optional<QList<qint64>> related) {
            // No answer from the picker still applies the episode, with an empty list and so to
            // this file alone. applyShowToRelated differs: it stops when there is no answer.
            applyMatch(id, candidate, YardItemType::Tv, season, episode, related.value_or(QList<qint64>()));
        });
}

void ItemDetailsPane::chooseType(YardItemType type) {
    if (!item_) return;
    auto future = answerInBackground<ManualMatchOutcome>(
        services_.runInBackground,
        [parts = manualMatchParts(), id = item_->id, type] { return setChosenType(parts, id, type); });
    continueOnThreadOf(this, future, [this](ManualMatchOutcome outcome) {
        reportManualMatch(outcome, QStringLiteral("Could not set the type"));
    });
}

SeriesSearch ItemDetailsPane::relatedSeriesSearch() const {
    const EnrichmentParts& parts = services_.enrichment.parts();
    // Without a client or settings the search is left empty, and the related files are grouped
    // without one.
    if (parts.client == nullptr || parts.settings == nullptr) return {};
    return seriesSearchOf(*parts.client, *parts.settings);
}

ManualMatchParts ItemDetailsPane::manualMatchParts() {
    SwitchingYardEnrichment* enrichment = &services_.enrichment;
    // claims_ goes along so that the work and the Match tab look at the same claims. The last part
    // captures the enrichment object, not the pane, and starts the queue through the guarded post
    // instead of calling it directly from the worker.
    return ManualMatchParts{enrichment->parts(), claims_, [enrichment, post = GuardedPost(enrichment)] {
                                post([enrichment] { enrichment->enrichQueueItems(); });
                            }};
}

// Speaks up for a choice that was refused or failed; other outcomes pass without a notice.
void ItemDetailsPane::reportManualMatch(ManualMatchOutcome outcome, const QString& failureTitle) {
    if (outcome == ManualMatchOutcome::AlreadyApplying) {
        notify(this, NoticeSeverity::Info, QStringLiteral("Still applying"),
               QStringLiteral("The last choice for this file is still being applied. Try again when it is done."));
    } else if (outcome == ManualMatchOutcome::Failed) {
        showFailure(failureTitle,
                    QStringLiteral("Files it had started on are back in the queue and will be looked up again."));
    }
}

// Keeps the result by item id, replacing an earlier one. If another item is shown, the result
// waits in analyses_ until the Match tab of its own item is built.
void ItemDetailsPane::showContentAnalysis(qint64 id, const ContentAnalysisResult& result) {
    analyses_[id] = result;
    if (item_ && item_->id == id) {
        dropTabs();
        rebuild();
    }
}

void ItemDetailsPane::closeContentAnalysis(qint64 id) {
    analyses_.erase(id);
    if (item_ && item_->id == id) {
        dropTabs();
        rebuild();
    }
}

// Applies the stored result and then removes it, also after a failure, so a further try needs a
// new analysis.
void ItemDetailsPane::acceptContentAnalysis(qint64 id) {
    const auto found = analyses_.find(id);
    if (found == analyses_.end()) return;
    using Applied = Result<void>;
    auto future = answerInBackground<Applied>(
        services_.runInBackground, [parts = services_.enrichment.parts(), id, result = found->second]() -> Applied {
            // The item is read again from the database because it may have changed since the tab
            // was built. If its row is gone, this counts as success with nothing applied.
            auto item = parts.database->run([id](DbSession& session) { return selectById<MediaItems>(session, id); });
            if (!item) return tl::make_unexpected(item.error().message);
            if (!*item) return {};
            MediaItem current = **item;
            return applyContentAnalysisMatch(parts, current, result);
        });
    continueOnThreadOf(this, future, [this, id](const Result<void>& applied) {
        if (!applied) showFailure(QStringLiteral("Could not apply the match"), applied.error());
        closeContentAnalysis(id);
    });
}

void ItemDetailsPane::analyzeContent() {
    if (!item_ || analyzingId_) return;
    const qint64 id = item_->id;
    // Set before the old result is closed, because that can rebuild the header, which must already
    // show the command as busy. It also blocks a second start until the continuation clears it.
    analyzingId_ = id;
    if (analyses_.contains(id)) closeContentAnalysis(id);
    if (item_) updateHeader(*item_);
    using Found = Result<std::optional<ContentAnalysisResult>>;
    auto future = answerInBackground<Found>(services_.runInBackground, [parts = services_.enrichment.parts(), id] {
        return analyzeItemContent(parts, id);
    });
    continueOnThreadOf(this, future, [this, id](const Found& found) {
        // Cleared before updateHeader, or the command would stay disabled. The three answers are
        // an error, no result, and a result; the last two open the Match tab if the item is still
        // shown.
        analyzingId_.reset();
        const bool stillShown = item_ && item_->id == id;
        if (item_) updateHeader(*item_);
        if (!found) {
            showFailure(QStringLiteral("Content analysis failed"), found.error());
            return;
        }
        if (*found) {
            showContentAnalysis(id, **found);
        } else {
            notify(this, NoticeSeverity::Warning, QStringLiteral("Could not identify this episode"),
                   QStringLiteral("No episode data was available to match against. Turn on online mode so the "
                                  "season's episode list can be fetched, or confirm the file has subtitles or audio "
                                  "to analyze."));
        }
        if (stillShown) selectTab(DetailsTab::Match);
    });
}

void ItemDetailsPane::findEpisode() {
    if (!item_ || !item_->tvdbId) return;
    const MediaItem item = *item_;
    SeasonEpisodesLoader loader;
    if (services_.matchLookups) loader = services_.matchLookups->seasonEpisodes;
    // With no loader available, the dialog gets one that answers with an empty episode list, so it
    // can still be opened.
    if (!loader) loader = [](qint64, int) -> Result<std::vector<SeasonEpisodeRecord>> { return {}; };
    auto* dialog = new FindEpisodeDialog({item.fileName, item.tvdbId, item.season, item.episode}, loader,
                                         services_.runInBackground, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, [this, dialog, item] {
        // open() returns at once, so this runs later and works with the copied item, not with
        // item_.
        const std::optional<FindEpisodeResult> picked = dialog->result();
        const std::optional<Json> show = currentShowCandidateOf(item);
        if (!picked || !show) return;
        // Changes a copy of the show's candidate: its id becomes the item's TVDB id, which is
        // known to be set because the method returned early without one.
        Json candidate = *show;
        candidate["_tvdbOnly"] = true;
        candidate["id"] = *item.tvdbId;
        applyMatch(item.id, candidate, YardItemType::Tv, picked->season, picked->episode, {});
    });
    dialog->open();
}

// Offers this item's show to related files. applyingToRelated_ keeps a second run from starting
// while the picker is open.
void ItemDetailsPane::applyShowToRelated() {
    if (!item_ || !canApplyShowToRelated(*item_) || applyingToRelated_) return;
    const MediaItem item = *item_;
    const std::optional<Json> current = currentShowCandidateOf(item);
    if (!current) return;
    const Json candidate = *current;
    const QString show = candidateDisplayName(candidate);
    applyingToRelated_ = true;
    // Builds the open tab again with the flag set, since the Details tab receives it when it is
    // made. The callback clears the flag before doing the same, so the new tab shows the command
    // as idle.
    dropTabs();
    showCurrentTab();
    LibraryDatabase& database = services_.database;
    pickRelatedFiles(
        this, &pool_,
        [&database, id = item.id, show, search = relatedSeriesSearch()] {
            return relatedSiblingGroups(database, id, show, search);
        },
        show,
        [this, item, candidate](std::optional<QList<qint64>> related) {
            applyingToRelated_ = false;
            dropTabs();
            rebuild();
            if (!related || related->isEmpty()) {
                notify(this, NoticeSeverity::Info, QStringLiteral("No related files"),
                       QStringLiteral("No other files in this folder look like the same show, or none were selected."));
                return;
            }
            // The item itself is applied again with its own season and episode, together with the
            // chosen related files.
            applyMatch(item.id, candidate, YardItemType::Tv, item.season, item.episode, *related);
        });
}

void ItemDetailsPane::showFailure(const QString& title, const QString& error) {
    TextNoticeOptions options;
    options.error = error;
    showTextNotice(this, title, options);
}

}  // namespace vlx
