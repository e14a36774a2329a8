#pragma once

#include "app/library/home_media/home_media_browsing.h"

#include <QAbstractListModel>
#include <QSet>
#include <QStyledItemDelegate>

#include <functional>
#include <vector>

namespace vlx {

// The visible Home media items as one flat list: in the list view a header
// before each labelled group and the items of every open group; in the
// gallery the items only. Rebuilt whole on every change of the rows or the
// choices; the view never holds a widget per row.
class HomeMediaModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { isHeaderRole = Qt::UserRole + 1, groupKeyRole, pathRole, foldedRole, detailRole, dateRole, sizeRole, missingRole };

    explicit HomeMediaModel(QObject* parent = nullptr);

    void show(std::vector<LibraryMediaItem> visible, std::vector<HomeMediaGroupSection> groups,
              const QSet<QString>& folded, bool gallery, const QString& kind);
    // The check boxes follow the selection: redraws every row.
    void selectionChanged();
    void setSelectedPath(std::function<bool(const QString&)> isSelected) { isSelected_ = std::move(isSelected); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    const LibraryMediaItem* itemAt(int row) const;
    const std::vector<LibraryMediaItem>& visible() const { return visible_; }
    const std::vector<HomeMediaGroupSection>& groups() const { return groups_; }

private:
    struct Entry {
        int group = -1;  // a header when `item` is -1
        int item = -1;
    };

    std::vector<LibraryMediaItem> visible_;
    std::vector<HomeMediaGroupSection> groups_;
    std::vector<Entry> entries_;
    QSet<QString> folded_;
    QString kind_;
    std::function<bool(const QString&)> isSelected_;
};

// Paints a header (fold chevron, label, count), a list row (check box, name,
// "Missing" badge, description, date, size) or a gallery tile (kind glyph,
// check box, name, date or extension). A click on the check box toggles the
// item's selection, on a header its fold, elsewhere opens the item's details.
class HomeMediaDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit HomeMediaDelegate(QObject* parent = nullptr);

    void setGallery(bool gallery) { gallery_ = gallery; }
    static QSize tileSize() { return {240, 270}; }
    static QRect checkRect(const QRect& entry, bool gallery);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

Q_SIGNALS:
    void checkToggled(const QString& path);
    void headerClicked(const QString& groupKey);
    void itemClicked(const QString& path);

private:
    bool gallery_ = false;
};

}  // namespace vlx
