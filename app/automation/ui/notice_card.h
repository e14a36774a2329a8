#pragma once

#include "app/automation/notifications/in_app_notice_center.h"

#include <QColor>
#include <QFrame>

class QLabel;
class QToolButton;

namespace vlx {

class ElidedLabel;

// One in-app notice: its icon, the title in bold, the summary under it (at
// most four lines) and a close button. Error notices draw their border and
// icon in the error colour. The pointer resting on the card holds its
// auto-dismiss timer. Screen readers hear it as an alert.
class NoticeCard : public QFrame {
    Q_OBJECT

public:
    NoticeCard(const InAppNotice& notice, InAppNoticeCenter& centre, QWidget* parent = nullptr);

    const InAppNotice& notice() const { return notice_; }
    QToolButton* closeButton() const { return close_; }
    QColor borderColour() const { return borderColour_; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void restyle();

    InAppNotice notice_;
    InAppNoticeCenter& centre_;
    QLabel* icon_;
    QLabel* title_;
    ElidedLabel* summary_ = nullptr;
    QToolButton* close_;
    QColor borderColour_;
    bool announced_ = false;
};

}  // namespace vlx
