/*
 * Draws one playlist and turns clicks and drags on it into background calls. The pane works on its
 * own copy, playlist_, which showPlaylist() replaces; redrawHeader() and redrawItems() rebuild the
 * widgets from that copy. Moves, removals, deletion and pushes run through calls_, with the
 * service, ids and other inputs captured by value, and their results come back to handlers that
 * may touch widgets. Since another playlist can be on show by then, handlers that depend on the
 * playlist carry its id. The pushing_ set outlasts such a switch and keeps one playlist from being
 * pushed twice at once.
 */
#include "app/home_media/ui/playlists/playlist_pane.h"

#include "app/db/library_database.h"
#include "app/home_media/playlists/playlist_service.h"
#include "app/home_media/ui/playlists/playlist_dialogs.h"
#include "app/servers/playlist_push_texts.h"
#include "app/servers/ui/playlist_push_control.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/notices.h"
#include "app/ui_kit/offered_action.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace vlx {
namespace {

// Holds the item's zero-based place in the playlist as it was when the rows were last built. The
// remove glyph reports this number; Qt::UserRole holds a text key instead.
constexpr int kPositionRole = Qt::UserRole + 1;

// The grip at the start of an item row: two columns of three dots.
void paintDragHandle(QPainter& painter, const QRect& where, const QColor& colour) {
    // The dots are drawn into a pixmap made for the painter's device pixel ratio, so the grip
    // stays sharp on scaled screens.
    const QPixmap grip = gridGlyphPixmap(where.width(), painter.device()->devicePixelRatioF(), [&](QPainter& dots) {
        dots.setPen(Qt::NoPen);
        dots.setBrush(colour);
        for (const qreal x : {9.0, 15.0})
            for (const qreal y : {6.0, 12.0, 18.0}) dots.drawEllipse(QPointF(x, y), 1.8, 1.8);
    });
    painter.drawPixmap(where.topLeft(), grip);
}

// An item row with a drag handle at its left end and a remove glyph at its
// right end; a click on the glyph asks for the removal, anything else (a
// drag) goes to the list.
class PlaylistItemDelegate : public QStyledItemDelegate {
public:
    PlaylistItemDelegate(std::function<void(int)> remove, QObject* parent)
        : QStyledItemDelegate(parent), remove_(std::move(remove)) {}

    // Both squares are 20 pixels and centred vertically: in a row 32 high that starts at 0, the
    // top is (32 - 20) / 2 = 6. Painting, clicks and tooltips share removeRect, so the glyph and
    // its active area cannot drift apart.
    static QRect handleRect(const QRect& row) { return {row.left() + 4, row.top() + (row.height() - 20) / 2, 20, 20}; }
    static QRect removeRect(const QRect& row) { return {row.right() - 28, row.top() + (row.height() - 20) / 2, 20, 20}; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QColor quiet = option.palette.color(QPalette::PlaceholderText);
        // The row's selection and hover cover the handle and the glyph too.
        const QWidget* view = option.widget;
        // A style option may come without a widget; the application's style then draws the panel.
        QStyle* style = view != nullptr ? view->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &option, painter, view);
        QStyleOptionViewItem shown = option;
        // The handle ends 24 pixels in, so starting the text at 28 leaves a gap of 4. On the
        // right, 32 keeps the text clear of the glyph, which starts 28 from the edge. Changing
        // either rectangle above means changing these numbers and the 60 in sizeHint too.
        shown.rect.setLeft(option.rect.left() + 28);
        shown.rect.setRight(option.rect.right() - 32);
        QStyledItemDelegate::paint(painter, shown, index);
        paintDragHandle(*painter, handleRect(option.rect), quiet);
        glyphIcon(Glyph::Close, quiet, 16).paint(painter, removeRect(option.rect));
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(std::max(size.height(), 32));
        // Makes up for the 28 and 32 pixels that paint() takes from the text, so the hint still
        // fits the whole title.
        size.rwidth() += 60;
        return size;
    }
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override {
        // Acts on release and returns true to mark the event as handled. The position comes from
        // the row's data, matching the order in which the rows were built.
        if (event->type() == QEvent::MouseButtonRelease &&
            removeRect(option.rect).contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
            remove_(index.data(kPositionRole).toInt());
            return true;
        }
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
        if (removeRect(option.rect).contains(event->pos())) {
            view->setToolTip(QString());
            QToolTip::showText(event->globalPos(), QStringLiteral("Remove from playlist"), view);
            return true;
        }
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }

private:
    std::function<void(int)> remove_;
};

// Types other than these three, including ones added later, fall back to the folder icon.
QString itemIconName(const QString& type) {
    if (type == u"episode") return QStringLiteral("tv");
    if (type == u"movie") return QStringLiteral("movie");
    if (type == u"media") return QStringLiteral("media");
    return QStringLiteral("folder");
}

}  // namespace

