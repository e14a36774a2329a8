#pragma once

#include "app/safety/audit/audit_log_export.h"

#include <QDialog>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;

namespace vlx {

// A small question of the audit-log section: a title, a line of text, an
// optional text box, "Cancel" and a confirming button. It is opened
// window-modal with `open()` and deletes itself once closed; closing it any
// way but the confirming button counts as cancel.
class AuditLogQuestion : public QDialog {
    Q_OBJECT
public:
    struct Box {
        QString label;  // shown above the box; may be empty
        QString text;
        QString placeholder;
        // A line under the box, worked out from its text on every edit.
        std::function<QString(const QString& text)> note = {};
    };
    AuditLogQuestion(const QString& objectName, const QString& title, const QString& text, const QString& confirmLabel,
                     std::optional<Box> box, QWidget* parent);

    // The box's text, or empty without a box.
    QString boxText() const;

private:
    QLineEdit* box_ = nullptr;
};

// "Export audit log": the save path, pre-filled with "audit_log.json", and
// under it the absolute path the file goes to as the box reads now.
AuditLogQuestion* auditExportQuestion(const AuditExportFolders& folders, QWidget* parent);
// "Wipe the audit log?", then "Confirm wipe", which asks for WIPE to be typed.
AuditLogQuestion* auditWipeQuestion(QWidget* parent);
AuditLogQuestion* auditWipeConfirmation(QWidget* parent);

}  // namespace vlx
