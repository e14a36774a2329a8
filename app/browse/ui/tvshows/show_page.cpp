/*
 * Shows one TV show with its episodes and turns what the user does there into signals and service
 * calls. The constructor builds the widgets once; `showContent` then stores a whole content in
 * `content_` and fills them from it, while `showSelection` replaces just the selection. Click
 * handlers read `content_` when they run, so they act on the latest content without being
 * reconnected. The page does not change the selection, folds or filters itself: it emits a request
 * and shows the result when new content or a new selection is handed in. Work that needs an
 * optional service is offered only when that service is set.
 */
#include "app/browse/ui/tvshows/show_page.h"
#include "app/browse/tvshows/show_fix_request.h"

#include "app/browse/movies/file_actions.h"
#include "app/browse/movies/playlist_entries.h"
#include "app/browse/tvshows/episode_file_actions.h"
#include "app/browse/tvshows/episode_text.h"
#include "app/browse/ui/movies/playlist_picker.h"
#include "app/browse/ui/tvshows/episode_row_delegate.h"
#include "app/browse/ui/tvshows/move_to_show_dialog.h"
#include "app/catalog/ui/library_entry_removal.h"
#include "app/catalog/ui/root_question_dialog.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/clipboard_copy.h"
#include "app/ui_kit/feature_cards.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/offered_action.h"
#include "app/ui_kit/ui_scope.h"

#include <QCheckBox>
#include <QDebug>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace vlx {

namespace {

// The text is a bare symbol such as "←", so the tooltip also serves as the accessible name;
// without it a screen reader would have just the symbol to announce.
QToolButton* textIconButton(const QString& text, const QString& tooltip, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setText(text);
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

}  // namespace

// `services` is moved from first, so the helpers and the body read `services_` instead. Members
// are initialised in the order the class declares them, which means `services_` has to be declared
// ahead of the three helpers. `clock` is dereferenced here and must not be null.
ShowPage::ShowPage(ShowPageServices services, QWidget* parent)
    : QWidget(parent),
      services_(std::move(services)),
      dispatcher_(new FileActionDispatcher(this, services_.fileActions)),
      playlists_(new PlaylistAdder(this, services_.database, services_.runInBackground, *services_.clock)),
      remover_(new LibraryEntryRemover(this, services_.removal, services_.runInBackground, services_.fileDeletes)) {
    setFocusPolicy(Qt::StrongFocus);
    auto* column = new QVBoxLayout(this);

    auto* bar = new QHBoxLayout;
    buildTopBar(bar);
    column->addLayout(bar);

    header_ = new ShowHeaderCard({services_.database, services_.runInBackground, services_.posters}, this);
    column->addWidget(header_);

    auto* filters = new QHBoxLayout;
    selectAll_ = new QCheckBox(QStringLiteral("Select all"), this);
    selectAll_->setTristate(true);
    selectAll_->setToolTip(QStringLiteral("Select every episode listed below (Ctrl+A)"));
    // The box shows the state the page gives it; a press only asks.
    connect(selectAll_, &QCheckBox::clicked, this, [this] {
        // Qt has already advanced the box to its next state when `clicked` arrives, so the stored
        // state is put back before asking. `setCheckState` does not emit `clicked`, so this cannot
        // loop.
        selectAll_->setCheckState(content_.selectAll);
        Q_EMIT selectAllPressed();
    });
    filters->addWidget(selectAll_);
    collapseAll_ = secondaryButton(QStringLiteral("Collapse all"), this);
    collapseAll_->setToolTip(QStringLiteral("Fold every season to its header"));
    connect(collapseAll_, &QPushButton::clicked, this, &ShowPage::collapseAllRequested);
    filters->addWidget(collapseAll_);
    expandAll_ = secondaryButton(QStringLiteral("Expand all"), this);
    expandAll_->setToolTip(QStringLiteral("Open every season"));
    connect(expandAll_, &QPushButton::clicked, this, &ShowPage::expandAllRequested);
    filters->addWidget(expandAll_);
    dropdowns_ = new QHBoxLayout;
    filters->addLayout(dropdowns_);
    filters->addStretch(1);
    column->addLayout(filters);

    auto* counts = new QHBoxLayout;
    countsLine_ = toneLabel(QString(), 12, TextTone::Secondary, 400, this, false);
    counts->addWidget(countsLine_);
    counts->addWidget(new RightClickHint(QStringLiteral("episode"), this));
    counts->addStretch(1);
    column->addLayout(counts);

    // The lambda looks up `faceReader` in `content_` at each call, so the model needs no word when
    // `showContent` brings another reader. Before the first content, or with no reader set, a row
    // gets a blank face.
    model_ = new EpisodeListModel(
        [this](const LibraryEpisode& episode) {
            return content_.faceReader ? content_.faceReader(episode) : EpisodeRowFace{};
        },
        this);
    list_ = new QListView(this);
    list_->setObjectName(QStringLiteral("tv-episodes"));
    delegate_ = new EpisodeRowDelegate(list_);
    configureEpisodeList(list_, delegate_);
    // These three buttons sit in every episode row, so they are marked unavailable once on the
    // delegate, with the reason, instead of row by row. This relies on the services staying as
    // they were at construction.
    if (!services_.fixInTurn) delegate_->setButtonUnavailable(EpisodeRowButton::FixMatch, notInThisBuildReason());
    if (!services_.openDuplicates)
        delegate_->setButtonUnavailable(EpisodeRowButton::Duplicates, notInThisBuildReason());
    if (!libraryEntryRemoval(services_.removal, services_.fileDeletes).available())
        delegate_->setButtonUnavailable(EpisodeRowButton::Remove, notInThisBuildReason());
    list_->setModel(model_);
    column->addWidget(list_, 1);
    connectRows();

    // Both shortcuts act only while the keyboard focus is on the page or one of its children, so
    // Ctrl+A and Escape keep their meaning elsewhere in the window. Escape goes through `goBack`
    // and therefore asks about a selection just as the back button does.
    auto* selectAllKeys = new QShortcut(QKeySequence::SelectAll, this);
    selectAllKeys->setContext(Qt::WidgetWithChildrenShortcut);
    connect(selectAllKeys, &QShortcut::activated, this, &ShowPage::selectAllPressed);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &ShowPage::goBack);
}

