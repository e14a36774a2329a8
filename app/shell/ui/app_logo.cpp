/*
 * Draws the logo as a rounded pixmap, with an optional name label beside it. The constructor only
 * lays out the labels; restyle(), reached through the RestyleHook, fills in the picture, font and
 * colour.
 */
#include "app/shell/ui/app_logo.h"

#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/ui_scope.h"

#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace vlx {

AppLogo::AppLogo(int size, bool withName, QWidget* parent) : QWidget(parent), size_(size), image_(new QLabel) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(size / 4 + 4);
    image_->setFixedSize(size, size);
    row->addWidget(image_);
    if (withName) {
        name_ = plainLabel(QStringLiteral("Velmora"));
        row->addWidget(name_, 0, Qt::AlignVCenter);
    }
    row->addStretch(1);
    new RestyleHook(this, [this] { restyle(); });
}

void AppLogo::restyle() {
    const qreal ratio = devicePixelRatioF();
    // Painting is done in device pixels: size 28 at ratio 1.5 gives a 42 pixel square. The ratio
    // is set on the pixmap only afterwards, so it still shows at 28.
    const int pixels = qRound(size_ * ratio);
    QPixmap rounded(pixels, pixels);
    rounded.fill(Qt::transparent);
    {
        QPainter painter(&rounded);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(0, 0, pixels, pixels), pixels * 0.22, pixels * 0.22);
        painter.setClipPath(clip);
        QImageReader reader(QStringLiteral(":/assets/logo.svg"));
        // Setting the size before read() has the SVG rendered at the target resolution.
        reader.setScaledSize(QSize(pixels, pixels));
        painter.drawImage(0, 0, reader.read());
    }
    rounded.setDevicePixelRatio(ratio);
    image_->setPixmap(rounded);
    if (name_) {
        // Size 40 gives 18, while size 28 would give 12.6 and is raised to 14.
        name_->setFont(fontOfSize(std::max(14.0, size_ * 0.45), QFont::Bold));
        setTextColour(name_, paletteOf(this).textPrimaryColor());
    }
}

}  // namespace vlx
