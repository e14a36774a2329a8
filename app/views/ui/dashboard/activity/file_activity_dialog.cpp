#include "app/ui_kit/responsive_scale.h"
#include "app/ui_kit/ui_scope.h"
#include "app/views/dashboard/activity/file_activity.h"
#include "app/views/ui/dashboard/activity/activity_rows.h"
#include "app/views/ui/dashboard/activity/file_activity_section.h"

#include <QAbstractListModel>
#include <QDialog>
#include <QDialogButtonBox>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace vlx {
namespace {

// Every entry of the Track Record as one list; the view asks only for the
// rows it shows, so thousands of entries cost no widgets.
class FileActivityModel : public QAbstractListModel {
public:
    enum Role { DetailRole = Qt::UserRole + 1, KindRole };

    explicit FileActivityModel(std::vector<TrackRecordEntry> entries, QObject* parent)
        : QAbstractListModel(parent), entries_(std::move(entries)) {}

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(entries_.size());
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= rowCount()) return {};
        const TrackRecordEntry& entry = entries_[static_cast<std::size_t>(index.row())];
        switch (role) {
            case Qt::DisplayRole:
                return activityTitle(entry);
            case DetailRole:
                return activityDetailLine(entry);
            case KindRole:
                return static_cast<int>(activityKindOf(entry.changeType));
            default:
                return {};
        }
    }

private:
    std::vector<TrackRecordEntry> entries_;
};

// Draws a row as its kind mark, the title and, below it, the muted detail line.
class FileActivityDelegate : public QStyledItemDelegate {
public:
    explicit FileActivityDelegate(QWidget* view) : QStyledItemDelegate(view), view_(view) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return {option.rect.width(), option.fontMetrics.height() * 2 + 14};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const AppPalette palette = paletteOf(view_);
        const auto kind = static_cast<ActivityKind>(index.data(FileActivityModel::KindRole).toInt());
        const QRect area = option.rect.adjusted(8, 5, -8, -5);
        const int lineHeight = option.fontMetrics.height();
        painter->save();
        painter->setPen(activityKindColor(kind, palette));
        painter->drawText(QRect(area.left(), area.top(), 24, lineHeight), Qt::AlignCenter, activityKindMark(kind));
        const QRect text(area.left() + 32, area.top(), area.width() - 32, lineHeight);
        painter->setPen(palette.textPrimaryColor());
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                          option.fontMetrics.elidedText(index.data().toString(), Qt::ElideRight, text.width()));
        painter->setPen(palette.textMutedColor());
        painter->drawText(text.translated(0, lineHeight + 2), Qt::AlignLeft | Qt::AlignVCenter,
                          option.fontMetrics.elidedText(index.data(FileActivityModel::DetailRole).toString(),
                                                        Qt::ElideRight, text.width()));
        painter->setPen(palette.borderColor());
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->restore();
    }

private:
    QWidget* view_;
};

}  // namespace

QDialog* openFileActivityDialog(QWidget* parent, std::vector<TrackRecordEntry> entries) {
    auto* dialog = new QDialog(parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName(QStringLiteral("fileActivityDialog"));
    dialog->setWindowTitle(fileActivityDialogTitle(entries.size()));
    const ResponsiveScale scale = responsiveScaleOf(parent);
    dialog->setMaximumSize(static_cast<int>(scale.scaleByWidth(800)), static_cast<int>(scale.scaleByWidth(600)));

    auto* column = new QVBoxLayout(dialog);
    auto* list = new QListView;
    list->setObjectName(QStringLiteral("fileActivityList"));
    list->setUniformItemSizes(true);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setModel(new FileActivityModel(std::move(entries), list));
    list->setItemDelegate(new FileActivityDelegate(list));
    list->setMinimumSize(static_cast<int>(scale.scaleByWidth(780)) / 2, static_cast<int>(scale.scaleByWidth(500)) / 2);
    list->resize(static_cast<int>(scale.scaleByWidth(780)), static_cast<int>(scale.scaleByWidth(500)));
    column->addWidget(list, 1);

    auto* buttons = new QDialogButtonBox;
    QPushButton* close = buttons->addButton(QStringLiteral("Close"), QDialogButtonBox::RejectRole);
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
    column->addWidget(buttons);
    dialog->resize(static_cast<int>(scale.scaleByWidth(800)), static_cast<int>(scale.scaleByWidth(600)));
    dialog->open();
    return dialog;
}

}  // namespace vlx
