/*
 * Supplies the file table and the folder list with their data and paints the folder lines. Both
 * models are flat and passive: the dialog hands them a complete new content, they reset, and the
 * views read it back through data(). The folder model also stores how each line stands to the
 * selection, and the delegate reads that through the custom roles, so painting never needs the
 * list state.
 */
#include "app/views/ui/dashboard/drilldown/drill_down_models.h"

#include "app/views/ui/dashboard/drilldown/drill_down_glyphs.h"

#include <QFont>
#include <QPainter>

namespace vlx {

namespace {

// The values index drillDownColumns(), so both must keep the same order, or cells would appear
// under the wrong header.
enum ColumnIndex { NameColumn, ShowColumn, SeasonEpisodeColumn, ResolutionColumn, CodecColumn, SizeColumn, DateColumn };

QString cellText(const DrillDownRow& row, int column) {
    switch (column) {
        case NameColumn:
            return row.fileName;
        case ShowColumn:
            return row.showName;
        case SeasonEpisodeColumn:
            return row.seasonEpisode;
        case ResolutionColumn:
            return row.resolution;
        case CodecColumn:
            return row.codec;
        case SizeColumn:
            return formatDrillDownSize(row.fileSize);
        case DateColumn:
            return formatDrillDownDate(row.addedAt);
        default:
            return {};
    }
}

}  // namespace

// Built on the first call and shared by the model and the dialog, which use the position in it as
// the section number. The widths are design lengths that the dialog scales.
const std::vector<DrillDownColumn>& drillDownColumns() {
    static const std::vector<DrillDownColumn> columns = {
        {QStringLiteral("Name"), DrillDownSortColumn::Name, 170},
        {QStringLiteral("Show"), DrillDownSortColumn::ShowName, 110},
        {QStringLiteral("S/E"), DrillDownSortColumn::SeasonEpisode, 50},
        {QStringLiteral("Res"), DrillDownSortColumn::Resolution, 50},
        {QStringLiteral("Codec"), DrillDownSortColumn::Codec, 55},
        {QStringLiteral("Size"), DrillDownSortColumn::Size, 55},
        {QStringLiteral("Date"), DrillDownSortColumn::Date, 70},
    };
    return columns;
}

DrillDownFileModel::DrillDownFileModel(QObject* parent) : QAbstractTableModel(parent) {}

// The model does not own the rows: they must outlive their stay here, until the next call replaces
// the pointers.
void DrillDownFileModel::setFiles(std::vector<const DrillDownRow*> files) {
    beginResetModel();
    files_ = std::move(files);
    endResetModel();
}

void DrillDownFileModel::setColours(const Colours& colours) {
    colours_ = colours;
    // With no files the last row would be -1 and its index invalid, so nothing is announced.
    if (!files_.empty()) Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

int DrillDownFileModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells have no children in a flat table.
    return parent.isValid() ? 0 : static_cast<int>(files_.size());
}

int DrillDownFileModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(drillDownColumns().size());
}

QVariant DrillDownFileModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const DrillDownRow& row = *files_[static_cast<std::size_t>(index.row())];
    switch (role) {
        case Qt::DisplayRole:
            return cellText(row, index.column());
        case Qt::ToolTipRole:
            // The table cuts long texts short, so the tooltip gives the full name.
            if (index.column() == NameColumn) return row.fileName;
            if (index.column() == ShowColumn && !row.showName.isEmpty()) return row.showName;
            return {};
        case Qt::ForegroundRole:
            if (index.column() == ShowColumn && colours_.secondaryText.isValid()) return colours_.secondaryText;
            return {};
        case Qt::BackgroundRole:
            // Shading goes by position, not by file, so rows 0, 2, 4 stay shaded after sorting or
            // filtering. Until setColours() supplies a valid colour, the view's own background is
            // used.
            if (index.row() % 2 == 0 && colours_.shadedRow.isValid()) return colours_.shadedRow;
            return {};
        default:
            return {};
    }
}

QVariant DrillDownFileModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
    if (role == Qt::DisplayRole) return drillDownColumns()[static_cast<std::size_t>(section)].label;
    if (role == Qt::FontRole) {
        QFont font;
        font.setWeight(QFont::DemiBold);
        return font;
    }
    return {};
}

DrillDownFolderModel::DrillDownFolderModel(QObject* parent) : QAbstractListModel(parent) {}