// services_ is kept as a reference, so the object passed in must outlive the pane, and
// services.clock must not be null because it is dereferenced here. The PlaylistService is shared
// so that a background call holding a copy keeps it alive even if the pane is destroyed meanwhile.
PlaylistPane::PlaylistPane(const PlaylistsPageServices& services, QWidget* parent)
    : QWidget(parent),
      services_(services),
      service_(std::make_shared<PlaylistService>(services.database, *services.clock)),
      calls_(this, services.runInBackground) {
    auto* layout = new QVBoxLayout(this);
    auto* header = new QHBoxLayout;
    auto* texts = new QVBoxLayout;
    name_ = toneLabel({}, 18, TextTone::Primary, 700, this, false);
    name_->setObjectName(QStringLiteral("playlistName"));
    description_ = toneLabel({}, 12, TextTone::Secondary, 400, this);
    facts_ = toneLabel({}, 12, TextTone::Secondary, 400, this, false);
    facts_->setObjectName(QStringLiteral("playlistFacts"));
    texts->addWidget(name_);
    texts->addWidget(description_);
    texts->addWidget(facts_);
    header->addLayout(texts, 1);
    QPushButton* organise = secondaryButton(QStringLiteral("Organize…"), this);
    organise->setObjectName(QStringLiteral("playlistOrganise"));
    connect(organise, &QPushButton::clicked, this, [this] {
        if (!services_.organiseFiles) return;
        // The playlist is copied into the task, so the paths belong to the one shown at the click
        // even if the pane moves on before the lookup ends.
        calls_.run<DbResult<QStringList>>(
            [service = service_, playlist = playlist_](std::stop_token) { return service->playlistFilePaths(playlist); },
            [this](const DbResult<QStringList>& paths) {
                if (paths && !paths->isEmpty()) {
                    services_.organiseFiles(this, *paths);
                } else {
                    showClosableNotice(this, QStringLiteral("Nothing to organize"),
                                       QStringLiteral("None of the items in this playlist is in the library on "
                                                      "this machine."),
                                       NoticeSeverity::Warning);
                }
            });
    });
    OfferedAction::backedBy(services_.organiseFiles)
        .applyTo(*organise, QStringLiteral("Move every file in this playlist into folders by a layout you pick. "
                                           "The playlist keeps working afterwards."));
    header->addWidget(organise);
    pushSlot_ = new QWidget(this);
    // The layout installs itself on pushSlot_. redrawHeader() relies on it being there, since it
    // empties and refills pushSlot_->layout().
    new QHBoxLayout(pushSlot_);
    pushSlot_->layout()->setContentsMargins(0, 0, 0, 0);
    header->addWidget(pushSlot_);
    auto* remove = new QToolButton(this);
    remove->setObjectName(QStringLiteral("deletePlaylistButton"));
    remove->setIcon(appIcon(QStringLiteral("trash")));
    remove->setToolTip(QStringLiteral("Delete playlist"));
    remove->setAutoRaise(true);
    connect(remove, &QToolButton::clicked, this, &PlaylistPane::deletePlaylist);
    header->addWidget(remove);
    layout->addLayout(header);
    layout->addWidget(divider());

    items_ = new QListWidget(this);
    items_->setObjectName(QStringLiteral("playlistItems"));
    items_->setDragDropMode(QAbstractItemView::InternalMove);
    items_->setDefaultDropAction(Qt::MoveAction);
    // A view does not take ownership of its delegate; giving it items_ as parent is what gets it
    // deleted.
    items_->setItemDelegate(new PlaylistItemDelegate([this](int position) { removeItem(position); }, items_));
    items_->setMouseTracking(true);
    // Qt reports the target as the row before which the item lands, counted before the move.
    // Dragging row 0 below row 2 therefore gives start 0 and row 3, and itemDropped() passes both
    // numbers on unchanged.
    connect(items_->model(), &QAbstractItemModel::rowsMoved, this,
            [this](const QModelIndex&, int start, int, const QModelIndex&, int row) { itemDropped(start, row); });
    layout->addWidget(items_, 1);
    empty_ = toneLabel(QStringLiteral("This playlist is empty.\nAdd items from the TV, Movie, or Media libraries."),
                       13, TextTone::Secondary, 400, this);
    empty_->setAlignment(Qt::AlignCenter);
    layout->addWidget(empty_, 1);
}

void PlaylistPane::showPlaylist(const Playlist& playlist) {
    playlist_ = playlist;
    redrawHeader();
    redrawItems();
}

void PlaylistPane::showServers(const std::vector<ServerConnectionRow>& rows) {
    targets_ = servers::playlistPushTargetRows(rows);
    redrawHeader();
}

