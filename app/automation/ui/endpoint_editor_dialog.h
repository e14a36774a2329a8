#pragma once

#include "app/automation/notifications/endpoint_form.h"

#include <QDialog>

#include <functional>
#include <map>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace vlx {

class AppComboBox;

// Adds or edits one notification endpoint. The fields shown follow the type
// chosen; what was typed for another type stays while the dialog is open but
// only the chosen type's fields are saved. "Add"/"Save" closes the dialog
// only when the form validates, else a warning says why and nothing is kept.
class EndpointEditorDialog : public QDialog {
    Q_OBJECT

public:
    // `edited` is none when adding. `now` gives a new endpoint's id
    // (milliseconds since 1970).
    explicit EndpointEditorDialog(const std::optional<EndpointWithSecrets>& edited, QWidget* parent = nullptr,
                                  std::function<qint64()> now = {});

    // The endpoint and secrets to store, once the dialog was accepted.
    const std::optional<EndpointWithSecrets>& result() const { return result_; }
    const EndpointForm& form() const { return form_; }

private:
    QWidget* typeBlock();
    QWidget* urlBlock();
    QWidget* webhookBlock();
    QWidget* ntfyBlock();
    QWidget* smtpBlock();
    QWidget* privacyBlock();
    QWidget* eventsBlock();
    // A text field bound to one member of the form.
    QLineEdit* boundField(const QString& objectName, QString EndpointForm::*member, const QString& placeholder,
                          bool hidden = false);
    void showFieldsOfType();
    void submit();

    EndpointForm form_;
    std::function<qint64()> now_;
    std::optional<EndpointWithSecrets> result_;
    QWidget* url_ = nullptr;
    QLabel* urlCaption_ = nullptr;
    QLineEdit* urlField_ = nullptr;
    QWidget* webhook_ = nullptr;
    QWidget* hmacSecret_ = nullptr;
    QWidget* headerName_ = nullptr;
    QWidget* credential_ = nullptr;
    QLabel* credentialCaption_ = nullptr;
    QLineEdit* credentialField_ = nullptr;
    QWidget* ntfy_ = nullptr;
    QWidget* smtp_ = nullptr;
    QLabel* privacyNote_ = nullptr;
};

}  // namespace vlx
