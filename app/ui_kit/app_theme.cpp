#include "app/ui_kit/app_theme.h"

#include "app/ui_kit/color_math.h"
#include "app/ui_kit/theme_state.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

namespace vlx {

QPalette qtPaletteFor(const AppPalette& palette, const AccentSwatch& themeAccent) {
    QPalette qt;
    const QColor highlight = themeAccent.color();
    qt.setColor(QPalette::Window, palette.backgroundColor());
    qt.setColor(QPalette::WindowText, palette.textPrimaryColor());
    qt.setColor(QPalette::Base, palette.surfaceColor());
    qt.setColor(QPalette::AlternateBase, palette.subtleSurfaceColor());
    qt.setColor(QPalette::ToolTipBase, palette.panelSurfaceColor());
    qt.setColor(QPalette::ToolTipText, palette.textPrimaryColor());
    qt.setColor(QPalette::PlaceholderText, palette.textMutedColor());
    qt.setColor(QPalette::Text, palette.textPrimaryColor());
    qt.setColor(QPalette::Button, palette.surfaceVariantColor());
    qt.setColor(QPalette::ButtonText, palette.textPrimaryColor());
    qt.setColor(QPalette::BrightText, palette.errorTextColor());
    qt.setColor(QPalette::Light, palette.hoverSurfaceColor());
    qt.setColor(QPalette::Midlight, palette.subtleSurfaceColor());
    qt.setColor(QPalette::Mid, palette.borderColor());
    qt.setColor(QPalette::Dark, palette.strongBorderColor());
    qt.setColor(QPalette::Shadow, palette.shadowColor());
    qt.setColor(QPalette::Highlight, highlight);
    qt.setColor(QPalette::HighlightedText, textColorOn(highlight));
    qt.setColor(QPalette::Link, palette.accentColor());
    qt.setColor(QPalette::LinkVisited, palette.accentColor());
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        qt.setColor(QPalette::Disabled, role, palette.textMutedColor());
    }
    return qt;
}

AppThemeApplier::AppThemeApplier(ThemeState& theme, QObject* parent) : QObject(parent), theme_(theme) {
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) QApplication::setStyle(fusion);
    connect(&theme_, &ThemeState::changed, this, &AppThemeApplier::apply);
    apply();
}

void AppThemeApplier::apply() {
    QApplication::setPalette(qtPaletteFor(theme_.currentPalette(), theme_.themeAccent()));
}

}  // namespace vlx
