/*
 * Paints sample rows and badges for the status colours and stacks them into one preview block.
 * Badge and tile each keep their status and look its colours up through statusLook and the current
 * palette on every paint, so no colour is cached in either. The tile paints only its frame and
 * mark; the name and the badge are child widgets placed by its layout. yardStatusPreview puts both
 * kinds together with fixed sample data.
 */
#include "app/yard/ui/list/yard_status_samples.h"

#include "app/db/stored_word.h"
#include "app/ui_kit/app_palette.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/ui_scope.h"
#include "app/yard/ui/list/yard_row_delegate.h"
#include "app/yard/yard_status_looks.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace vlx {

namespace {

// Diameter of the accent mark. The tile's left margin and its paintEvent both use it, so the name
// stays clear of the mark if it changes.
constexpr int kMark = 8;

}  // namespace

YardStatusBadge::YardStatusBadge(YardStatus status, QWidget* parent) : QWidget(parent), status_(status) {
    setObjectName(QStringLiteral("yard-status-badge"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // A repaint is enough here, because paintEvent reads the palette afresh each time.
    new RestyleHook(this, [this] { update(); });
}

QString YardStatusBadge::text() const {
    return wordText(status_);
}

QSize YardStatusBadge::sizeHint() const {
    const QFontMetrics metrics(font());
    // Leaves 10 pixels on each side of the word and 4 above and below it: a word 40 wide and 16
    // high gives a badge of 60 by 24. The size policy is fixed, so a layout keeps to this size.
    return {metrics.horizontalAdvance(text()) + 20, metrics.height() + 8};
}

void YardStatusBadge::paintEvent(QPaintEvent*) {
    const AppPalette palette = paletteOf(this);
    const StatusLook look = statusLook(status_);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(rect(), height() / 2.0, height() / 2.0);
    painter.fillPath(shape, statusToneColour(look.fill, palette));
    painter.setPen(statusToneColour(look.text, palette));
    painter.drawText(rect(), Qt::AlignCenter, text());
}

YardStatusTile::YardStatusTile(const QString& name, YardStatus status, bool selected, QWidget* parent)
    : QWidget(parent), status_(status), selected_(selected) {
    setObjectName(QStringLiteral("yard-status-tile"));
    auto* row = new QHBoxLayout(this);
    // The left margin comes to 28 pixels: the mark is painted from x 10 to 18, then 10 pixels stay
    // free before the name.
    row->setContentsMargins(10 + kMark + 10, 6, 10, 6);
    row->setSpacing(10);
    auto* label = toneLabel(name, 12, TextTone::Primary);
    label->setObjectName(QStringLiteral("yard-status-tile-name"));
    row->addWidget(label, 1);
    row->addWidget(new YardStatusBadge(status, this));
    new RestyleHook(this, [this] { update(); });
}

void YardStatusTile::paintEvent(QPaintEvent*) {
    const AppPalette palette = paletteOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres the 1-pixel border on whole pixels. On a tile 200 wide the
    // frame runs from 0.5 to 199.5, so the stroke covers 0 to 1 and 199 to 200 and stays sharp.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (selected_) {
        QColor fill = palette.accentColor();
        fill.setAlphaF(0.15F);
        painter.setPen(QPen(palette.accentColor(), 1));
        painter.setBrush(fill);
        painter.drawRoundedRect(frame, 6, 6);
    }
    // A selected tile leaves the border pen set, which would draw an outline round the mark.
    painter.setPen(Qt::NoPen);
    painter.setBrush(statusToneColour(statusLook(status_).accent, palette));
    // Centres the mark vertically: at a height of 36 its top is 18 - 4 = 14 and it ends at 22.
    painter.drawEllipse(QRect(10, height() / 2 - kMark / 2, kMark, kMark));
}

QWidget* yardStatusPreview(QWidget* parent) {
    auto* block = new QFrame(parent);
    block->setObjectName(QStringLiteral("yard-status-preview"));
    // The border colour is written into the style sheet as text, so a theme change has to build
    // the sheet again. The selector names the block, which keeps the border off the labels and
    // tiles inside it.
    new RestyleHook(block, [block] {
        block->setStyleSheet(QStringLiteral("#yard-status-preview { border: 1px solid %1; border-radius: 8px; }")
                                 .arg(paletteOf(block).borderColor().name()));
    });
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(12, 10, 12, 12);
    column->setSpacing(6);
    column->addWidget(toneLabel(QStringLiteral("Preview"), 13, TextTone::Primary, 600));
    column->addWidget(toneLabel(QStringLiteral("List items:"), 12, TextTone::Secondary));
    // The tiles are created without a parent; the column layout belongs to the block, so adding
    // them makes the block their parent.
    column->addWidget(new YardStatusTile(QStringLiteral("Show.S01E01.mkv"), YardStatus::Ready, false));
    column->addWidget(new YardStatusTile(QStringLiteral("Movie.2024.mkv"), YardStatus::Review, true));
    column->addWidget(new YardStatusTile(QStringLiteral("Another.S02E05.mkv"), YardStatus::Error, false));
    column->addWidget(toneLabel(QStringLiteral("Status badges:"), 12, TextTone::Secondary));
    auto* badges = new QHBoxLayout;
    badges->setSpacing(8);
    for (YardStatus status : {YardStatus::Ready, YardStatus::Review, YardStatus::Error})
        badges->addWidget(new YardStatusBadge(status, block));
    badges->addStretch(1);
    column->addLayout(badges);
    return block;
}

}  // namespace vlx
