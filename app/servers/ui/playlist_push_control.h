#pragma once

#include "app/db/tables/server_connections.h"

#include <QPushButton>

#include <functional>
#include <vector>

class QMenu;

namespace vlx::servers {

// "Push to server" of a playlist's page: disabled without a target and while
// a push runs; one target is pushed to at once, several are offered in a
// menu of "Push to <label>" entries in target order.
class PlaylistPushControl : public QPushButton {
    Q_OBJECT
public:
    using Push = std::function<void(const ServerConnectionRow& target, const QString& label)>;

    PlaylistPushControl(std::vector<ServerConnectionRow> targets, bool pushing, Push push, QWidget* parent = nullptr);

    // The targets' menu; nothing unless there are several.
    QMenu* targetMenu() const { return menu_; }

private:
    std::vector<ServerConnectionRow> targets_;
    Push push_;
    QMenu* menu_ = nullptr;
};

}  // namespace vlx::servers
