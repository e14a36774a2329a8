#pragma once

#include "app/identify/metadata/look_up_status.h"
#include "app/ui_kit/painted_panel.h"

class QLabel;

namespace vlx {

class ProxyHealthState;
class SettingsStore;

// The one line on the screens that run look-ups that says when they cannot
// run (and why) or keep failing; takes no space while they work. Read again
// when its parent is shown, whenever another window takes or gives back the
// keyboard (a settings window closing) and at every change of the service's
// health or of what the service status says about metadata look-ups (which
// leads while they are degraded), since the settings announce no changes.
class LookUpStatusBanner : public PaintedPanel {
    Q_OBJECT
public:
    // `health` may be null (a build without the hosted client): then only
    // look-ups that cannot run are told.
    LookUpStatusBanner(const SettingsStore& settings, ProxyHealthState* health, QWidget* parent = nullptr);

    const LookUpStatus& status() const { return status_; }
    QLabel* textLabel() const { return text_; }

    // Reads the settings and the health again and shows what they say.
    void refresh();

Q_SIGNALS:
    // What the banner says changed; pages that would say the same drop it.
    void statusChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void restyle();

    const SettingsStore& settings_;
    ProxyHealthState* health_;
    LookUpStatus status_;
    QLabel* icon_;
    QLabel* text_;
};

}  // namespace vlx