ShowPage::~ShowPage() = default;

// Buttons backed by an optional service are created either way, and `OfferedAction` sets how they
// appear. Their click is connected only if the service is set, because calling an empty
// `std::function` throws.
void ShowPage::buildTopBar(QHBoxLayout* bar) {
    QToolButton* back = textIconButton(QStringLiteral("←"), QStringLiteral("Back to shows"), this);
    connect(back, &QToolButton::clicked, this, &ShowPage::goBack);
    bar->addWidget(back, 0, Qt::AlignTop);

    auto* names = new QVBoxLayout;
    title_ = toneLabel(QString(), 20, TextTone::Primary, 600, this, false);
    names->addWidget(title_);
    nameClash_ = toneLabel(QStringLiteral("This name now matches another show, so the service's name is used. Choose "
                                          "another with Name…"),
                           12, TextTone::Warning, 400, this);
    nameClash_->setObjectName(QStringLiteral("show-name-clash"));
    nameClash_->hide();
    names->addWidget(nameClash_);
    folders_ = new ShowFolderLabel(this);
    names->addWidget(folders_);
    bar->addLayout(names, 1);

    auto* actions = new QHBoxLayout;
    const QString fixTip = QStringLiteral("Match this show to a different series, or say it is not a show.");
    auto* fix = secondaryButton(QStringLiteral("Fix match…"), this);
    fix->setObjectName(QStringLiteral("show-fix-match"));
    OfferedAction::backedBy(services_.fixInTurn).applyTo(*fix, fixTip);
    if (services_.fixInTurn) connect(fix, &QPushButton::clicked, this, &ShowPage::fixShowMatch);
    actions->addWidget(fix);
    const QString nameTip =
        QStringLiteral("Choose the name VLX uses for this show: another of its titles, or one you type.");
    nameButton_ = secondaryButton(QStringLiteral("Name…"), this);
    OfferedAction::backedBy(services_.chooseShowName).applyTo(*nameButton_, nameTip);
    if (services_.chooseShowName) {
        // The episodes and the name are read at the click, not captured here, since the bar is
        // built before any content has arrived.
        connect(nameButton_, &QPushButton::clicked, this,
                [this] { services_.chooseShowName(this, content_.showEpisodes, content_.displayName); });
    }
    nameButton_->setObjectName(QStringLiteral("show-name-button"));
    actions->addWidget(nameButton_);
    auto* sendAll = secondaryButton(QStringLiteral("Send all to Switching Yard"), this);
    sendAll->setObjectName(QStringLiteral("show-send-all-to-switching-yard"));
    OfferedAction::backedBy(services_.sendToSwitchingYard)
        .applyTo(*sendAll, QStringLiteral("Send every episode in this show to the rename queue."));
    if (services_.sendToSwitchingYard) {
        connect(sendAll, &QPushButton::clicked, this, [this] {
            QStringList paths;
            for (const LibraryEpisode& episode : content_.showEpisodes) paths << episode.filePath;
            // A show without episodes sends nothing, so the service is not called with an empty
            // list.
            if (!paths.isEmpty()) services_.sendToSwitchingYard(this, paths);
        });
    }
    actions->addWidget(sendAll);
    selectedChip_ = toneLabel(QString(), 12, TextTone::Accent, 600, this, false);
    actions->addWidget(selectedChip_);
    addSelected_ = textIconButton(QStringLiteral("+"), QStringLiteral("Add selected episodes to a playlist"), this);
    connect(addSelected_, &QToolButton::clicked, this, &ShowPage::addSelectedToPlaylist);
    actions->addWidget(addSelected_);
    removeSelected_ = secondaryButton(QStringLiteral("Remove or delete selected"), this);
    removeSelected_->setObjectName(QStringLiteral("tv-remove-or-delete-selected"));
    libraryEntryRemoval(services_.removal, services_.fileDeletes)
        .applyTo(*removeSelected_, QStringLiteral("Remove the selected episodes from the library, keeping their "
                                                  "files, or delete the files."));
    connect(removeSelected_, &QPushButton::clicked, this, &ShowPage::removeSelected);
    actions->addWidget(removeSelected_);
    clearSelection_ = textIconButton(QStringLiteral("✕"), QStringLiteral("Clear selection"), this);
    connect(clearSelection_, &QToolButton::clicked, this, &ShowPage::selectionClearRequested);
    actions->addWidget(clearSelection_);
    if (services_.applyMetadata) {
        // The selected episodes, else every episode of the show.
        applyMetadata_ = services_.applyMetadata(this, [this] {
            // The rows are gathered whenever the button asks for them. With 10 episodes and 3 of
            // them selected, the result is those 3; with no selection, the loop finds nothing and
            // all 10 are returned. Selected paths that belong to no episode of this show count as
            // no selection.
            ApplyMetadataRows rows;
            for (const LibraryEpisode& episode : content_.showEpisodes) {
                if (content_.selectedPaths.contains(episode.filePath)) rows.episodes.push_back(episode);
            }
            if (rows.episodes.empty()) rows.episodes = content_.showEpisodes;
            return rows;
        });
    } else {
        auto* metadata = new QToolButton(this);
        metadata->setText(QStringLiteral("Apply metadata"));
        metadata->setPopupMode(QToolButton::InstantPopup);
        OfferedAction::backedBy(services_.applyMetadata).applyTo(*metadata, QStringLiteral("Apply metadata"));
        applyMetadata_ = metadata;
    }
    actions->addWidget(applyMetadata_);
    removeShow_ = secondaryButton(QStringLiteral("Remove or delete"), this);
    removeShow_->setIcon(appIcon(QStringLiteral("trash")));
    libraryEntryRemoval(services_.removal, services_.fileDeletes)
        .applyTo(*removeShow_, QStringLiteral("Remove this show from the library, keeping its files, or delete every "
                                              "episode file. Asks which, then the PIN if one is set."));
    connect(removeShow_, &QPushButton::clicked, this, &ShowPage::removeShow);
    actions->addWidget(removeShow_);
    bar->addLayout(actions);

    QToolButton* close = textIconButton(QStringLiteral("✕"), QStringLiteral("Close"), this);
    connect(close, &QToolButton::clicked, this, &ShowPage::goBack);
    bar->addWidget(close, 0, Qt::AlignTop);
}

