#pragma once

#include "app/automation/notifications/in_app_notice_center.h"

#include <QPointer>
#include <QWidget>

#include <map>

class QVBoxLayout;

namespace vlx {

class NoticeCard;

// Wraps the window's content and shows the centre's visible notices over it:
// a column of cards 16 px from the right and bottom edges, 8 px apart, the
// newest on top, lifted above the content's control that has the keyboard
// when they would cover it and there is room. Cards that stay visible are
// kept (a card under the pointer keeps its hold) while others come and go.
class NoticeOverlay : public QWidget {
    Q_OBJECT

public:
    NoticeOverlay(QWidget* content, InAppNoticeCenter& centre, QWidget* parent = nullptr);
    ~NoticeOverlay() override;

    QWidget* content() const { return content_; }
    // The cards shown, top to bottom.
    QList<NoticeCard*> cards() const;
    // While held (the app is locked) no card shows; the notices wait in the
    // centre and show again when released, if they are still current.
    void setHeld(bool held);

    static constexpr int kEdgeMargin = 16;
    static constexpr int kCardSpacing = 8;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void sync();
    void place();

    QPointer<QWidget> content_;
    InAppNoticeCenter& centre_;
    QWidget* column_;
    QVBoxLayout* columnLayout_;
    std::map<QString, NoticeCard*> cards_;
    bool held_ = false;
    QMetaObject::Connection focusWatch_;
};

}  // namespace vlx
