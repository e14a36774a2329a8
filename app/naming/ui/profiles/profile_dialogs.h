#pragma once

#include "app/naming/ui/profiles/rename_profile_questions.h"

#include <QDialog>
#include <QString>

#include <optional>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace vlx {

// The export dialog's answer when the user chose "Copy to clipboard".
inline const QString kCopiedToClipboard = QStringLiteral("::copied-to-clipboard::");

// Asks how one profile's document leaves the application: "Copy to
// clipboard", or "Save file" with the file name box's trimmed text (which
// the caller turns into a save dialog's suggestion). It only collects the
// choice; it checks nothing.
class ProfileExportDialog : public QDialog {
    Q_OBJECT
public:
    ProfileExportDialog(const QString& profileName, const QString& document, QWidget* parent = nullptr);

    // Nothing (Cancel or closed), `kCopiedToClipboard`, or the file name.
    std::optional<QString> result() const { return result_; }

    QLineEdit* fileNameBox() const { return fileName_; }
    QToolButton* previewToggle() const { return previewToggle_; }
    QPlainTextEdit* preview() const { return preview_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* copyButton() const { return copy_; }
    QPushButton* saveButton() const { return save_; }

private:
    void finishWith(std::optional<QString> result);

    std::optional<QString> result_;
    QLineEdit* fileName_;
    QToolButton* previewToggle_;
    QPlainTextEdit* preview_;
    QPushButton* cancel_;
    QPushButton* copy_;
    QPushButton* save_;
};

// Takes a pasted profile document; it does not read it.
class ProfileImportDialog : public QDialog {
    Q_OBJECT
public:
    explicit ProfileImportDialog(QWidget* parent = nullptr);

    // Nothing (Cancel or closed) or the box's trimmed text.
    std::optional<QString> result() const { return result_; }

    QPlainTextEdit* textBox() const { return text_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* pasteButton() const { return paste_; }
    QPushButton* importButton() const { return import_; }

    // Replaces the box's whole text with the clipboard's text when the
    // clipboard holds text; otherwise leaves it.
    void pasteFromClipboard();

private:
    std::optional<QString> result_;
    QPlainTextEdit* text_;
    QPushButton* cancel_;
    QPushButton* paste_;
    QPushButton* import_;
};

// "Delete profile?": on the settings page with "Keep" and the primary
// "Delete"; in the picker with "Cancel" and the danger button "Delete".
class ProfileDeleteDialog : public QDialog {
    Q_OBJECT
public:
    explicit ProfileDeleteDialog(const QString& profileName, ProfileDeletePlace place = ProfileDeletePlace::rulesPage,
                                 QWidget* parent = nullptr);

    // True only when closed with "Delete".
    bool confirmed() const { return confirmed_; }
    QPushButton* keepButton() const { return keep_; }
    QPushButton* deleteButton() const { return delete_; }

private:
    bool confirmed_ = false;
    QPushButton* keep_;
    QPushButton* delete_;
};

}  // namespace vlx