// Replaces everything the page shows. `content_` has to be in place before the refresh methods and
// `setRows` run, because they, and the face lambda given to the model, read from it.
void ShowPage::showContent(ShowPageContent content) {
    // Compared before the move below, which overwrites the old key. Two contents with the same key
    // are an update of one show; a different key sends the list back to its top and gives the page
    // the keyboard.
    const bool otherShow = content.showKey != content_.showKey;
    content_ = std::move(content);
    title_->setText(content_.displayName);
    nameClash_->setVisible(content_.nameClash);
    folders_->setLine(content_.folderLine);
    header_->showHeader(content_.header);
    refreshActions();
    refreshFilters();
    countsLine_->setText(content_.countsLine);

    // The list keeps its place across updates of the same show.
    const int scroll = list_->verticalScrollBar()->value();
    // The place is kept by row number, not by episode: if row 5 was current and two rows above it
    // are gone, row 5 now holds what used to be row 7. The check after `setRows` skips a row the
    // shorter list no longer has, and also the -1 that stands for no current row.
    const int current = otherShow ? 0 : list_->currentIndex().row();
    model_->setRows(content_.rows, content_.selectedPaths);
    if (current >= 0 && current < model_->rowCount()) list_->setCurrentIndex(model_->index(current, 0));
    list_->verticalScrollBar()->setValue(otherShow ? 0 : scroll);
    // This ends up in `focusInEvent`, which passes the keyboard on to the list, so it comes after
    // the rows are set. An update of the same show leaves the focus where the user has it.
    if (otherShow) setFocus();
}

