/*
 * Turns clicks into the owner's callbacks and stores no day itself, so a pick leaves the label as
 * it was until the owner calls setShown.
 */
#include "app/track_record/ui/date_filter_button.h"

#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/notices.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QPointer>
#include <QToolButton>

namespace vlx {

DateFilterButton::DateFilterButton(const QString& key, std::function<void(QDate)> onPick, std::function<void()> onClear,
                                   QWidget* parent)
    : QWidget(parent), button_(new QToolButton), clear_(dismissButton(std::move(onClear))) {
    setObjectName(key);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    button_->setObjectName(key + QStringLiteral("-button"));
    button_->setAutoRaise(true);
    button_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Ignored keeps the text's width out of the layout, so a long label cannot widen the filter.
    button_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    clear_->setObjectName(key + QStringLiteral("-clear"));
    clear_->setToolTip(QStringLiteral("Clear this filter"));
    row->addWidget(button_, 1);
    row->addWidget(clear_);
    connect(button_, &QToolButton::clicked, this, [this, onPick = std::move(onPick)] {
        // This widget can be destroyed while the picker is open, and onPick goes with it, so both
        // are used afterwards only if the pointer still holds.
        QPointer<DateFilterButton> alive(this);
        const std::optional<QDateTime> picked = pickFilterDate(this, button_->toolTip(), QDateTime::currentDateTime());
        if (alive && picked) onPick(picked->date());
    });
}

void DateFilterButton::setShown(const QString& label, const QString& tooltip, bool clearable) {
    button_->setText(label);
    // The click handler also passes this text to the picker, so it is more than a hover hint.
    button_->setToolTip(tooltip);
    // While hidden, the clear button takes no room and the label gets the full width.
    clear_->setVisible(clearable);
}

}  // namespace vlx
