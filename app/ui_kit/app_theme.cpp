/*
 * Dresses the application in a Fusion-based style and a Qt palette derived from the theme. The
 * style widens menu tool buttons for their arrow and paints their label beside it, and it hangs
 * one shared key filter on the buttons it polishes. `AppThemeApplier` installs the style once,
 * then sets a new palette at every theme change.
 */
#include "app/ui_kit/app_theme.h"

#include "app/ui_kit/color_math.h"
#include "app/ui_kit/theme_state.h"

#include <QApplication>
#include <QKeyEvent>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionToolButton>
#include <QToolButton>

namespace vlx {
namespace {

// Split buttons (MenuButtonPopup) are left out, as QToolButton already counts their arrow section
// in its size hint. The cast gives null for an option of another type, so callers may pass
// whatever option they were given.
bool opensMenuOnPress(const QStyleOption* option) {
    const auto* button = qstyleoption_cast<const QStyleOptionToolButton*>(option);
    return button != nullptr && button->features.testFlag(QStyleOptionToolButton::HasMenu) &&
           !button->features.testFlag(QStyleOptionToolButton::MenuButtonPopup);
}

// Space opens a menu button's menu; Return and Enter, the keys that press every other
// button of the program, open it too.
class MenuButtonKeys final : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
        if (auto* tool = qobject_cast<QToolButton*>(watched); tool != nullptr && tool->menu() != nullptr) {
            if (tool->isEnabled()) tool->showMenu();
            // The key ends here even when the button is disabled, so it does not travel on to a
            // parent widget.
            return true;
        }
        if (auto* push = qobject_cast<QPushButton*>(watched); push != nullptr && push->menu() != nullptr) {
            if (push->isEnabled()) push->showMenu();
            return true;
        }
        return false;
    }
};

// Sizing and painting must agree: `sizeFromContents` adds exactly the strip that
// `drawComplexControl` keeps free, both through `arrowRoom`. Whatever is not overridden goes to
// the base style.
class MenuArrowRoomStyle final : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void polish(QWidget* widget) override {
        QProxyStyle::polish(widget);
        if (qobject_cast<QToolButton*>(widget) != nullptr || qobject_cast<QPushButton*>(widget) != nullptr) {
            // A button polished again does not get the filter twice, as Qt moves a filter that is
            // already installed.
            widget->installEventFilter(&menuKeys_);
        }
    }

    void unpolish(QWidget* widget) override {
        // Needs no type test: Qt ignores the removal of a filter that was not installed.
        widget->removeEventFilter(&menuKeys_);
        QProxyStyle::unpolish(widget);
    }

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contents,
                           const QWidget* widget) const override {
        QSize size = QProxyStyle::sizeFromContents(type, option, contents, widget);
        if (type == CT_ToolButton && opensMenuOnPress(option)) size.rwidth() += arrowRoom(option, widget);
        return size;
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override {
        if (control != CC_ToolButton || !opensMenuOnPress(option)) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        // `opensMenuOnPress` has already checked the option's type, which is what allows the
        // static cast.
        const auto* button = static_cast<const QStyleOptionToolButton*>(option);
        // Fusion's frame, focus and arrow without the label, then the label in the box beside the arrow.
        QStyleOptionToolButton frame = *button;
        // Text and icon are both cleared, or the base style would paint the label a first time
        // across the whole button, under the one drawn below.
        frame.text.clear();
        frame.icon = QIcon();
        QProxyStyle::drawComplexControl(control, &frame, painter, widget);
        QStyleOptionToolButton label = *button;
        const int edge = pixelMetric(PM_DefaultFrameWidth, option, widget);
        // With a button 72 wide, a frame of 2 and an arrow of 12, the box runs from 2 to 58.
        const QRect box = button->rect.adjusted(edge, edge, -edge - arrowRoom(option, widget), -edge);
        // In a right-to-left layout this mirrors the box, so the free strip lies on the left.
        label.rect = visualRect(button->direction, button->rect, box);
        drawControl(CE_ToolButtonLabel, &label, painter, widget);
    }

private:
    int arrowRoom(const QStyleOption* option, const QWidget* widget) const {
        return pixelMetric(PM_MenuButtonIndicator, option, widget);
    }

    // One filter serves every button, since it holds no state and learns the button from
    // `watched`.
    MenuButtonKeys menuKeys_;
};

}  // namespace

QStyle* createAppStyle() {
    // The proxy owns the Fusion style it wraps; the new proxy belongs to whoever receives it.
    return new MenuArrowRoomStyle(QStyleFactory::create(QStringLiteral("Fusion")));
}

QPalette qtPaletteFor(const AppPalette& palette, const AccentSwatch& themeAccent) {
    QPalette qt;
    // The highlight is the theme accent itself, while links below use the palette's accent, which
    // a colour or accessibility palette may replace.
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
    // Must come after the calls above: `setColor` without a group writes all groups, the disabled
    // one included, and would undo this.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        qt.setColor(QPalette::Disabled, role, palette.textMutedColor());
    }
    return qt;
}

AppThemeApplier::AppThemeApplier(ThemeState& theme, QObject* parent) : QObject(parent), theme_(theme) {
    // The style goes first because Qt may reset the application palette when the style changes.
    // QApplication takes ownership of it.
    QApplication::setStyle(createAppStyle());
    connect(&theme_, &ThemeState::changed, this, &AppThemeApplier::apply);
    // The signal reports only later changes, so the current theme is applied by hand.
    apply();
}

void AppThemeApplier::apply() {
    QApplication::setPalette(qtPaletteFor(theme_.currentPalette(), theme_.themeAccent()));
}

}  // namespace vlx
