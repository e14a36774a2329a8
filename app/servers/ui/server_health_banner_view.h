#pragma once

#include "app/servers/server_integrations_state.h"
#include "app/servers/ui/server_integrations_page.h"
#include "app/ui_kit/painted_panel.h"

#include <functional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace vlx::servers {

// "Can't reach your media server": one line per saved server the last
// health check could not reach, with "Check setup" (the settings' edit of
// that server) and "Recheck". Takes no space while every server answers;
// cannot be dismissed.
class ServerHealthBannerView : public PaintedPanel {
    Q_OBJECT
public:
    // `recheck` starts the shared health refresh; it must not block.
    ServerHealthBannerView(ServerIntegrationsServices services, ServerIntegrationsQuestions questions,
                           std::function<void()> recheck, QWidget* parent = nullptr);

    QPushButton* recheckButton() const { return recheck_; }

private:
    void redraw();
    void restyle();

    ServerIntegrationsQuestions questions_;
    ServerIntegrationsState* state_;
    QLabel* title_;
    QLabel* body_;
    QVBoxLayout* lines_;
    QPushButton* recheck_;
};

}  // namespace vlx::servers
