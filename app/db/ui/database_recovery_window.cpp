/*
 * Shows why the database could not be opened and offers two ways on: trying again, or starting
 * with an empty library after a confirmation. The constructor builds the widgets once, top to
 * bottom, and connects them; the buttons hand their work to the recovery service. The service's
 * `changed` signal leads back to `refresh`, which reads the texts and the busy state anew, so the
 * window keeps no copy of that state. The service is held by reference and must outlive the
 * window.
 */
#include "app/db/ui/database_recovery_window.h"

#include "app/db/database_recovery.h"
#include "app/db/ui/start_screen_layout.h"
#include "app/ui_kit/confirm_question.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace vlx {

namespace {

constexpr int kBadgeSize = 44;

// Draws a white exclamation mark on a disc of the given colour. The pixmap is allocated in device
// pixels but painted in logical ones: at a ratio of 2 it holds 88 x 88 pixels, while the
// coordinates below still run from 0 to 44.
QPixmap errorBadge(const QColor& color, qreal ratio) {
    QPixmap pixmap(QSize(kBadgeSize, kBadgeSize) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    // A new pixmap's content is undefined, so the corners outside the disc must be cleared first.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(QRectF(2, 2, kBadgeSize - 4, kBadgeSize - 4));
    painter.setBrush(Qt::white);
    // The bar is centred on x = 22: it starts at 19.5, is 5 wide and runs from y = 10 to 26. The
    // dot below it spans 19 to 25 and starts at y = 29.
    painter.drawRoundedRect(QRectF(kBadgeSize / 2.0 - 2.5, 10, 5, 16), 2.5, 2.5);
    painter.drawEllipse(QRectF(kBadgeSize / 2.0 - 3, 29, 6, 6));
    return pixmap;
}

}  // namespace

DatabaseRecoveryWindow::DatabaseRecoveryWindow(DatabaseRecoveryService& service, Colors colors, QWidget* parent)
    : QWidget(parent), service_(service), colors_(std::move(colors)) {
    setWindowTitle(QStringLiteral("Velmora"));
    resize(1000, 700);
    setMinimumSize(800, 500);

    QVBoxLayout* layout = startScreenColumn(this);
    // The widgets are created as children of the column, not of the window, because the column is
    // what the layout manages and the scroll area moves.
    QWidget* column = layout->parentWidget();

    // The title is taken from this wording once; the body has a member of its own because
    // `refresh` sets it again.
    const FailureWording wording = service_.wording();
    auto* badge = new QLabel(column);
    badge->setPixmap(errorBadge(colors_.danger, devicePixelRatioF()));
    layout->addWidget(badge);
    layout->addWidget(startScreenLabel(wording.title, 24, column, true));
    body_ = startScreenLabel(wording.body, 14, column);
    layout->addWidget(body_);

    message_ = startScreenLabel(QString(), 14, column);
    message_->setObjectName(QStringLiteral("recoveryMessage"));
    message_->setContentsMargins(12, 8, 12, 8);
    // A label does not paint its palette's Window colour by itself, so without this the warning
    // background would not show.
    message_->setAutoFillBackground(true);
    QPalette bar = message_->palette();
    bar.setColor(QPalette::Window, colors_.warning);
    message_->setPalette(bar);
    layout->addWidget(message_);

    tryAgain_ = new QPushButton(QStringLiteral("Try again"), column);
    tryAgainRing_ = new QProgressBar(tryAgain_);
    // Equal minimum and maximum make a progress bar show endless activity instead of a share done.
    tryAgainRing_->setRange(0, 0);
    tryAgainRing_->setTextVisible(false);
    tryAgainRing_->setFixedSize(48, 8);
    // The layout sits inside the button, which centres the bar where the caption is otherwise
    // drawn. `refresh` shows one or the other.
    auto* ringLayout = new QHBoxLayout(tryAgain_);
    ringLayout->addWidget(tryAgainRing_, 0, Qt::AlignCenter);
    layout->addWidget(tryAgain_, 0, Qt::AlignLeft);

    layout->addWidget(startScreenLabel(QStringLiteral("Have a backup?"), 14, column, true));
    layout->addWidget(
        startScreenLabel(QStringLiteral("If you exported a backup from VLX before, choose \"Start fresh\" below, "
                                        "then restore it from Settings once the app opens."),
                         13, column));

    advanced_ = new QToolButton(column);
    advanced_->setText(QStringLiteral("Advanced"));
    advanced_->setCheckable(true);
    advanced_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    advanced_->setArrowType(Qt::RightArrow);
    advanced_->setAutoRaise(true);
    layout->addWidget(advanced_);
    // Holds the explanation and the button together, so that hiding this one widget folds the
    // whole section and its space away.
    advancedBody_ = new QWidget(column);
    auto* advancedLayout = new QVBoxLayout(advancedBody_);
    advancedLayout->setContentsMargins(0, 0, 0, 0);
    advancedLayout->addWidget(
        startScreenLabel(QStringLiteral("Start over with an empty library. The current database file is "
                                        "kept as a .bak file next to the new one and is never deleted."),
                         13, advancedBody_));
    startFresh_ = new QPushButton(QStringLiteral("Start fresh (keeps the old file as .bak)"), advancedBody_);
    QPalette danger = startFresh_->palette();
    danger.setColor(QPalette::ButtonText, colors_.danger);
    startFresh_->setPalette(danger);
    advancedLayout->addWidget(startFresh_, 0, Qt::AlignLeft);
    // Matches the unchecked toggle and its right-pointing arrow; the `toggled` handler below keeps
    // the three in step from here on.
    advancedBody_->setVisible(false);
    layout->addWidget(advancedBody_);

    details_ = startScreenLabel(QString(), 11, column);
    // Lets the user mark the details with the mouse and copy them.
    details_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QPalette muted = details_->palette();
    muted.setColor(QPalette::WindowText, colors_.muted);
    details_->setPalette(muted);
    layout->addWidget(details_);
    layout->addStretch();

    // Trying again goes straight to the service, while starting fresh passes through
    // `onStartFresh`, which asks first.
    connect(tryAgain_, &QPushButton::clicked, &service_, &DatabaseRecoveryService::tryAgain);
    connect(startFresh_, &QPushButton::clicked, this, &DatabaseRecoveryWindow::onStartFresh);
    connect(advanced_, &QToolButton::toggled, this, [this](bool open) {
        advanced_->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        advancedBody_->setVisible(open);
    });
    connect(&service_, &DatabaseRecoveryService::changed, this, &DatabaseRecoveryWindow::refresh);
    // The signal reports later changes only. This first call fills the message and details, and
    // hides the activity bar and an empty message.
    refresh();
}

bool DatabaseRecoveryWindow::askToStartFresh(QWidget* parent) {
    ConfirmQuestion question;
    question.title = QStringLiteral("Start fresh?");
    question.text = QStringLiteral(
        "Your current database file will be kept next to the new one with a .bak ending — "
        "nothing is deleted. The app will start with an empty library. If you exported a "
        "backup earlier, you can restore it afterwards from Settings.");
    question.accept = QStringLiteral("Start fresh");
    question.tone = QuestionTone::warning;
    // Nothing is lost by starting fresh (the old file is kept), so Return takes it.
    question.returnAnswers = QuestionDefault::accept;
    return askToConfirm(parent, question);
}

void DatabaseRecoveryWindow::onStartFresh() {
    // The busy test comes first, so no question appears while the service is working. `confirm_`
    // must hold a callable: calling an empty std::function throws.
    if (service_.busy() || !confirm_(this)) return;
    service_.startFresh();
}

// Both buttons are disabled while the service is busy, so neither action can be clicked during the
// other. The caption is cleared to make room for the activity bar and put back afterwards.
void DatabaseRecoveryWindow::refresh() {
    const bool busy = service_.busy();
    body_->setText(service_.wording().body);
    message_->setText(service_.message());
    message_->setVisible(!service_.message().isEmpty());
    tryAgain_->setEnabled(!busy);
    tryAgain_->setText(busy ? QString() : QStringLiteral("Try again"));
    tryAgainRing_->setVisible(busy);
    startFresh_->setEnabled(!busy);
    details_->setText(service_.details());
}

}  // namespace vlx
