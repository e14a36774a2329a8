#pragma once

#include "app/browse/movies/attention_flags.h"
#include "app/home_media/home_media_browsing.h"

#include <QAbstractListModel>
#include <QIcon>
#include <QSet>
#include <QStyledItemDelegate>

#include <functional>
#include <vector>

namespace vlx {

class HomeMediaThumbnails;

// Sizes of the gallery: tiles at most 240 wide, 240 + 2.6 × the caption size
// (11) + 18 high, 8 between them, 16 of padding at the sides.
struct HomeMediaGalleryMetrics {
    static constexpr int tileMaxWidth = 240;
    static constexpr int tileHeight = 287;
    static constexpr int spacing = 8;
    static constexpr int padding = 16;
    static constexpr int headerHeight = 52;
    // Columns for a content width: the width left after the padding divided
    // by 240, rounded up, from 1 to 64 (1 when nothing is left).
    static int columnsFor(int contentWidth);
};

// The kind's icon: a picture, a video, a music note, a document.
QIcon homeMediaKindIcon(const QString& kind);

// The visible Home media items as one flat list: a header before each
// labelled group, then the open groups' items, one per entry in the list and
// a row of tiles per entry in the gallery. Rebuilt whole on every change of
// the rows, the choices or the gallery's columns; the view never holds a
// widget per row.
class HomeMediaModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { isHeaderRole = Qt::UserRole + 1, groupKeyRole, pathRole, foldedRole, detailRole, dateRole, sizeRole, missingRole };

    explicit HomeMediaModel(QObject* parent = nullptr);

    void show(std::vector<LibraryMediaItem> visible, std::vector<HomeMediaGroupSection> groups,
              const QSet<QString>& folded, bool gallery, const QString& kind);
    // The gallery's tiles per row; rebuilds the entries when it changes.
    void setColumns(int columns);
    int columns() const { return gallery_ ? columns_ : 1; }
    bool gallery() const { return gallery_; }
    // The check boxes follow the selection: redraws every row.
    void selectionChanged();
    void setSelectedPath(std::function<bool(const QString&)> isSelected) { isSelected_ = std::move(isSelected); }
    bool isSelected(const QString& path) const { return isSelected_ && isSelected_(path); }
    // The files the audio check flagged and those that could be made smaller.
    void setAttentionPaths(QSet<QString> audio, QSet<QString> compress);
    // A file's flags: subtitles count as present and its integrity as fine.
    AttentionFlags attentionOf(const QString& path) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // The first item of an entry (null for a header), and all its items (a
    // row of the gallery holds several).
    const LibraryMediaItem* itemAt(int row) const;
    std::vector<const LibraryMediaItem*> itemsAt(int row) const;
    // The first `count` items of the group a header stands for (none for an
    // entry that is not a header), folded or not.
    std::vector<const LibraryMediaItem*> headerItems(int row, int count) const;
    // The entry of a group's header, or of its first item when it has none.
    int entryOfGroup(int group) const;
    const std::vector<LibraryMediaItem>& visible() const { return visible_; }
    const std::vector<HomeMediaGroupSection>& groups() const { return groups_; }

private:
    struct Entry {
        int group = -1;
        int first = -1;  // a header when -1
        int count = 0;
    };
    void rebuild();

    std::vector<LibraryMediaItem> visible_;
    std::vector<HomeMediaGroupSection> groups_;
    std::vector<Entry> entries_;
    QSet<QString> folded_;
    QString kind_;
    QSet<QString> audioFlagged_;
    QSet<QString> shrinkable_;
    bool gallery_ = false;
    int columns_ = 1;
    std::function<bool(const QString&)> isSelected_;
};

// Paints a header (fold chevron, label, count; a folder's also "More"), a list row (check box,
// thumbnail, name with its badges, description, date, size, "More") or a row of
// gallery tiles (thumbnail, check box, "Missing" badge, name, date or
// extension). A click on a check box toggles the item's selection, on a
// header its fold, elsewhere on an item opens its details.
class HomeMediaDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit HomeMediaDelegate(QObject* parent = nullptr);

    void setThumbnails(HomeMediaThumbnails* thumbnails) { thumbnails_ = thumbnails; }
    static QRect checkRect(const QRect& cell, bool gallery);
    // The cell of the `column`th tile in a gallery row, and the column under `x`.
    static QRect tileCell(const QRect& entry, int columns, int column);
    static int columnAt(const QRect& entry, int columns, int x);
    // The "More" button of a folder's header (tooltip "Folder actions").
    static QRect moreRect(const QRect& header);
    // Where a header draws the stack thumbnail of its group's first items:
    // after the fold arrow, `side` high and centred.
    static QRectF headerStackRect(const QRect& header, double side, int items);
    // The "More" button of a list row (tooltip "More actions").
    static QRect rowMoreRect(const QRect& row);
    // The badges after a list row's name, in order: "Missing" (a warning),
    // then the resolution and the duration when known.
    struct Badge {
        QString text;
        bool warning = false;
        bool operator==(const Badge&) const = default;
    };
    static std::vector<Badge> rowBadges(const LibraryMediaItem& item);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    // "Folder actions" over a folder header's "More", else the entry's own tooltip.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

Q_SIGNALS:
    void checkToggled(const QString& path);
    void headerClicked(const QString& groupKey);
    // The "More" button of a folder's header: its menu opens at `below`, in the view's viewport.
    void headerMoreClicked(const QString& groupKey, const QPoint& below);
    void itemClicked(const QString& path);
    // A list row's "More": the item menu opens at `below`, in the view's viewport.
    void itemMoreClicked(const QString& path, const QPoint& below);

private:
    void paintHeader(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    void paintRow(QPainter* painter, const QStyleOptionViewItem& option, const LibraryMediaItem& item,
                  bool checked, const AttentionFlags& flags) const;
    void paintTile(QPainter* painter, const QStyleOptionViewItem& option, const QRect& cell,
                   const LibraryMediaItem& item, bool checked, const AttentionFlags& flags) const;
    // `side`: the size the thumbnail is asked for, drawn into `square`.
    void paintThumbnail(QPainter* painter, const QRect& square, int side, const LibraryMediaItem& item,
                        const QColor& glyph) const;

    HomeMediaThumbnails* thumbnails_ = nullptr;
};

}  // namespace vlx
