/*
 * Builds the small widgets that show a model's licence, actions and notes. Whatever is painted in
 * a palette colour is produced inside a RestyleHook callback, which reads the palette and the
 * device pixel ratio afresh when it runs, so the drawing functions take both as arguments and keep
 * nothing. The public functions set no parent on the widget they return; the caller places it.
 */
#include "app/subtitles/ui/speech/model_view_parts.h"

#include "app/subtitles/speech/speech_models_overview.h"
#include "app/ui_kit/app_palette.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/link_button.h"
#include "app/ui_kit/ui_scope.h"

#include <QColor>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QUrl>

namespace vlx {
namespace {

constexpr int kButtonIconSize = 16;

// The square runs from 6 to 18 although the pixmap is asked for at 16, so these coordinates are
// units of the glyph's grid and not pixels.
QPixmap stopMark(const QColor& colour, qreal ratio) {
    return gridGlyphPixmap(kButtonIconSize, ratio, [&colour](QPainter& painter) {
        // Without this the outline would be stroked too and the square would come out larger than
        // 12 by 12.
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawRoundedRect(QRectF(6, 6, 12, 12), 2, 2);
    });
}

// A box open at its top right corner with an arrow leaving through it.
QPixmap openInNewMark(const QColor& colour, qreal ratio) {
    return gridGlyphPixmap(12, ratio, [&colour](QPainter& painter) {
        painter.setPen(QPen(colour, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        // The line starts at (11, 5) and ends at (19, 13) without closing, which leaves the corner
        // free for the arrow.
        painter.drawPolyline(
            QPolygonF({QPointF(11, 5), QPointF(5, 5), QPointF(5, 19), QPointF(19, 19), QPointF(19, 13)}));
        painter.drawLine(QPointF(11, 13), QPointF(20, 4));
        painter.drawPolyline(QPolygonF({QPointF(14, 4), QPointF(20, 4), QPointF(20, 10)}));
    });
}

// Sets the button's icon at every restyle, so it follows the theme.
void followIcon(QPushButton* button, std::function<QPixmap(const AppPalette&, qreal ratio)> draw) {
    // The draw function is moved into the hook because it is called again long after followIcon
    // has returned.
    new RestyleHook(button, [button, draw = std::move(draw)] {
        button->setIcon(QIcon(draw(paletteOf(button), button->devicePixelRatioF())));
    });
}

}  // namespace

// Returns the bare link when there is no address, else a holder with the link and its mark, so
// callers can't count on getting a LinkButton.
QWidget* modelLicenceLink(const ModelProfile& profile, LicenceWording wording) {
    // In the accent colour when it leads somewhere, muted (and inert) when not.
    auto* link = new LinkButton(QStringLiteral("Licence: ") + licenceName(profile.license, wording), nullptr, 11);
    link->setObjectName(QStringLiteral("model-licence-") + profile.profileId);
    // An address of blanks only counts as none. The handler below captures this copy, so the
    // profile need not outlive the widget.
    const QString address = profile.licenseUrl.trimmed();
    link->setEnabled(!address.isEmpty());
    // Connected in both cases: a disabled button emits no clicked, so an empty address never
    // reaches openUrl.
    QObject::connect(link, &QPushButton::clicked, link, [address] { QDesktopServices::openUrl(QUrl(address)); });
    if (address.isEmpty()) return link;
    // A link that leads somewhere carries the open-in-new-window mark after its words.
    auto* holder = new QWidget;
    auto* line = new QHBoxLayout(holder);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(0);
    link->setParent(holder);
    line->addWidget(link);
    auto* mark = new QLabel(holder);
    mark->setObjectName(QStringLiteral("model-licence-mark-") + profile.profileId);
    new RestyleHook(mark, [mark] {
        mark->setPixmap(openInNewMark(paletteOf(mark).accentColor(), mark->devicePixelRatioF()));
    });
    line->addWidget(mark);
    return holder;
}

QPushButton* modelCancelButton() {
    QPushButton* button = secondaryButton(QStringLiteral("Cancel"));
    followIcon(button, [](const AppPalette& palette, qreal ratio) {
        return stopMark(palette.textSecondaryColor(), ratio);
    });
    return button;
}

QPushButton* modelDownloadButton(const QString& label) {
    QPushButton* button = secondaryButton(label);
    followIcon(button, [](const AppPalette& palette, qreal ratio) {
        return tintedPixmap(appIcon(QStringLiteral("download")), palette.textSecondaryColor(), kButtonIconSize, ratio);
    });
    return button;
}

QPushButton* modelRemoveButton() {
    QPushButton* button = secondaryButton(QStringLiteral("Remove"));
    // The words and the icon take the same palette colour, so change both together.
    setTextTone(button, &AppPalette::dangerTextColor);
    followIcon(button, [](const AppPalette& palette, qreal ratio) {
        return tintedPixmap(appIcon(QStringLiteral("trash")), palette.dangerTextColor(), kButtonIconSize, ratio);
    });
    return button;
}

QLabel* recommendedBadge(const QString& text) {
    QLabel* badge = toneLabel(text, 10, TextTone::Accent, 600);
    badge->setContentsMargins(6, 1, 6, 1);
    setChipColours(
        badge, &AppPalette::accentColor,
        [](const AppPalette& palette) {
            // A copy of the accent colour, so the alpha set on it leaves the palette's own colour
            // opaque.
            QColor tint = palette.accentColor();
            tint.setAlphaF(0.18);
            return tint;
        },
        6);
    return badge;
}

// The Primary tone is only a starting value; setTextTone puts the caller's palette colour in its
// place.
QLabel* colouredLabel(const QString& text, double size, PaletteColour colour, int weight) {
    QLabel* label = toneLabel(text, size, TextTone::Primary, weight);
    setTextTone(label, std::move(colour));
    return label;
}

}  // namespace vlx