void PlaylistPane::redrawHeader() {
    name_->setText(playlist_.name);
    description_->setText(playlist_.description.value_or(QString()));
    // An absent or empty description is hidden so that it leaves no blank line between the name
    // and the facts.
    description_->setVisible(playlist_.description && !playlist_.description->isEmpty());
    facts_->setText(QString::number(playlist_.itemCount) + u" items • " + playlist_.mediaType +
                    servers::playlistSyncedToText(playlist_, QStringLiteral(" • Synced to ")));
    QLayout* slot = pushSlot_->layout();
    // takeAt hands over the layout item but does not delete its widget, so both are dealt with
    // here. The old control is hidden at once and deleted later because this can run inside that
    // control's own callback, by way of push(); deleting it directly would destroy it while it is
    // still in use.
    while (QLayoutItem* item = slot->takeAt(0)) {
        if (QWidget* old = item->widget()) {
            old->hide();
            old->deleteLater();
        }
        delete item;
    }
    // A fresh control is built on each redraw, so a change of targets or of the push state shows
    // only after redrawHeader() has run.
    auto* control = new servers::PlaylistPushControl(
        targets_, pushing_.contains(playlist_.id), [this](const ServerConnectionRow& target, const QString& label) { push(target, label); },
        pushSlot_);
    control->setObjectName(QStringLiteral("playlistPushControl"));
    // The control's own tooltip and enabled state are passed along, so having a push function does
    // not override what the control decided for itself.
    OfferedAction::backedBy(services_.push).applyTo(*control, control->toolTip(), control->isEnabled());
    slot->addWidget(control);
}

void PlaylistPane::redrawItems() {
    const QSignalBlocker quiet(items_->model());
    items_->clear();
    // Text that does not decode gives an empty vector, which shows the empty message in place of
    // the list.
    const auto items = decodePlaylistItemsStrictly(playlist_.itemsJson).value_or(std::vector<PlaylistItem>());
    for (size_t i = 0; i < items.size(); ++i) {
        const PlaylistItem& item = items[i];
        // An item without a title is named by type and id, such as "episode #42".
        const QString title =
            item.title && !item.title->isEmpty() ? *item.title : item.type + u" #" + QString::number(item.id);
        auto* row = new QListWidgetItem(appIcon(itemIconName(item.type)), QString::number(i + 1) + u". " + title);
        row->setData(kPositionRole, static_cast<int>(i));
        // The position is part of the key because the same item may occur twice: item 42 in third
        // place gets "pl_item_2_42", while its visible number is 3.
        row->setData(Qt::UserRole, QString(u"pl_item_" + QString::number(i) + u'_' + QString::number(item.id)));
        items_->addItem(row);
    }
    items_->setVisible(!items.empty());
    empty_->setVisible(items.empty());
}

// The list widget has already moved the row by now, but playlist_ still holds the old order. That
// is why redrawItems() is enough to undo the move on screen after an error or a false result.
void PlaylistPane::itemDropped(int from, int to) {
    calls_.run<DbResult<bool>>(
        [service = service_, id = playlist_.id, from, to](std::stop_token) { return service->movePlaylistItem(id, from, to); },
        [this](const DbResult<bool>& moved) {
            // The list shows the stored order again when the move was not written.
            if (!moved || !*moved) redrawItems();
        });
}

// The row is not taken out here and the result is not used; the list changes when showPlaylist()
// brings the new items. A removal that fails thus leaves the row in place.
void PlaylistPane::removeItem(int position) {
    calls_.run<DbResult<bool>>(
        [service = service_, id = playlist_.id, position](std::stop_token) {
            return service->removePlaylistItem(id, position);
        },
        [](const DbResult<bool>&) {});
}

void PlaylistPane::deletePlaylist() {
    if (!confirmPlaylistDelete(this, playlist_.name)) return;
    // Captured so that the signal names the playlist that was deleted, even if a different one is
    // shown when the call ends. Nothing is emitted on failure.
    const qint64 id = playlist_.id;
    calls_.run<DbResult<void>>([service = service_, id](std::stop_token) { return service->deletePlaylist(id); },
                               [this, id](const DbResult<void>& done) {
                                   if (done) Q_EMIT deleted(id);
                               });
}

void PlaylistPane::push(const ServerConnectionRow& target, const QString& label) {
    const qint64 id = playlist_.id;
    // Guards by playlist and not by server: while playlist 7 is being pushed, a second push of 7
    // is dropped, but playlist 8 can start its own.
    if (pushing_.contains(id) || !services_.push) return;
    // Must precede redrawHeader(), which reads the set to build the control in its busy state.
    pushing_.insert(id);
    redrawHeader();
    const QString name = playlist_.name;
    calls_.run<Result<PlaylistPushResult>>(
        [push = services_.push, id, type = target.serverType, connection = target.id](std::stop_token) {
            return push(id, type, connection);
        },
        [this, id, name, label](const Result<PlaylistPushResult>& result) {
            // Comes before the early return below; otherwise a playlist left during its push would
            // stay marked as busy and could not be pushed again from this pane.
            pushing_.remove(id);
            // Another playlist is shown by now: its header is not this push's to
            // redraw, and this push's notice has no pane left to stand on.
            if (playlist_.id != id) return;
            redrawHeader();
            // Success needs both a call that returned a result and a result that reports ok. The
            // failure notice takes its detail from the message in the second case and from the
            // error in the first.
            const bool ok = result && result->ok;
            if (ok) {
                showClosableNotice(this, u"Pushed '" + name + u"' to " + label, std::nullopt, NoticeSeverity::Success);
            } else {
                TextNoticeOptions options;
                options.next = result ? result->message : std::optional<QString>(result.error());
                showTextNotice(this, u"Could not push '" + name + u"' to " + label, options);
            }
            Q_EMIT pushFinished(ok);
        });
}

}  // namespace vlx