// The lighter counterpart of `showContent` for a changed selection: rows, header and filters stay,
// so the scroll position and the current row need no restoring. `content_` is updated too, since
// the button handlers and `goBack` take the selection from there.
void ShowPage::showSelection(QSet<QString> selectedPaths, Qt::CheckState selectAll, QString keepSelectionText) {
    content_.selectedPaths = std::move(selectedPaths);
    content_.selectAll = selectAll;
    content_.keepSelectionText = std::move(keepSelectionText);
    selectAll_->setCheckState(selectAll);
    refreshActions();
    model_->setSelection(content_.selectedPaths);
}

// Run after each change of `content_`, whether whole or just the selection. The chip and the three
// buttons for selected episodes appear and vanish together, with one selected episode being enough
// to show them.
void ShowPage::refreshActions() {
    nameButton_->setVisible(content_.hasMatchedSeries);
    const int selected = static_cast<int>(content_.selectedPaths.size());
    selectedChip_->setText(QStringLiteral("%1 selected").arg(selected));
    for (QWidget* widget :
         std::initializer_list<QWidget*>{selectedChip_, addSelected_, removeSelected_, clearSelection_}) {
        widget->setVisible(selected > 0);
    }
    for (QAbstractButton* removal : std::initializer_list<QAbstractButton*>{removeSelected_, removeShow_}) {
        removal->setEnabled(libraryEntryRemoval(services_.removal, services_.fileDeletes).available());
    }
    // Guarded by the service because without it `applyMetadata_` is the plain button from
    // `buildTopBar`, whose state `OfferedAction` has set; enabling it here would offer an action
    // that has nothing behind it.
    if (services_.applyMetadata) applyMetadata_->setEnabled(!content_.showEpisodes.empty());
}