// Asks the state for the marks once per line and keeps them in step with lines_, so that index n
// means the same line in both. The state is not kept, so a change in it shows only after another
// call.
void DrillDownFolderModel::setLines(std::vector<FolderTreeRow> lines, const DrillDownListState& state) {
    beginResetModel();
    lines_ = std::move(lines);
    marks_.clear();
    marks_.reserve(lines_.size());
    for (const FolderTreeRow& line : lines_)
        marks_.push_back({state.isExpanded(line.path), state.isSelected(line.path), state.isOnSelectedPath(line.path)});
    endResetModel();
}

int DrillDownFolderModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(lines_.size());
}

QVariant DrillDownFolderModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const auto at = static_cast<std::size_t>(index.row());
    const FolderTreeRow& line = lines_[at];
    switch (role) {
        case Qt::DisplayRole:
            return line.label;
        case Qt::ToolTipRole:
            return line.path;
        case DepthRole:
            return line.depth;
        case CountRole:
            return line.count;
        case HasChildrenRole:
            return line.hasChildren;
        case ExpandedRole:
            return marks_[at].expanded;
        case SelectedRole:
            return marks_[at].selected;
        case OnPathRole:
            return marks_[at].onPath;
        default:
            return {};
    }
}

DrillDownFolderDelegate::DrillDownFolderDelegate(std::function<Colours()> colours, std::function<double()> scale,
                                                 QObject* parent)
    : QStyledItemDelegate(parent), colours_(std::move(colours)), scale_(std::move(scale)) {}

// Works from the outside in: the indent, chevron and folder glyph take their space from the left,
// then the count from the right, and the name gets what remains of the area.
void DrillDownFolderDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
    const double scale = scale_();
    const Colours colours = colours_();
    const bool selected = index.data(DrillDownFolderModel::SelectedRole).toBool();
    const bool marked = selected || index.data(DrillDownFolderModel::OnPathRole).toBool();
    const bool hasChildren = index.data(DrillDownFolderModel::HasChildrenRole).toBool();
    const int depth = index.data(DrillDownFolderModel::DepthRole).toInt();
    const int glyphSize = qRound(14 * scale);
    const int gap = qRound(4 * scale);
    const qreal ratio = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;

    painter->save();
    if (selected) {
        QColor tint = colours.accent;
        tint.setAlphaF(0.12);
        painter->fillRect(option.rect, tint);
    }
    // Each level indents by 12 design pixels after a margin of 6, so depth 2 at scale 1 starts 30
    // pixels in.
    QRect area = option.rect.adjusted(qRound(6 * scale) + depth * qRound(12 * scale), 0, -qRound(6 * scale), 0);
    const int glyphTop = area.top() + (area.height() - glyphSize) / 2;
    if (hasChildren) {
        const bool open = index.data(DrillDownFolderModel::ExpandedRole).toBool();
        painter->drawPixmap(area.left(), glyphTop,
                            drillDownGlyphPixmap(open ? DrillDownGlyph::ChevronDown : DrillDownGlyph::ChevronRight,
                                                 colours.muted, glyphSize, ratio));
    }
    // The chevron's space is used up even when none is drawn, so folder glyphs of the same depth
    // line up.
    area.setLeft(area.left() + glyphSize + gap);
    painter->drawPixmap(
        area.left(), glyphTop,
        drillDownGlyphPixmap(hasChildren ? DrillDownGlyph::FolderWithSubfolders : DrillDownGlyph::Folder,
                             marked ? colours.accent : colours.muted, glyphSize, ratio));
    area.setLeft(area.left() + glyphSize + gap);

    QFont font = option.font;
    if (selected) font.setWeight(QFont::DemiBold);
    // The font must be set before measuring, as the bolder weight of a selected line makes its
    // count and name wider.
    painter->setFont(font);
    const QString count = QString::number(index.data(DrillDownFolderModel::CountRole).toLongLong());
    const int countWidth = painter->fontMetrics().horizontalAdvance(count);
    painter->setPen(colours.muted);
    painter->drawText(area, Qt::AlignRight | Qt::AlignVCenter, count);
    // The count is never shortened; a long name is elided before it reaches the number.
    area.setRight(area.right() - countWidth - gap);
    painter->setPen(marked ? colours.accent : colours.text);
    const QString label =
        painter->fontMetrics().elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, area.width());
    painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter, label);
    painter->restore();
}

// Raises the height to at least 26 scaled pixels, but lets a large font ask for more.
QSize DrillDownFolderDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(std::max(size.height(), qRound(26 * scale_())));
    return size;
}

}  // namespace vlx
