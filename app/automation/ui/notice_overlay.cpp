#include "app/automation/ui/notice_overlay.h"

#include "app/automation/ui/notice_card.h"

#include <QApplication>
#include <QEvent>
#include <QVBoxLayout>

namespace vlx {

NoticeOverlay::NoticeOverlay(QWidget* content, InAppNoticeCenter& centre, QWidget* parent)
    : QWidget(parent), content_(content), centre_(centre) {
    setObjectName(QStringLiteral("inAppNoticeOverlay"));
    if (content_) content_->setParent(this);
    column_ = new QWidget(this);
    column_->setObjectName(QStringLiteral("inAppNoticeColumn"));
    column_->setLayoutDirection(Qt::LeftToRight);
    columnLayout_ = new QVBoxLayout(column_);
    columnLayout_->setContentsMargins(0, 0, 0, 0);
    columnLayout_->setSpacing(kCardSpacing);
    column_->hide();
    connect(&centre_, &InAppNoticeCenter::noticesChanged, this, &NoticeOverlay::sync);
    focusWatch_ = connect(qApp, &QApplication::focusChanged, this, &NoticeOverlay::place);
    sync();
}

NoticeOverlay::~NoticeOverlay() {
    // The content goes with the base class, and a control of it that had the
    // keyboard moves the focus as it goes: by then this overlay is gone.
    disconnect(focusWatch_);
}

QList<NoticeCard*> NoticeOverlay::cards() const {
    QList<NoticeCard*> shown;
    for (int i = 0; i < columnLayout_->count(); ++i) {
        if (auto* card = qobject_cast<NoticeCard*>(columnLayout_->itemAt(i)->widget())) shown << card;
    }
    return shown;
}

void NoticeOverlay::setHeld(bool held) {
    if (held_ == held) return;
    held_ = held;
    sync();
    place();
}

void NoticeOverlay::sync() {
    const std::vector<InAppNotice> visible = centre_.visibleNotices();
    std::map<QString, NoticeCard*> kept;
    for (const InAppNotice& notice : visible) {
        const auto existing = cards_.find(notice.id);
        if (existing != cards_.end()) {
            kept.emplace(notice.id, existing->second);
            cards_.erase(existing);
        } else {
            kept.emplace(notice.id, new NoticeCard(notice, centre_, column_));
        }
    }
    for (auto& [id, card] : cards_) {
        columnLayout_->removeWidget(card);
        // Later: the card may be the one whose close button is being pressed.
        card->hide();
        card->deleteLater();
    }
    cards_ = std::move(kept);
    for (const InAppNotice& notice : visible) {
        NoticeCard* card = cards_.at(notice.id);
        columnLayout_->removeWidget(card);
        columnLayout_->addWidget(card, 0, Qt::AlignRight);
        card->show();
    }
    column_->setVisible(!held_ && !visible.empty());
    place();
}

void NoticeOverlay::place() {
    if (content_) content_->setGeometry(rect());
    if (!column_->isVisibleTo(this)) return;
    column_->adjustSize();
    const QSize size = column_->sizeHint();
    QRect spot(width() - kEdgeMargin - size.width(), height() - kEdgeMargin - size.height(), size.width(),
               size.height());
    // The control the user is working with stays in sight: the cards step up
    // above it while there is room, and the content never moves under the pointer.
    const QWidget* focus = QApplication::focusWidget();
    if (focus != nullptr && content_ && content_->isAncestorOf(focus) && focus->isVisible()) {
        const QRect control(focus->mapTo(this, QPoint(0, 0)), focus->size());
        const int bottom = control.top() - kCardSpacing - 1;
        if (spot.intersects(control) && bottom - spot.height() + 1 >= kEdgeMargin) spot.moveBottom(bottom);
    }
    column_->setGeometry(spot);
    column_->raise();
}

void NoticeOverlay::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

bool NoticeOverlay::event(QEvent* event) {
    // A card that restyles or re-wraps asks for another size.
    if (event->type() == QEvent::LayoutRequest) place();
    return QWidget::event(event);
}

}  // namespace vlx
