#pragma once

#include "app/views/dashboard/drilldown/drill_down_list_state.h"

#include <QAbstractListModel>
#include <QAbstractTableModel>
#include <QColor>
#include <QStyledItemDelegate>

#include <functional>
#include <vector>

namespace vlx {

// The drill-down list's columns, in display order: label, sort column and
// design width.
struct DrillDownColumn {
    QString label;
    DrillDownSortColumn sortColumn;
    int width;
};
const std::vector<DrillDownColumn>& drillDownColumns();

// The files listed now, one table row each; the view lays out only the rows
// on screen.
class DrillDownFileModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The colours the rows take from the dialog's palette.
    struct Colours {
        QColor secondaryText;
        QColor shadedRow;
    };

    explicit DrillDownFileModel(QObject* parent = nullptr);

    void setFiles(std::vector<const DrillDownRow*> files);
    void setColours(const Colours& colours);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::vector<const DrillDownRow*> files_;
    Colours colours_;
};

// The folder tree lines shown now.
class DrillDownFolderModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { DepthRole = Qt::UserRole + 1, CountRole, HasChildrenRole, ExpandedRole, SelectedRole, OnPathRole };

    explicit DrillDownFolderModel(QObject* parent = nullptr);

    void setLines(std::vector<FolderTreeRow> lines, const DrillDownListState& state);
    const FolderTreeRow& line(int row) const { return lines_.at(static_cast<std::size_t>(row)); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    struct Marks {
        bool expanded = false;
        bool selected = false;
        bool onPath = false;
    };
    std::vector<FolderTreeRow> lines_;
    std::vector<Marks> marks_;
};

// Draws a folder line: indent, chevron, folder glyph, name and count, with
// the marks of the selected folder and of the folders above it.
class DrillDownFolderDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    struct Colours {
        QColor text;
        QColor muted;
        QColor accent;
    };

    DrillDownFolderDelegate(std::function<Colours()> colours, std::function<double()> scale, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    std::function<Colours()> colours_;
    std::function<double()> scale_;
};

}  // namespace vlx
