/*
 * Picks the one service notice that applies now and shows it as a coloured strip with an icon, a
 * link and a dismiss button. Everything runs through refresh(): the minute timer, a new status
 * document, a change of the Plex answer and a dismissal all end there. It stores the choice in
 * notice_, fills the labels from it, lets restyle() colour them and then shows or hides the strip.
 * The button handlers read notice_ again on each click, so they act on what is shown at that
 * moment.
 */
#include "app/safety/ui/support/service_notice_banner.h"

#include "app/safety/support/service_status.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/elided_label.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/ui_scope.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace vlx::support {
namespace {

constexpr int kIconSize = 18;

QPen glyphPen(const QColor& colour) {
    QPen pen(colour, 2);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// A spanner: a ring with an opening and a handle, for maintenance under way.
QPixmap wrenchPixmap(const QColor& colour, qreal ratio) {
    return gridGlyphPixmap(kIconSize, ratio, [&colour](QPainter& painter) {
        painter.setPen(glyphPen(colour));
        painter.setBrush(Qt::NoBrush);
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock.
        // Starting at 120 and spanning 300 degrees ends at 420, which is 60, so the gap runs from
        // 60 to 120 degrees, at the top of the ring.
        painter.drawArc(QRectF(11, 3, 10, 10), 120 * 16, 300 * 16);
        painter.drawLine(QPointF(12.5, 11.5), QPointF(4, 20));
    });
}

// A calendar leaf: maintenance coming.
QPixmap calendarPixmap(const QColor& colour, qreal ratio) {
    return gridGlyphPixmap(kIconSize, ratio, [&colour](QPainter& painter) {
        painter.setPen(glyphPen(colour));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(3.5, 5, 17, 15.5), 2, 2);
        painter.drawLine(QPointF(3.5, 10), QPointF(20.5, 10));
        painter.drawLine(QPointF(8, 3), QPointF(8, 7));
        painter.drawLine(QPointF(16, 3), QPointF(16, 7));
    });
}

// An announcement leaves the switch and gets the information glyph. Without a default branch,
// compilers can warn when a new kind is not handled.
QPixmap kindPixmap(ServiceNoticeKind kind, const QColor& colour, qreal ratio) {
    switch (kind) {
        case ServiceNoticeKind::activeMaintenance:
            return wrenchPixmap(colour, ratio);
        case ServiceNoticeKind::outage:
            return glyphPixmap(Glyph::Warning, colour, kIconSize, ratio);
        case ServiceNoticeKind::upcomingMaintenance:
            return calendarPixmap(colour, ratio);
        case ServiceNoticeKind::announcement:
            break;
    }
    return glyphPixmap(Glyph::Info, colour, kIconSize, ratio);
}

}  // namespace

// The status and settings in `services` are references, so both objects must outlive the banner.
ServiceNoticeBanner::ServiceNoticeBanner(ServiceNoticeBannerServices services, QWidget* parent)
    : PaintedPanel(parent),
      services_(std::move(services)),
      icon_(new QLabel(this)),
      message_(plainLabel(QString())),
      detail_(new ElidedLabel(QString(), 2)),
      link_(secondaryButton(QString())),
      dismiss_(secondaryButton(QStringLiteral("Dismiss"))) {
    setObjectName(QStringLiteral("service-notice-banner"));
    icon_->setObjectName(QStringLiteral("service-notice-icon"));
    message_->setObjectName(QStringLiteral("service-notice-message"));
    link_->setObjectName(QStringLiteral("service-notice-link"));
    dismiss_->setObjectName(QStringLiteral("service-notice-dismiss"));
    setRadius(6);
    message_->setWordWrap(true);
    detail_->setObjectName(QStringLiteral("service-notice-detail"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 8, 8);
    row->addWidget(icon_, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->addWidget(message_);
    texts->addWidget(detail_);
    row->addLayout(texts, 1);
    row->addWidget(link_, 0, Qt::AlignTop);
    row->addWidget(dismiss_, 0, Qt::AlignTop);
    connect(link_, &QPushButton::clicked, this, [this] {
        if (!notice_ || !services_.openLink) return;
        services_.openLink(notice_->kind == ServiceNoticeKind::announcement
                               ? QUrl(notice_->actionUrl.value_or(QString()))
                               : services_.statusPage);
    });
    connect(dismiss_, &QPushButton::clicked, this, [this] {
        if (!notice_) return;
        // The two kinds of notice keep their dismissed ids under separate keys. The id is stored
        // before refresh(), which chooses again from the same settings.
        addDismissedNoticeId(
            services_.settings,
            notice_->kind == ServiceNoticeKind::announcement ? kDismissedAnnouncementsKey : kDismissedStatusNoticesKey,
            notice_->id);
        refresh();
    });
    connect(&services_.status, &ServiceStatus::documentUpdated, this, &ServiceNoticeBanner::refresh);
    // The choice depends on the current time as well as on the document, so it is made again even
    // when nothing new arrives.
    clock_.setInterval(std::chrono::seconds(60));
    connect(&clock_, &QTimer::timeout, this, &ServiceNoticeBanner::refresh);
    clock_.start();
    new RestyleHook(this, [this] { restyle(); });
    hide();
    if (services_.followPlexServer) {
        services_.followPlexServer(this, [this](bool has) {
            hasPlexServer_ = has;
            refresh();
        });
    }
    // Needed even with followPlexServer set, as its first answer may come later; until then
    // hasPlexServer_ is false.
    refresh();
}

void ServiceNoticeBanner::refresh() {
    notice_ = serviceNoticeFor(services_.status.lastDocument(), services_.settings, hasPlexServer_,
                               services_.announcements, services_.now());
    if (notice_) {
        message_->setText(notice_->message);
        detail_->setFullText(notice_->detail.value_or(QString()));
        detail_->setVisible(notice_->detail.has_value());
        const bool announcement = notice_->kind == ServiceNoticeKind::announcement;
        link_->setText(announcement ? notice_->actionLabel.value_or(QStringLiteral("Learn more"))
                                    : QStringLiteral("Status page"));
        link_->setVisible(announcement ? notice_->actionUrl.has_value() : services_.statusPage.isValid());
    }
    // Colours and icon are set before show(), so a new kind of notice does not appear in the
    // colours of the previous one.
    restyle();
    if (!notice_) {
        // Showing a widget without a parent would open it as a window of its own.
        hide();
    } else if (parentWidget() != nullptr) {
        show();
    }
    Q_EMIT noticeChanged();
}

// Also runs on its own from the RestyleHook, so it works from the stored notice_ and does not
// choose again. Upcoming maintenance, announcements and the state without a notice keep the
// information colours.
void ServiceNoticeBanner::restyle() {
    const AppPalette palette = paletteOf(this);
    QColor fill = palette.infoBackgroundColor();
    QColor text = palette.infoTextColor();
    if (notice_ && notice_->kind == ServiceNoticeKind::activeMaintenance) {
        fill = palette.warningBackgroundColor();
        text = palette.warningTextColor();
    } else if (notice_ && notice_->kind == ServiceNoticeKind::outage) {
        fill = palette.errorBackgroundColor();
        text = palette.errorTextColor();
    }
    setFill(fill);
    setTextColour(message_, text);
    setTextColour(detail_, text);
    if (notice_) icon_->setPixmap(kindPixmap(notice_->kind, text, devicePixelRatioF()));
}

}  // namespace vlx::support
