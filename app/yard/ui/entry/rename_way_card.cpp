/*
 * Draws a panel that explains one way of renaming and ends in a button that starts it. The
 * constructor lays out the texts once, while fill, border and icon come from restyle().
 */
#include "app/yard/ui/entry/rename_way_card.h"

#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/ui_scope.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace vlx {

namespace {

// An empty list still gets its heading.
void addList(QVBoxLayout* column, const QString& heading, const QStringList& entries, QWidget* parent) {
    column->addWidget(toneLabel(heading, 11, TextTone::Muted, 700, parent));
    for (const QString& entry : entries)
        column->addWidget(toneLabel(QStringLiteral("•  ") + entry, 13, TextTone::Secondary, 400, parent));
}

}  // namespace

RenameWayCard::RenameWayCard(const RenameWay& way, const QString& buttonObjectName, std::function<void()> onPressed,
                             QWidget* parent)
    : PaintedPanel(parent), iconName_(way.iconName), icon_(new QLabel(this)) {
    setRadius(12);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(8);
    column->addWidget(icon_);
    column->addWidget(toneLabel(way.title, 18, TextTone::Primary, 600, this));
    column->addWidget(toneLabel(way.line, 13, TextTone::Secondary, 400, this));
    column->addSpacing(6);
    addList(column, QStringLiteral("USE THIS WHEN"), way.useWhen, this);
    column->addSpacing(6);
    addList(column, QStringLiteral("WHAT IT DOES"), way.whatItDoes, this);
    // Takes up spare height, so the button row stays at the bottom however short the lists are.
    column->addStretch(1);

    auto* buttonRow = new QHBoxLayout;
    auto* button = new PrimaryButton(way.buttonText, this);
    button->setObjectName(buttonObjectName);
    connect(button, &QPushButton::clicked, this, [onPressed = std::move(onPressed)] { onPressed(); });
    buttonRow->addWidget(button);
    buttonRow->addWidget(toneLabel(way.caption, 12, TextTone::Muted, 400, this), 1);
    column->addLayout(buttonRow);
    // Nothing else calls restyle(), so without this hook the icon label would stay empty.
    new RestyleHook(this, [this] { restyle(); });
}

void RenameWayCard::restyle() {
    const AppPalette palette = paletteOf(this);
    setFill(palette.surfaceColor());
    setBorder(palette.borderColor(), 1);
    // The label holds a finished bitmap, so a new scale, accent colour or pixel ratio needs a new
    // one.
    const int size = px(responsiveScaleOf(this).scaleByBlend(28));
    icon_->setPixmap(tintedPixmap(appIcon(iconName_), palette.accentColor(), size, devicePixelRatioF()));
}

}  // namespace vlx
