/*
 * Lists all playlists in a column and shows the selected one beside it. The database watches feed
 * playlistsArrived() and the pane's server list, and user actions change selected_; both ways end
 * in redrawList() and redrawSide(), which rebuild the view from the members. Rows are thus not
 * patched one at a time: a created, renamed or deleted playlist shows up when the watch delivers
 * the next set. loaded_ and loadError_ together tell loading, failure and an empty library apart.
 */
#include "app/home_media/ui/playlists/playlists_page.h"

#include "app/db/streams/library_providers.h"
#include "app/home_media/playlists/playlist_service.h"
#include "app/home_media/ui/playlists/playlist_dialogs.h"
#include "app/servers/playlist_push_texts.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/notices.h"
#include "app/ui_kit/ui_scope.h"

#include <QHBoxLayout>
#include <QListView>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QToolButton>
#include <QtDebug>
#include <QVBoxLayout>

namespace vlx {
namespace {

// Set on playlist rows only. Headers and notes lack it, which is how the click handler tells them
// apart.
constexpr int kPlaylistsPageIdRole = Qt::UserRole + 1;
constexpr double kPlaylistColumnWidth = 260.0;

// "Mixed" and values not listed here share the general media icon.
QString playlistIconName(const QString& mediaType) {
    if (mediaType == u"TV") return QStringLiteral("tv");
    if (mediaType == u"Movie") return QStringLiteral("movie");
    if (mediaType == u"Music") return QStringLiteral("music");
    return QStringLiteral("media");
}

QStandardItem* groupHeader(const QString& name, size_t count) {
    auto* item = new QStandardItem(name.toUpper() + u"  (" + QString::number(count) + u')');
    QFont bold = item->font();
    bold.setBold(true);
    // Scales the item's own font, so a 10 point font gives a header of 8.5 points.
    bold.setPointSizeF(bold.pointSizeF() * 0.85);
    item->setFont(bold);
    // Not a playlist: the arrow keys pass over it.
    item->setFlags(Qt::NoItemFlags);
    return item;
}

// Without flags the row can be neither selected nor activated, so a note cannot be taken for a
// playlist.
QStandardItem* noteItem(const QString& text) {
    auto* item = new QStandardItem(text);
    item->setFlags(Qt::NoItemFlags);
    item->setForeground(QColor(128, 128, 128));
    return item;
}

}  // namespace

PlaylistsPage::PlaylistsPage(PlaylistsPageServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)), calls_(this, services_.runInBackground) {
    setObjectName(QStringLiteral("playlistsPage"));
    auto* layout = new QHBoxLayout(this);
    auto* column = new QWidget(this);
    column->setObjectName(QStringLiteral("playlistColumn"));
    // 260 at the design width, narrower in a smaller window.
    new RestyleHook(column, [column] {
        column->setFixedWidth(qRound(responsiveScaleOf(column).scaleByWidth(kPlaylistColumnWidth)));
    });
    auto* left = new QVBoxLayout(column);
    left->setContentsMargins(0, 0, 0, 0);
    auto* header = new QHBoxLayout;
    header->addWidget(toneLabel(QStringLiteral("Playlists"), 16, TextTone::Primary, 700, column, false));
    header->addStretch();
    auto* create = new QToolButton(column);
    create->setObjectName(QStringLiteral("createPlaylistButton"));
    create->setText(QStringLiteral("+"));
    create->setToolTip(QStringLiteral("Create playlist"));
    create->setAutoRaise(true);
    connect(create, &QToolButton::clicked, this, &PlaylistsPage::createPlaylist);
    header->addWidget(create);
    left->addLayout(header);
    listNote_ = toneLabel({}, 12, TextTone::Secondary, 400, column);
    listNote_->setAlignment(Qt::AlignCenter);
    left->addWidget(listNote_);
    loading_ = new ProgressRing(28, 3, column);
    loading_->setObjectName(QStringLiteral("playlistsLoading"));
    left->addWidget(loading_, 1, Qt::AlignCenter);
    model_ = new QStandardItemModel(this);
    list_ = new QListView(column);
    list_->setObjectName(QStringLiteral("playlistList"));
    list_->setModel(model_);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setFrameShape(QFrame::NoFrame);
    // The column is narrow: notes wrap in it rather than scroll sideways.
    list_->setWordWrap(true);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setResizeMode(QListView::Adjust);
    // One click may raise both signals, depending on the platform's activation setting. select()
    // then runs twice with the same id, which just redraws the same state.
    const auto choose = [this](const QModelIndex& index) {
        const QVariant id = index.data(kPlaylistsPageIdRole);
        if (id.isValid()) select(id.toLongLong());
    };
    connect(list_, &QListView::clicked, this, choose);
    connect(list_, &QListView::activated, this, choose);
    left->addWidget(list_, 1);
    layout->addWidget(column);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::VLine);
    layout->addWidget(line);

    side_ = new QStackedWidget(this);
    // The pane keeps a reference to what it is given, so it must get the member services_ and not
    // the constructor's parameter, which has been moved from and is gone after construction.
    pane_ = new PlaylistPane(services_, side_);
    connect(pane_, &PlaylistPane::deleted, this, [this](qint64 id) {
        // The deletion ran in the background, so the user may have picked another playlist since;
        // that newer selection is kept.
        if (selected_ == id) selected_.reset();
        // playlists_ can still contain the deleted entry until the watch reports again. With the
        // selection cleared, the pane is no longer on show in the meantime.
        redrawSide();
    });
    emptyState_ = new QWidget(side_);
    auto* empty = new QVBoxLayout(emptyState_);
    empty->addStretch();
    empty->addWidget(toneIconLabel(appIcon(QStringLiteral("media")), 56, TextTone::Secondary, emptyState_), 0,
                     Qt::AlignHCenter);
    empty->addWidget(toneLabel(QStringLiteral("No playlists yet"), 15, TextTone::Primary, 600, emptyState_), 0,
                     Qt::AlignHCenter);
    // A wrapping label placed with an alignment gets the height of its
    // unwrapped hint and is cut; it takes the whole width and centres itself.
    auto* explained = toneLabel(QStringLiteral("A playlist is your own running order for episodes or films. Create "
                                               "one with + above the list, then add items to it from TV Shows or "
                                               "Movies."),
                                12, TextTone::Secondary, 400, emptyState_);
    explained->setObjectName(QStringLiteral("playlistsEmptyText"));
    explained->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    empty->addWidget(explained);
    QPushButton* first = secondaryButton(QStringLiteral("Create a playlist"), emptyState_);
    connect(first, &QPushButton::clicked, this, &PlaylistsPage::createPlaylist);
    empty->addWidget(first, 0, Qt::AlignHCenter);
    empty->addStretch();
    sideNote_ = toneLabel({}, 13, TextTone::Secondary, 400, side_);
    sideNote_->setAlignment(Qt::AlignCenter);
    side_->addWidget(pane_);
    side_->addWidget(emptyState_);
    side_->addWidget(sideNote_);
    layout->addWidget(side_, 1);

    // The watches are set up after the widgets they update, because their handlers use pane_,
    // model_ and side_ directly.
    playlistsWatch(this, services_.database,
                   [this](const DbResult<std::vector<Playlist>>& rows) { playlistsArrived(rows); });
    serverConnectionsWatch(this, services_.database, [this](const DbResult<std::vector<ServerConnectionRow>>& rows) {
        // A failed read counts as having no servers, so the pane offers no push targets until a
        // later read succeeds.
        servers_ = rows ? *rows : std::vector<ServerConnectionRow>();
        pane_->showServers(servers_);
    });
    // Draws the first state, which is the progress ring if no rows have arrived yet.
    redrawList();
    redrawSide();
}