// The filter boxes are rebuilt from scratch on each content, as their number, labels and options
// all come from it.
void ShowPage::refreshFilters() {
    selectAll_->setCheckState(content_.selectAll);
    collapseAll_->setVisible(content_.seasonControls);
    expandAll_->setVisible(content_.seasonControls);
    collapseAll_->setEnabled(content_.collapseAllEnabled);
    expandAll_->setEnabled(content_.expandAllEnabled);

    // Later: the box whose choice led here is still delivering it.
    for (AppComboBox* box : dropdownBoxes_) {
        // `deleteLater` leaves the box alive until the event loop runs again, so it is hidden now;
        // otherwise the old boxes would show beside the new ones until then.
        box->hide();
        box->deleteLater();
    }
    dropdownBoxes_.clear();
    for (const MoviesFilterControl& filter : content_.filters) {
        auto* box = makeFilterDropDown(
            filter.label, filter.options, filter.neutral, filter.value,
            [this, label = filter.label](const QString& option) { Q_EMIT filterChosen(label, option); });
        box->setObjectName(filter.label);
        dropdownBoxes_ << box;
        dropdowns_->addWidget(box);
    }
}

// Every way of leaving the page by button or Escape comes through here. The flag of
// `leaveRequested` says whether the selection is to be cleared: it is false at once when nothing
// is selected, and otherwise depends on the answer to the question.
void ShowPage::goBack() {
    if (content_.selectedPaths.isEmpty()) {
        Q_EMIT leaveRequested(false);
        return;
    }
    RootQuestionText question;
    question.title = QStringLiteral("Keep the selection?");
    question.text = content_.keepSelectionText;
    question.cancelLabel = QStringLiteral("Clear it");
    question.primaryLabel = QStringLiteral("Keep it");
    auto* dialog = new RootQuestionDialog(question, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::finished, this, [this, dialog](int) {
        // `open` does not block, so the page may have been hidden before the answer comes; asking
        // to leave then would act on a page the user has already left.
        if (!isVisible()) return;
        // "Keep it" is the primary answer and gives false, so the selection stays. Any other
        // answer gives true and clears it.
        Q_EMIT leaveRequested(dialog->answer() != RootQuestionAnswer::primary);
    });
    dialog->open();
    // Emitted once the dialog is open. The dialog deletes itself on closing, so a receiver must
    // not hold on to the plain pointer beyond that.
    Q_EMIT keepSelectionAsked(dialog);
}

// Returns a copy of the episode, which stays valid when the model's rows are replaced later. A row
// that carries no episode gives an invalid variant and so `nullopt`, which the row handlers test
// before they act.
std::optional<LibraryEpisode> ShowPage::episodeAt(const QModelIndex& index) const {
    const QVariant episode = index.data(episode_roles::Episode);
    if (!episode.isValid()) return std::nullopt;
    return episode.value<LibraryEpisode>();
}

// Builds the actions for the menu of one episode. They may run after the page or its rows are
// gone, so they hold guarded pointers and their own copy of the episode or its path. A callback
// whose service is not there stays empty, which is how the dispatcher learns that the page does
// not provide it.
FileActionCallbacks ShowPage::callbacksFor(const LibraryEpisode& episode, const QString& title) {
    FileActionCallbacks callbacks;
    QPointer<PlaylistAdder> playlists(playlists_);
    callbacks.onAddToPlaylist = [playlists, entry = episodePlaylistEntry(episode, title)] {
        if (playlists) playlists->addEpisode(entry);
    };
    QPointer<ShowPage> page(this);
    if (libraryEntryRemoval(services_.removal, services_.fileDeletes).available()) {
        callbacks.onDelete = [page, episode] {
            if (page) page->removeEpisode(episode);
        };
    }
    // Renaming one file is the Switching Yard's work, with that file alone.
    if (services_.sendToSwitchingYard) {
        callbacks.onRename = [page, path = episode.filePath] {
            if (page) page->services_.sendToSwitchingYard(page, {path});
        };
    }
    if (services_.fixInTurn) {
        callbacks.onFixMatch = [page, episode] {
            if (page) page->fixEpisodeMatch(episode);
        };
    }
    return callbacks;
}

// Connected only when `fixInTurn` is set, so it is not tested again here. The pointers lead into
// `content_.showEpisodes` and serve just to build the request.
void ShowPage::fixShowMatch() {
    if (content_.showEpisodes.empty()) return;
    std::vector<const LibraryEpisode*> episodes;
    for (const LibraryEpisode& episode : content_.showEpisodes) episodes.push_back(&episode);
    services_.fixInTurn(this, {showFixMatchRequest(content_.showKey, episodes)}, {},
                        [](std::vector<FixMatchRequest>) {});
}

