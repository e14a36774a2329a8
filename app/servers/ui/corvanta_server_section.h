#pragma once

#include "app/servers/server_integrations_state.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace vlx {
class AppComboBox;
class ElidedLabel;
}  // namespace vlx

namespace vlx::servers {

// One saved server under "Saved connections": its type's icon, its name,
// "<TYPE> — <address>" and "Remove connection" (disabled with the reason
// when `remove` is empty).
class SavedConnectionRow : public QWidget {
    Q_OBJECT
public:
    SavedConnectionRow(const ServerConnectionRow& row, std::function<void()> remove, QWidget* parent = nullptr);

    QLabel* nameLabel() const { return name_; }
    ElidedLabel* detailLabel() const { return detail_; }
    QLabel* typeIcon() const { return icon_; }
    QToolButton* removeButton() const { return remove_; }

private:
    QLabel* icon_;
    QLabel* name_;
    ElidedLabel* detail_;
    QToolButton* remove_;
};

// "Remove server?" of the Corvanta page: true only for "Remove".
bool confirmSavedConnectionRemoval(QWidget* over, const ServerConnectionRow& row);

// The card "How to find your Plex token".
QWidget* plexTokenHelpCard();

// What the section asks the user, handed in so that each can be replaced.
struct CorvantaServerQuestions {
    // The app-lock check before a removal; none: no removal is offered.
    std::function<bool(QWidget*, const QString& action, const QString& refusal)> confirmWithPin;
    std::function<bool(QWidget*, const ServerConnectionRow&)> confirmRemoval = &confirmSavedConnectionRemoval;
};

// The "Media server" section of the Corvanta settings page: a short form for
// a Plex or Jellyfin server ("Save server") and the saved servers with their
// removal.
class CorvantaServerSection : public QWidget {
    Q_OBJECT
public:
    CorvantaServerSection(ServerIntegrationsServices services, CorvantaServerQuestions questions,
                          QWidget* parent = nullptr);

    ServerIntegrationsState& state() const { return *state_; }
    AppComboBox* typeChoice() const { return type_; }
    QLineEdit* nameField() const { return name_; }
    QLineEdit* urlField() const { return url_; }
    QLineEdit* tokenField() const { return token_; }
    QLabel* tokenCaption() const { return tokenCaption_; }
    QCheckBox* sameMachineSwitch() const { return sameMachine_; }
    QPushButton* saveButton() const { return save_; }
    QWidget* plexHelp() const { return plexHelp_; }
    QLabel* savedCaption() const { return savedCaption_; }
    QList<SavedConnectionRow*> savedRows() const { return rows_; }

private:
    void showType();
    void showRows();
    void remove(const ServerConnectionRow& row);

    CorvantaServerQuestions questions_;
    ServerIntegrationsState* state_;
    CorvantaServerFormValues form_;
    AppComboBox* type_;
    QLineEdit* name_;
    QLineEdit* url_;
    QLabel* tokenCaption_;
    QLineEdit* token_;
    QCheckBox* sameMachine_;
    QPushButton* save_;
    QWidget* plexHelp_;
    QVBoxLayout* rowsColumn_;
    QLabel* savedCaption_ = nullptr;
    QList<SavedConnectionRow*> rows_;
};

}  // namespace vlx::servers