void PlaylistsPage::playlistsArrived(const DbResult<std::vector<Playlist>>& rows) {
    if (rows) {
        loaded_ = *rows;
        // On failure playlists_ keeps its last good content. The column then shows the error,
        // while a selected playlist stays open at the side.
        playlists_ = *rows;
        loadError_.reset();
    } else {
        loadError_ = rows.error().message;
    }
    // Drops a selection whose playlist is gone from the new rows. After a failed read the old rows
    // are searched, so the selection survives an error.
    if (selected_ && !listed(*selected_)) selected_.reset();
    redrawList();
    redrawSide();
    qInfo().noquote() << u"PlaylistsPage: " + QString::number(playlists_.size()) + u" playlists";
    Q_EMIT playlistsShown();
}

void PlaylistsPage::redrawList() {
    // Clearing the model also loses the view's current row; addRows() sets it again from
    // selected_.
    model_->clear();
    // Exactly one of four states is drawn: loading, error, empty or the groups. An error takes
    // precedence over rows that were loaded earlier, and the ring goes away after the first answer
    // of either kind.
    loading_->setVisible(!loadError_ && !loaded_);
    if (!loadError_ && !loaded_) {
        listNote_->hide();
        list_->hide();
        return;
    }
    if (loadError_) {
        listNote_->setText(u"Could not load your playlists: " + *loadError_);
        listNote_->show();
        list_->hide();
        return;
    }
    if (playlists_.empty()) {
        listNote_->setText(QStringLiteral("No playlists yet"));
        listNote_->show();
        list_->hide();
        return;
    }
    listNote_->hide();
    list_->show();
    std::vector<const Playlist*> local;
    std::vector<const Playlist*> onServers;
    // The groups hold pointers into playlists_, which is not changed while they are in use. A
    // playlist with a sync target goes under the servers, any other is local, and the order within
    // each group follows playlists_.
    for (const Playlist& playlist : playlists_) (playlist.syncTarget ? onServers : local).push_back(&playlist);
    const auto addRows = [this](const std::vector<const Playlist*>& group) {
        for (const Playlist* playlist : group) {
            auto* row = new QStandardItem(appIcon(playlistIconName(playlist->mediaType)),
                                          playlist->name + u'\n' + QString::number(playlist->itemCount) + u" items" +
                                              servers::playlistSyncedToText(*playlist, QStringLiteral(" • synced to ")));
            row->setData(playlist->id, kPlaylistsPageIdRole);
            row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            model_->appendRow(row);
            // The row must be in the model first, since an item outside a model has no valid
            // index. Setting the current index raises neither clicked nor activated, so this does
            // not lead back into select().
            if (selected_ == playlist->id) list_->setCurrentIndex(row->index());
        }
    };
    // Both headers appear even for an empty group: with three local playlists and none on servers,
    // the rows read "LOCAL PLAYLISTS  (3)", the three names, then "SERVER PLAYLISTS  (0)" and the
    // two notes.
    model_->appendRow(groupHeader(QStringLiteral("Local playlists"), local.size()));
    if (local.empty()) model_->appendRow(noteItem(QStringLiteral("No local playlists")));
    addRows(local);
    model_->appendRow(groupHeader(QStringLiteral("Server playlists"), onServers.size()));
    if (onServers.empty()) {
        model_->appendRow(noteItem(QStringLiteral("None yet — push a playlist to a server")));
        model_->appendRow(noteItem(QStringLiteral("Or turn on automatic sync in Settings → Server Integrations.")));
    }
    addRows(onServers);
}

