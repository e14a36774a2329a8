/*
 * Sets up a push button whose behaviour is fixed at construction by the number of targets and by
 * whether a push is running.
 */
#include "app/servers/ui/playlist_push_control.h"

#include "app/servers/playlist_push_texts.h"
#include "app/ui_kit/basic_controls.h"

#include <QMenu>

namespace vlx::servers {

PlaylistPushControl::PlaylistPushControl(std::vector<ServerConnectionRow> targets, bool pushing, Push push,
                                         QWidget* parent)
    : QPushButton(QStringLiteral("Push to server"), parent), targets_(std::move(targets)), push_(std::move(push)) {
    setIcon(appIcon(pushing ? QStringLiteral("sync") : QStringLiteral("download")));
    if (targets_.empty()) {
        setToolTip(kNoPushTargetTooltip);
        setEnabled(false);
        return;
    }
    setEnabled(!pushing);
    if (targets_.size() == 1) {
        // The label is worked out against the full target list. The handler can read `targets_`
        // later because nothing changes it after construction.
        const QString label = pushTargetLabel(targets_.front(), targets_);
        setToolTip(QStringLiteral("Push to ") + label);
        connect(this, &QPushButton::clicked, this, [this, label] { push_(targets_.front(), label); });
        return;
    }
    setToolTip(QStringLiteral("Push to server"));
    menu_ = new QMenu(this);
    for (const ServerConnectionRow& target : targets_) {
        const QString label = pushTargetLabel(target, targets_);
        // A single "&" in a menu text marks a shortcut letter, so the entry's text is converted,
        // while `push_` gets the plain label.
        QAction* entry = menu_->addAction(literalAmpersands(QStringLiteral("Push to ") + label));
        connect(entry, &QAction::triggered, this, [this, target, label] { push_(target, label); });
    }
    setMenu(menu_);
}

}  // namespace vlx::servers
