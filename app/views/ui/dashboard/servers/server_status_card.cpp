/*
 * Builds the card for one media server from texts prepared elsewhere, so nothing here queries a
 * server. The constructor lays the rows out once, top to bottom, leaving out the failure, tags and
 * last play when they are absent. Colours go through one tone lookup that reads the widget's
 * current palette, and restyle hooks repeat that lookup, so a theme change recolours the card
 * without rebuilding it.
 */
#include "app/views/ui/dashboard/servers/server_status_card.h"

#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/elided_label.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/ui_scope.h"
#include "app/ui_kit/wrapping_row_layout.h"
#include "app/views/ui/dashboard/blocks/block_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace vlx {
namespace {

// Base width before scaling: the restyle hook passes it through the responsive scale and px, so
// the width on screen can differ from 320.
constexpr double kCardWidth = 320;

QLabel* tonedText(const QString& text, double size, ServerTone tone, int weight = 400) {
    auto* label = new QLabel(text);
    // Plain text keeps QLabel from detecting markup, so a message containing <b> shows those
    // characters literally.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    styleDashboardLabel(label, size, weight,
                        [label, tone](const AppPalette&) { return serverToneColour(tone, label); });
    return label;
}

}  // namespace

QColor serverToneColour(ServerTone tone, const QWidget* widget) {
    const AppPalette palette = paletteOf(widget);
    switch (tone) {
        case ServerTone::muted:
            return palette.textMutedColor();
        case ServerTone::secondary:
            return palette.textSecondaryColor();
        case ServerTone::success:
            return dashboardSuccessGreen(palette);
        case ServerTone::warning:
            return dashboardWarningAmber(palette);
        case ServerTone::error:
            // Error has its own pair of reds: a light one on dark themes, a dark one on light
            // themes.
            return palette.isDark() ? QColor(252, 165, 165) : QColor(153, 27, 27);
    }
    // Reached only if the tone holds a value outside the cases above.
    return palette.textMutedColor();
}

QLabel* serverBadgeLabel(const ServerBadge& badge) {
    auto* label = new QLabel(badge.text);
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(QStringLiteral("serverBadge"));
    // The tone is copied because the hook can run again after the referenced badge is gone.
    new RestyleHook(label, [label, tone = badge.tone] {
        const QColor colour = serverToneColour(tone, label);
        // Only the copy becomes translucent; the text keeps the full colour.
        QColor tint = colour;
        tint.setAlphaF(0.12);
        label->setFont(fontOfSize(responsiveScaleOf(label).scaleByBlend(11), QFont::Bold));
        label->setStyleSheet(QStringLiteral("QLabel#serverBadge { color: %1; background: %2; border-radius: %3px; "
                                            "padding: 1px 6px; }")
                                 .arg(cssColor(colour), cssColor(tint))
                                 .arg(px(4)));
    });
    return label;
}

// The parameter is moved from here, so the body must read texts_.
ServerStatusCard::ServerStatusCard(ServerCardTexts texts, QWidget* parent) : QFrame(parent), texts_(std::move(texts)) {
    setObjectName(QStringLiteral("serverStatusCard"));
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(px(6));

    auto* head = new QHBoxLayout;
    head->addWidget(toneIconLabel(appIcon(texts_.plexIcon ? QStringLiteral("media") : QStringLiteral("tv")), px(16),
                                  TextTone::Secondary));
    auto* name = new ElidedLabel(texts_.name, 1);
    styleDashboardLabel(name, 14, QFont::Bold, [](const AppPalette& palette) { return palette.textPrimaryColor(); });
    // The stretch gives the name all spare width, which pushes the badge to the right edge.
    head->addWidget(name, 1);
    head->addWidget(serverBadgeLabel(texts_.status));
    layout->addLayout(head);

    auto* address = new ElidedLabel(texts_.addressLine, 1);
    styleDashboardLabel(address, 12, QFont::Normal, [](const AppPalette& palette) { return palette.textMutedColor(); });
    layout->addWidget(address);
    if (texts_.failure) layout->addWidget(tonedText(*texts_.failure, 12, ServerTone::error));

    if (!texts_.tags.empty()) {
        auto* tags = new QWidget;
        auto* row = new WrappingRowLayout(tags);
        row->setItemSpacing(px(6));
        row->setLineSpacing(px(6));
        for (const ServerBadge& tag : texts_.tags) row->addWidget(serverBadgeLabel(tag));
        layout->addWidget(tags);
    }
    if (texts_.lastPlay) layout->addWidget(tonedText(*texts_.lastPlay, 12, ServerTone::secondary));

    new RestyleHook(this, [this] {
        setFixedWidth(px(responsiveScaleOf(this).scaleByWidth(kCardWidth)));
        const AppPalette palette = paletteOf(this);
        // QLabel derives from QFrame, so without the object name in the selector the labels inside
        // would get the border too.
        setStyleSheet(QStringLiteral("QFrame#serverStatusCard { background: %1; border: 1px solid %2; "
                                     "border-radius: %3px; }")
                          .arg(cssColor(palette.surfaceColor()), cssColor(palette.borderColor()))
                          .arg(px(8)));
    });
}

}  // namespace vlx
