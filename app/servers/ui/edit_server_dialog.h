#pragma once

#include "app/servers/edit_server_draft.h"

#include <QDialog>

#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace vlx {
class AppComboBox;
}

namespace vlx::servers {

// The test the dialog runs: the typed settings, answered later with nothing
// when they pass, else why not.
using EditServerTest =
    std::function<void(const ServerConnectionDraft& draft, std::function<void(const std::optional<ServerFailure>&)>)>;

// "Edit <name>": the settings of one saved server. "Save changes" is allowed
// only after a passing test of exactly the settings that reach the server;
// the dialog saves nothing itself, its result is read with `result()`.
class EditServerDialog : public QDialog {
    Q_OBJECT
public:
    EditServerDialog(const ServerConnectionRow& row, const std::optional<ServerFailure>& problem, EditServerTest test,
                     QWidget* parent = nullptr);

    const EditServerDraft& draft() const { return draft_; }
    std::optional<EditServerResult> result() const { return draft_.result(); }

    AppComboBox* typeChoice() const { return type_; }
    QLineEdit* nameField() const { return name_; }
    QLineEdit* urlField() const { return url_; }
    QLineEdit* tokenField() const { return token_; }
    QLineEdit* prefixField() const { return prefix_; }
    QCheckBox* selfSignedSwitch() const { return selfSigned_; }
    QPushButton* testButton() const { return test_; }
    QPushButton* saveButton() const { return save_; }
    QLabel* saveReason() const { return reason_; }
    QWidget* resultNotice() const { return resultNotice_; }

private:
    void runTest();
    void refresh();

    EditServerDraft draft_;
    EditServerTest testCall_;
    AppComboBox* type_;
    QLineEdit* name_;
    QLineEdit* url_;
    QLineEdit* token_;
    QLabel* tokenNote_;
    QLineEdit* prefix_;
    QCheckBox* local_;
    QCheckBox* metadata_;
    QCheckBox* selfSigned_;
    QLabel* selfSignedWarning_;
    QPushButton* test_;
    QVBoxLayout* resultSlot_;
    QWidget* resultNotice_ = nullptr;
    QPushButton* save_;
    QLabel* reason_;
};

// "Create a <label> API key": the five steps of making a key on a Jellyfin
// or Emby server.
class ApiKeyStepsDialog : public QDialog {
    Q_OBJECT
public:
    explicit ApiKeyStepsDialog(const QString& label, QWidget* parent = nullptr);
};

// The token help of a type: the steps dialog, the web page, or nothing.
void openTokenHelp(QWidget* over, const QString& serverType);

}  // namespace vlx::servers