// Calls `fixInTurn` without testing it, so a caller has to make sure it is set, as `callbacksFor`
// and the row handler do.
void ShowPage::fixEpisodeMatch(const LibraryEpisode& episode) {
    FixMatchRequest request;
    request.kind = FixMatchKind::episode;
    request.episode = episode;
    request.showName = content_.displayName;
    services_.fixInTurn(this, {std::move(request)}, {}, [](std::vector<FixMatchRequest>) {});
}

// Hands back an action to run later, or an empty function when the service is not set, so a caller
// can test the result to see whether moving is possible. The services are read from the page when
// the action runs, after the check that the page still exists.
std::function<void()> ShowPage::moveToAnotherShow(const LibraryEpisode& episode) {
    if (!services_.moveEpisodeToShow) return {};
    QPointer<ShowPage> page(this);
    return [page, episode] {
        if (!page) return;
        const EpisodeMoveServices services{page->services_.database, page->services_.runInBackground,
                                           page->services_.moveEpisodeToShow};
        runEpisodeMoveToShow(page, services, episode);
    };
}

void ShowPage::showInDuplicates(const LibraryEpisode& episode) {
    if (services_.openDuplicates && !episode.filePath.isEmpty())
        services_.openDuplicates(episodeTitle(episode), {episode.filePath});
}

// The delegate reports which row was used by its index, and the handlers here turn that into an
// episode or a season number. An index is good only until the rows change, so what goes into
// signals, menus and services is the episode's own data.
void ShowPage::connectRows() {
    connect(delegate_, &EpisodeRowDelegate::openRequested, this, [this](const QModelIndex& index) {
        if (const auto episode = episodeAt(index)) Q_EMIT episodeOpened(episode->id);
    });
    connect(delegate_, &EpisodeRowDelegate::selectionToggled, this, [this](const QModelIndex& index) {
        if (const auto episode = episodeAt(index)) Q_EMIT episodeSelectionToggled(episode->filePath);
    });
    connect(delegate_, &EpisodeRowDelegate::seasonFoldRequested, this, &ShowPage::seasonFoldToggled);
    // Return on a row does what a click does: a season header folds or
    // opens, an episode shows its details.
    connect(list_, &QListView::activated, this, [this](const QModelIndex& index) {
        if (index.data(episode_roles::IsSeasonHeader).toBool()) {
            Q_EMIT seasonFoldToggled(index.data(episode_roles::Season).toInt());
        } else if (const auto episode = episodeAt(index)) {
            Q_EMIT episodeOpened(episode->id);
        }
    });
    connect(delegate_, &EpisodeRowDelegate::copyPathRequested, this, [this](const QModelIndex& index) {
        // The path is taken from the row's face, not from the episode, so this handler needs no
        // `episodeAt` check.
        const auto face = index.data(episode_roles::Face).value<EpisodeRowFace>();
        copyToClipboardWithNotice(this, face.path, QStringLiteral("path"));
    });
    connect(delegate_, &EpisodeRowDelegate::addToPlaylistRequested, this, [this](const QModelIndex& index) {
        const auto episode = episodeAt(index);
        if (!episode) return;
        const QString title = index.data(episode_roles::Face).value<EpisodeRowFace>().title;
        playlists_->addEpisode(episodePlaylistEntry(*episode, title));
    });
    connect(delegate_, &EpisodeRowDelegate::duplicatesRequested, this, [this](const QModelIndex& index) {
        if (const auto episode = episodeAt(index)) showInDuplicates(*episode);
    });
    connect(delegate_, &EpisodeRowDelegate::removeRequested, this, [this](const QModelIndex& index) {
        if (const auto episode = episodeAt(index)) removeEpisode(*episode);
    });
    connect(delegate_, &EpisodeRowDelegate::fixMatchRequested, this, [this](const QModelIndex& index) {
        const auto episode = episodeAt(index);
        if (episode && services_.fixInTurn) fixEpisodeMatch(*episode);
    });
    connect(delegate_, &EpisodeRowDelegate::actionsMenuRequested, this,
            [this](const QModelIndex& index, const QPoint& at) {
                const auto episode = episodeAt(index);
                if (!episode) return;
                auto* menu = new QMenu(this);
                // `popup` returns at once, so the menu cannot be deleted at the end of this
                // handler; it deletes itself when it closes.
                menu->setAttribute(Qt::WA_DeleteOnClose);
                const QString title = index.data(episode_roles::Face).value<EpisodeRowFace>().title;
                dispatcher_->addFileActionEntries(menu, episodeFileActionTarget(*episode, title),
                                                  callbacksFor(*episode, title));
                // Anchored at the button's bottom right.
                menu->popup(at - QPoint(menu->sizeHint().width(), 0));
            });
    connect(delegate_, &EpisodeRowDelegate::contextMenuRequested, this,
            [this](const QModelIndex& index, const QPoint& at) {
                const auto episode = episodeAt(index);
                if (episode && content_.openContextMenu) content_.openContextMenu(this, *episode, at);
            });
}

