#pragma once

#include "app/servers/notify_servers_step.h"
#include "app/servers/server_integrations_state.h"

#include <QDialog>

#include <map>
#include <optional>

class QCheckBox;
class QLabel;
class QRadioButton;
class QVBoxLayout;

namespace vlx::servers {

// "Notify media servers — settings": which saved servers the pipeline step
// "notify_servers" asks to rescan. The list of servers is live; "Save" closes
// with the step's new settings (`result`).
class NotifyServersStepEditor : public QDialog {
    Q_OBJECT
public:
    NotifyServersStepEditor(const QVariantMap& settings, ServerIntegrationsServices services,
                            QWidget* parent = nullptr);

    const NotifyServersSelection& selection() const { return selection_; }
    // The settings to store, once "Save" closed the dialog.
    std::optional<QVariantMap> result() const { return result_; }

    QRadioButton* everyServerChoice() const { return every_; }
    QRadioButton* selectedServersChoice() const { return selected_; }
    // The check box of each listed server, by its id.
    const std::map<qint64, QCheckBox*>& serverChecks() const { return checks_; }
    QLabel* emptyNote() const { return emptyNote_; }

private:
    void showServers();
    void showChoice();

    NotifyServersSelection selection_;
    std::optional<QVariantMap> result_;
    ServerIntegrationsState* state_;
    QVBoxLayout* body_;
    QWidget* shown_ = nullptr;
    QRadioButton* every_ = nullptr;
    QRadioButton* selected_ = nullptr;
    QLabel* emptyNote_ = nullptr;
    std::map<qint64, QCheckBox*> checks_;
    std::map<qint64, QLabel*> names_;
};

}  // namespace vlx::servers