void PlaylistsPage::redrawSide() {
    const auto shown = std::find_if(playlists_.begin(), playlists_.end(),
                                    [this](const Playlist& playlist) { return selected_ == playlist.id; });
    // An unset selected_ equals no id, so having no selection ends up in the branches below just
    // like an id that is not listed.
    if (shown != playlists_.end()) {
        pane_->showPlaylist(*shown);
        // Reached only after a successful load, so the invitation to create a first playlist does
        // not flash up while loading or after a first read that failed. Those cases get the
        // "Select a playlist" text.
        side_->setCurrentWidget(pane_);
    } else if (loaded_ && playlists_.empty()) {
        side_->setCurrentWidget(emptyState_);
    } else {
        sideNote_->setText(QStringLiteral("Select a playlist"));
        side_->setCurrentWidget(sideNote_);
    }
}

// The id is taken without a check. One that is not in playlists_ shows no pane, and
// playlistsArrived() clears it unless the next rows contain it.
void PlaylistsPage::select(qint64 playlistId) {
    selected_ = playlistId;
    for (const Playlist& playlist : playlists_)
        if (playlist.id == playlistId) qInfo().noquote() << u"PlaylistsPage: showing \"" + playlist.name + u'"';
    // Rebuilds the column as well, so the highlighted row follows a selection that did not come
    // from a click in the list.
    redrawList();
    redrawSide();
}

bool PlaylistsPage::listed(qint64 playlistId) const {
    return std::any_of(playlists_.begin(), playlists_.end(),
                       [playlistId](const Playlist& playlist) { return playlist.id == playlistId; });
}

void PlaylistsPage::createPlaylist() {
    NewPlaylistDialog dialog(this);
    if (dialog.exec() != QDialog::Accepted) return;
    // Read before the background call starts: the dialog is a local that is gone when this method
    // returns, so the task gets copies of its values.
    const QString name = dialog.name();
    const QString type = dialog.mediaType();
    // The new playlist comes in through the live list; the selection stays.
    calls_.run<DbResult<Playlist>>(
        [database = services_.database, clock = services_.clock, name, type](std::stop_token) {
            // The service is made inside the task from the shared database, so the task does not
            // depend on the page. The clock is a plain pointer; it must not be null and must
            // outlive the call.
            return PlaylistService(database, *clock).createPlaylist(type, name);
        },
        [this](const DbResult<Playlist>& made) {
            if (made) return;
            TextNoticeOptions options;
            options.next = made.error().message;
            showTextNotice(this, QStringLiteral("Could not create the playlist"), options);
        });
}

}  // namespace vlx