// Walks the show's episodes and picks the selected ones, instead of walking the set of paths,
// because a `QSet` has no order and the playlist should follow the order of the show.
void ShowPage::addSelectedToPlaylist() {
    std::vector<PlaylistItem> entries;
    for (const LibraryEpisode& episode : content_.showEpisodes) {
        if (!content_.selectedPaths.contains(episode.filePath)) continue;
        const EpisodeRowFace face = content_.faceReader ? content_.faceReader(episode) : EpisodeRowFace{};
        entries.push_back(episodePlaylistEntry(episode, face.title));
    }
    QPointer<ShowPage> page(this);
    playlists_->addEpisodes(std::move(entries), [page](const std::vector<PlaylistItem>&) {
        if (page) Q_EMIT page->selectionClearRequested();
    });
}

// Chooses from `visibleEpisodes`, so a selected episode outside that list is left alone, whereas
// `addSelectedToPlaylist` goes through all the show's episodes.
void ShowPage::removeSelected() {
    std::vector<LibraryEpisode> chosen;
    for (const LibraryEpisode& episode : content_.visibleEpisodes) {
        if (content_.selectedPaths.contains(episode.filePath)) chosen.push_back(episode);
    }
    // Also needed for `chosen.front()` below, which must not be called on an empty vector.
    if (chosen.empty()) return;
    QPointer<ShowPage> page(this);
    // Counted before anything is removed, as the content may have changed by the time the callback
    // runs. The receiver can compare the two numbers: 12 removed of 12 means that no episode of
    // the show remains.
    const int showSize = static_cast<int>(content_.showEpisodes.size());
    remover_->removeEntries(
        LibraryEntryKind::episode, libraryRowIds(chosen),
        [page, showSize](int removed) {
            if (page) Q_EMIT page->selectedEpisodesRemoved(removed, showSize);
        },
        std::nullopt, chosen.front().fileName);
}

// Removes the entries of all the show's episodes, listed or not. Afterwards it emits
// `closeRequested` instead of going through `goBack`, so there is no question about keeping a
// selection of episodes that were just removed.
void ShowPage::removeShow() {
    QPointer<ShowPage> page(this);
    remover_->removeEntries(
        LibraryEntryKind::episode, libraryRowIds(content_.showEpisodes),
        [page](int) {
            if (page) Q_EMIT page->closeRequested();
        },
        content_.displayName);
}

void ShowPage::removeEpisode(const LibraryEpisode& episode) {
    remover_->removeEntry(LibraryEntryKind::episode, episode.id, episode.fileName);
}

// The page takes focus only to pass it on. A current row is chosen first if there is none, so that
// the arrow keys and Return have a row to start from; with no rows the list still gets the focus.
// The event's reason is handed along, so the list sees whether Tab, a click or code brought the
// focus.
void ShowPage::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // The episodes take the keyboard: the arrows move along them and Return
    // does what a click does.
    if (!list_->currentIndex().isValid() && model_->rowCount() > 0) list_->setCurrentIndex(model_->index(0, 0));
    list_->setFocus(event->reason());
    qInfo().noquote() << QStringLiteral("ShowPage: \"%1\" has the keyboard").arg(list_->objectName());
}

}  // namespace vlx
