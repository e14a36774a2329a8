/*
 * Centres an inner column between two stretches of an outer layout, and lets a caller append an
 * action to that column later.
 */
#include "app/catalog/ui/empty_state_panel.h"

#include "app/ui_kit/basic_controls.h"

#include <QLabel>
#include <QVBoxLayout>

namespace vlx {

EmptyStatePanel::EmptyStatePanel(const QIcon& icon, const QString& title, const QString& message, QWidget* parent)
    : QWidget(parent) {
    auto* outer = new QVBoxLayout(this);
    outer->addStretch();
    column_ = new QWidget(this);
    column_->setMaximumWidth(480);
    auto* column = new QVBoxLayout(column_);
    column->setSpacing(8);
    column->addWidget(toneIconLabel(icon, 48, TextTone::Secondary, column_), 0, Qt::AlignHCenter);
    QLabel* heading = toneLabel(title, 14, TextTone::Primary, 600, column_);
    heading->setAlignment(Qt::AlignCenter);
    column->addWidget(heading);
    // Without a message no label is made, as even an empty one would add the column's spacing of
    // 8.
    if (!message.isEmpty()) {
        QLabel* text = toneLabel(message, 12, TextTone::Secondary, 400, column_);
        text->setAlignment(Qt::AlignCenter);
        column->addWidget(text);
    }
    outer->addWidget(column_, 0, Qt::AlignHCenter);
    outer->addStretch();
}

// The cast holds because the constructor gives column_ a QVBoxLayout. Each call appends below what
// is there.
void EmptyStatePanel::setAction(QWidget* action) {
    action->setParent(column_);
    static_cast<QVBoxLayout*>(column_->layout())->addWidget(action, 0, Qt::AlignHCenter);
}

}  // namespace vlx
