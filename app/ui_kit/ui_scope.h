#pragma once

#include "app/ui_kit/app_palette.h"
#include "app/ui_kit/responsive_scale.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QSize>

#include <functional>
#include <optional>

class QWidget;

namespace vlx {

class ThemeState;
class UiScaleState;

// Makes `root` the scope of the look for every widget below it (dialogs with
// a parent included): the palette comes from `theme`, the UI scale factor from
// `scale`. Either may be null. The root window installs one scope, before any
// screen shows a picture: installing it also enlarges the decoded-image cache
// (raiseImageCacheLimit).
void installUiScope(QWidget* root, ThemeState* theme, UiScaleState* scale);

ThemeState* themeStateOf(const QWidget* widget);
UiScaleState* uiScaleStateOf(const QWidget* widget);

// The current palette of the nearest scope. Without a scope: a palette with
// the brightness and highlight colour of the application's Qt palette.
AppPalette paletteOf(const QWidget* widget);
// The UI scale factor of the nearest scope; 1 without one.
double scaleFactorOf(const QWidget* widget);
// The responsive scale of the widget's window and scope.
ResponsiveScale responsiveScaleOf(const QWidget* widget);

// Calls `restyle` whenever what the owner's look depends on changes: the
// theme or UI scale of its scope, the size of its window, or the scope itself
// (the owner was shown or moved under another parent). Showing, re-parenting
// and resizing call it only when the scope, the scale factor or the window's
// size differ from the last restyle's. Kit widgets read palette and scale in
// `restyle` and hold no copies of their own.
class RestyleHook : public QObject {
    Q_OBJECT
public:
    RestyleHook(QWidget* owner, std::function<void()> restyle);

    // A tree built without a parent has its widgets restyled on their first
    // show, all in that one event; once the tree is in its place, this
    // restyles them now instead, so that show finds nothing changed.
    static void restyleInPlace(QWidget* root);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What a restyle reads: a theme change is restyled at once, so the theme
    // itself stands for its palette here.
    struct LookInputs {
        const ThemeState* theme = nullptr;
        const UiScaleState* scale = nullptr;
        double factor = 1.0;
        QSize windowSize;
        bool operator==(const LookInputs&) const = default;
    };

    void rebind();
    LookInputs currentLookInputs() const;
    void restyleNow();
    void restyleIfLookChanged();

    QWidget* owner_;
    std::function<void()> restyle_;
    std::optional<LookInputs> lastRestyled_;
    QPointer<QWidget> window_;
    QMetaObject::Connection themeConnection_;
    QMetaObject::Connection scaleConnection_;
};

}  // namespace vlx
