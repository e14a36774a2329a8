#include "app/views/ui/dashboard/compliance/deviation_list.h"

#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/ui_scope.h"
#include "app/views/ui/dashboard/compliance/scan_widgets.h"

#include <QAbstractListModel>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolTip>

namespace vlx {
namespace {

constexpr int kRowHeight = 52;
constexpr int kButtonSize = 24;

class DeviationModel final : public QAbstractListModel {
public:
    DeviationModel(std::shared_ptr<const ComplianceResult> result, QObject* parent)
        : QAbstractListModel(parent), result_(std::move(result)) {}

    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() || !result_ ? 0 : static_cast<int>(result_->deviations.size());
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || !result_) return {};
        const NamingDeviation& deviation = result_->deviations[static_cast<std::size_t>(index.row())];
        if (role == Qt::DisplayRole) return deviation.currentFileName;
        if (role == Qt::UserRole) return deviation.expectedFileName;
        if (role == Qt::ToolTipRole) return deviation.filePath;
        return {};
    }

private:
    std::shared_ptr<const ComplianceResult> result_;
};

class DeviationDelegate final : public QStyledItemDelegate {
public:
    explicit DeviationDelegate(DeviationList* list) : QStyledItemDelegate(list), list_(list) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return {option.rect.width(), kRowHeight};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const AppPalette palette = paletteOf(list_);
        painter->save();
        const QRect row = option.rect;
        const QRect text = row.adjusted(8, 6, -(2 * kButtonSize + 24), -6);
        QFont current = option.font;
        current.setStrikeOut(true);
        QColor critical = statusColour(HealthTone::critical, palette);
        critical.setAlphaF(0.9);
        painter->setFont(current);
        painter->setPen(critical);
        const QRect top(text.left(), text.top(), text.width(), text.height() / 2);
        painter->drawText(
            top, Qt::AlignLeft | Qt::AlignVCenter,
            option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideMiddle, top.width()));
        const QColor success = statusColour(HealthTone::success, palette);
        const QRect bottom(text.left(), top.bottom(), text.width(), text.height() - top.height());
        painter->drawPixmap(bottom.left(), bottom.center().y() - 6, glyphPixmap(Glyph::ArrowRight, success, 12));
        painter->setFont(option.font);
        painter->setPen(success);
        const QRect expected = bottom.adjusted(18, 0, 0, 0);
        painter->drawText(
            expected, Qt::AlignLeft | Qt::AlignVCenter,
            option.fontMetrics.elidedText(index.data(Qt::UserRole).toString(), Qt::ElideMiddle, expected.width()));
        const QColor muted = palette.textMutedColor();
        painter->drawPixmap(list_->copyButtonRect(row).adjusted(4, 4, -4, -4), glyphPixmap(Glyph::Copy, muted, 16));
        painter->drawPixmap(list_->folderButtonRect(row).adjusted(4, 4, -4, -4),
                            glyphPixmap(Glyph::ArrowRight, muted, 16));
        painter->setPen(palette.borderColor());
        painter->drawLine(row.bottomLeft(), row.bottomRight());
        painter->restore();
    }

private:
    DeviationList* list_;
};

}  // namespace

DeviationList::DeviationList(std::shared_ptr<const ComplianceResult> result, Actions actions, QWidget* parent)
    : QListView(parent), result_(std::move(result)), actions_(std::move(actions)) {
    setObjectName(QStringLiteral("DeviationList"));
    setModel(new DeviationModel(result_, this));
    setItemDelegate(new DeviationDelegate(this));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setMouseTracking(true);
    setFixedHeight(400);
}

QRect DeviationList::copyButtonRect(const QRect& row) const {
    return {row.right() - 2 * kButtonSize - 12, row.center().y() - kButtonSize / 2, kButtonSize, kButtonSize};
}

QRect DeviationList::folderButtonRect(const QRect& row) const {
    return {row.right() - kButtonSize - 4, row.center().y() - kButtonSize / 2, kButtonSize, kButtonSize};
}

const NamingDeviation* DeviationList::deviationAt(const QModelIndex& index) const {
    if (!index.isValid() || !result_ || index.row() >= static_cast<int>(result_->deviations.size())) return nullptr;
    return &result_->deviations[static_cast<std::size_t>(index.row())];
}

void DeviationList::mouseReleaseEvent(QMouseEvent* event) {
    QListView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton) return;
    const QPoint at = event->position().toPoint();
    const QModelIndex index = indexAt(at);
    const NamingDeviation* deviation = deviationAt(index);
    if (deviation == nullptr) return;
    const QRect row = visualRect(index);
    // Copies: the list may be replaced by a redraw that the action causes.
    const NamingDeviation chosen = *deviation;
    if (copyButtonRect(row).contains(at) && actions_.copyExpectedName) {
        actions_.copyExpectedName(chosen);
    } else if (folderButtonRect(row).contains(at) && actions_.openFolder) {
        actions_.openFolder(chosen);
    }
}

bool DeviationList::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = indexAt(help->pos());
        if (index.isValid()) {
            const QRect row = visualRect(index);
            if (copyButtonRect(row).contains(help->pos())) {
                QToolTip::showText(help->globalPos(), QStringLiteral("Copy expected name"), viewport());
                return true;
            }
            if (folderButtonRect(row).contains(help->pos())) {
                QToolTip::showText(help->globalPos(), QStringLiteral("Open in folder"), viewport());
                return true;
            }
        }
    }
    return QListView::viewportEvent(event);
}

}  // namespace vlx
