#include "app/ui_kit/ui_scope.h"

#include "app/ui_kit/page_scaffolding.h"
#include "app/ui_kit/theme_state.h"
#include "app/ui_kit/ui_scale_state.h"

#include <QApplication>
#include <QEvent>
#include <QPalette>
#include <QWidget>

#include <algorithm>

namespace vlx {
namespace {

constexpr const char* kThemeProperty = "vlxThemeScope";
constexpr const char* kScaleProperty = "vlxScaleScope";

// The scope is a dynamic property: looking among a widget's dynamic
// properties first spares a search of its class's properties by name at
// every ancestor, which every restyle of every widget would pay.
template <typename T>
T* nearestScope(const QWidget* widget, const char* property) {
    for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        const QList<QByteArray> names = w->dynamicPropertyNames();
        if (std::find(names.cbegin(), names.cend(), property) == names.cend()) continue;
        return qobject_cast<T*>(w->property(property).value<QObject*>());
    }
    return nullptr;
}

}  // namespace

void installUiScope(QWidget* root, ThemeState* theme, UiScaleState* scale) {
    raiseImageCacheLimit();
    root->setProperty(kThemeProperty, QVariant::fromValue(static_cast<QObject*>(theme)));
    root->setProperty(kScaleProperty, QVariant::fromValue(static_cast<QObject*>(scale)));
}

ThemeState* themeStateOf(const QWidget* widget) {
    return nearestScope<ThemeState>(widget, kThemeProperty);
}

UiScaleState* uiScaleStateOf(const QWidget* widget) {
    return nearestScope<UiScaleState>(widget, kScaleProperty);
}

AppPalette paletteOf(const QWidget* widget) {
    if (const ThemeState* theme = themeStateOf(widget)) return theme->currentPalette();
    const QPalette qt = QApplication::palette();
    const Brightness brightness = qt.color(QPalette::Window).lightnessF() < 0.5 ? Brightness::Dark : Brightness::Light;
    return AppPalette(brightness, accentSwatchFrom(qt.color(QPalette::Highlight)));
}

double scaleFactorOf(const QWidget* widget) {
    const UiScaleState* scale = uiScaleStateOf(widget);
    return scale != nullptr ? scale->factor() : 1.0;
}

ResponsiveScale responsiveScaleOf(const QWidget* widget) {
    const QWidget* window = widget->window();
    return ResponsiveScale{QSizeF(window->size()), scaleFactorOf(widget)};
}

RestyleHook::RestyleHook(QWidget* owner, std::function<void()> restyle)
    : QObject(owner), owner_(owner), restyle_(std::move(restyle)) {
    owner_->installEventFilter(this);
    rebind();
}

void RestyleHook::restyleInPlace(QWidget* root) {
    for (RestyleHook* hook : root->findChildren<RestyleHook*>()) hook->rebind();
}

bool RestyleHook::eventFilter(QObject* watched, QEvent* event) {
    if (watched == owner_ && (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)) {
        rebind();
    } else if (watched == window_ && event->type() == QEvent::Resize) {
        restyleIfLookChanged();
    }
    return false;
}

RestyleHook::LookInputs RestyleHook::currentLookInputs() const {
    const UiScaleState* scale = uiScaleStateOf(owner_);
    return {themeStateOf(owner_), scale, scale != nullptr ? scale->factor() : 1.0,
            window_ ? window_->size() : QSize()};
}

void RestyleHook::restyleNow() {
    lastRestyled_ = currentLookInputs();
    restyle_();
}

// Showing a page again, or moving a widget within the same scope, changes
// nothing the look is made of; restyling then only lays out its labels again.
void RestyleHook::restyleIfLookChanged() {
    if (lastRestyled_ && *lastRestyled_ == currentLookInputs()) return;
    restyleNow();
}

void RestyleHook::rebind() {
    disconnect(themeConnection_);
    disconnect(scaleConnection_);
    if (ThemeState* theme = themeStateOf(owner_)) {
        themeConnection_ = connect(theme, &ThemeState::changed, this, [this] { restyleNow(); });
    }
    if (UiScaleState* scale = uiScaleStateOf(owner_)) {
        scaleConnection_ = connect(scale, &UiScaleState::changed, this, [this] { restyleNow(); });
    }
    QWidget* window = owner_->window();
    if (window != window_) {
        // While the owner was its own window the filter on it is the owner's
        // own, which must stay.
        if (window_ && window_ != owner_) window_->removeEventFilter(this);
        window_ = window;
        if (window_ != owner_) window_->installEventFilter(this);
    }
    restyleIfLookChanged();
}

}  // namespace vlx
