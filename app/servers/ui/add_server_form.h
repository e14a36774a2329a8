#pragma once

#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vlx {
class AppComboBox;
}

namespace vlx::servers {

class ServerIntegrationsState;

// The "Add a server" section of the Server Integrations page. Every control
// writes its own value into the page's form; "Add server" ("Saving…" while
// it runs) starts the save.
class AddServerForm : public QWidget {
    Q_OBJECT
public:
    AddServerForm(ServerIntegrationsState& state, std::function<void(const QString& type)> openTokenHelp,
                  QWidget* parent = nullptr);

    AppComboBox* typeChoice() const { return type_; }
    QLineEdit* nameField() const { return name_; }
    QLineEdit* urlField() const { return url_; }
    QLineEdit* tokenField() const { return token_; }
    QLineEdit* prefixField() const { return prefix_; }
    QCheckBox* localSwitch() const { return local_; }
    QCheckBox* metadataSwitch() const { return metadata_; }
    QCheckBox* selfSignedSwitch() const { return selfSigned_; }
    QLabel* selfSignedWarning() const { return selfSignedWarning_; }
    QPushButton* addButton() const { return add_; }

private:
    void showTypeTexts();
    void showForm();

    ServerIntegrationsState& state_;
    AppComboBox* type_;
    QLineEdit* name_;
    QLineEdit* url_;
    QLabel* example_;
    QLineEdit* token_;
    QPushButton* tokenHelp_;
    QCheckBox* local_;
    QCheckBox* metadata_;
    QLineEdit* prefix_;
    QCheckBox* selfSigned_;
    QLabel* selfSignedWarning_;
    QPushButton* add_;
};

}  // namespace vlx::servers
