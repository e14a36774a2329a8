/*
 * Turns the dispatcher's list of actions for one file into a wrapping row of buttons and a "More"
 * menu. A click goes back to the dispatcher with the target and callbacks the bar holds at that
 * moment, which is why refreshFor can swap the callbacks without making any control again. Spacing
 * and the tinted delete icon are set from the restyle hook, so they follow the scale and palette.
 */
#include "app/browse/ui/file_action_bar.h"

#include "app/browse/ui/movies/film_actions.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/ui_scope.h"
#include "app/ui_kit/wrapping_row_layout.h"

#include <QMenu>
#include <QToolButton>

namespace vlx {

namespace {

QToolButton* actionButton(const QString& text, const QIcon& icon, QWidget* parent) {
    auto* button = new QToolButton(parent);
    // Qt reads a single ampersand in a button or menu text as a shortcut mark, so a literal one
    // has to be escaped.
    button->setText(literalAmpersands(text));
    button->setIcon(icon);
    button->setToolButtonStyle(icon.isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonTextBesideIcon);
    return button;
}

}  // namespace

FileActionBar::FileActionBar(const FileActionTarget& target, FileActionCallbacks callbacks,
                             FileActionDispatcher& dispatcher, QWidget* parent)
    : QWidget(parent), target_(target), callbacks_(std::move(callbacks)), dispatcher_(&dispatcher) {
    auto* row = new WrappingRowLayout(this);
    auto* moreMenu = new QMenu(this);
    for (const FileActionSpec& spec : dispatcher.actionsFor(target_, callbacks_)) {
        const QString shown = fileActionLabel(spec);
        if (!isPrimaryFileAction(spec.action)) {
            QAction* entry = moreMenu->addAction(fileActionIcon(spec.action), literalAmpersands(shown));
            entry->setEnabled(spec.enabled());
            // The action is copied because spec ends with the loop. The dispatcher is held by a
            // QPointer, so a click after it has gone does nothing.
            connect(entry, &QAction::triggered, this, [this, action = spec.action] {
                if (dispatcher_) dispatcher_->run(action, target_, callbacks_);
            });
            if (spec.action == FileAction::removeOrDelete) deleteEntry_ = entry;
            continue;
        }
        // An enabled "Subtitles" opens a menu and gets no click handler. A disabled one takes the
        // ordinary path, with the label that carries the reason.
        const bool subtitlesMenu = spec.action == FileAction::subtitles && spec.enabled();
        QToolButton* button = actionButton(subtitlesMenu ? spec.label : shown, fileActionIcon(spec.action), this);
        button->setToolTip(shown);
        button->setEnabled(spec.enabled());
        if (subtitlesMenu) {
            auto* menu = new QMenu(button);
            dispatcher.fillSubtitleMenu(menu, target_);
            button->setMenu(menu);
            button->setPopupMode(QToolButton::InstantPopup);
        } else {
            connect(button, &QToolButton::clicked, this, [this, action = spec.action] {
                if (dispatcher_) dispatcher_->run(action, target_, callbacks_);
            });
        }
        row->addWidget(button);
        // Only primary actions are recorded, so buttonFor gives null for those under "More".
        buttons_.emplace_back(spec.action, button);
    }
    more_ = actionButton(QStringLiteral("More"), {}, this);
    more_->setMenu(moreMenu);
    more_->setPopupMode(QToolButton::InstantPopup);
    row->addWidget(more_);
    // Made after the loop, so deleteEntry_ is already set when restyle first needs it.
    new RestyleHook(this, [this, row] {
        const ResponsiveScale scale = responsiveScaleOf(this);
        row->setItemSpacing(px(scale.scaleByBlend(8)));
        row->setLineSpacing(px(scale.scaleByBlend(6)));
        restyle();
    });
}

QAbstractButton* FileActionBar::buttonFor(FileAction action) const {
    for (const auto& [which, button] : buttons_) {
        if (which == action) return button;
    }
    return nullptr;
}

bool FileActionBar::refreshFor(const FileActionTarget& target, FileActionCallbacks callbacks) {
    if (!dispatcher_ || target != target_) return false;
    // The old and the new callbacks are both put to the dispatcher, and any difference in the
    // specs means the controls no longer fit. Nothing is stored before this check, so a false
    // result leaves the bar as it was.
    if (dispatcher_->actionsFor(target, callbacks) != dispatcher_->actionsFor(target_, callbacks_)) return false;
    callbacks_ = std::move(callbacks);
    return true;
}

QMenu* FileActionBar::moreMenu() const {
    return more_->menu();
}

// Gives null when there is no "Subtitles" button, and also when it is disabled, because no menu
// was set on it then.
QMenu* FileActionBar::subtitlesMenu() const {
    auto* button = qobject_cast<QToolButton*>(buttonFor(FileAction::subtitles));
    return button ? button->menu() : nullptr;
}

void FileActionBar::restyle() {
    // "Remove or delete…" stands out in the error tone while it can be chosen.
    if (deleteEntry_ == nullptr || !deleteEntry_->isEnabled()) return;
    // A pixmap has a fixed size and colour, so it is made again on each restyle.
    const int size = px(responsiveScaleOf(this).scaleByBlend(16));
    deleteEntry_->setIcon(
        tintedPixmap(fileActionIcon(FileAction::removeOrDelete), paletteOf(this).errorTextColor(), size));
}

}  // namespace vlx
