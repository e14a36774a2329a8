/*
 * Fills RenameProfileQuestions with the real dialogs and the clipboard. The functions that ask
 * something open a modal dialog, wait until it closes and return its answer as an optional or a
 * bool. Events are still handled during that wait, so a caller must expect its page to have
 * changed when the call returns.
 */
#include "app/naming/ui/profiles/rename_profile_questions.h"

#include "app/naming/ui/profiles/profile_dialogs.h"
#include "app/ui_kit/clipboard_copy.h"

#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

namespace vlx {
namespace {

const QString kJsonFilter = QStringLiteral("JSON files (*.json)");

// The folder a save dialog starts in; the suggestion is a bare file name.
QString startFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Qt gives an empty path when it cannot determine the documents folder.
    return documents.isEmpty() ? QDir::homePath() : documents;
}

// Qt's open dialog reports a cancel as an empty path; callers test only for nullopt.
std::optional<QString> chosen(const QString& path) {
    if (path.isEmpty()) return std::nullopt;
    return path;
}

}  // namespace

RenameProfileQuestions RenameProfileQuestions::standard() {
    RenameProfileQuestions questions;
    questions.saveFile = [](QWidget* parent, const QString& title, const QString& suggestedName) {
        QFileDialog dialog(parent, title, startFolder(), kJsonFilter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // Added when the typed name has no extension: "my-profile" is returned as
        // "my-profile.json".
        dialog.setDefaultSuffix(QStringLiteral("json"));
        dialog.selectFile(suggestedName);
        // The system dialog asks before it replaces an existing file.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::optional<QString>();
        return chosen(dialog.selectedFiles().constFirst());
    };
    questions.openFile = [](QWidget* parent, const QString& title) {
        return chosen(QFileDialog::getOpenFileName(parent, title, startFolder(), kJsonFilter));
    };
    questions.confirmDelete = [](QWidget* parent, const QString& profileName, ProfileDeletePlace place) {
        ProfileDeleteDialog dialog(profileName, place, parent);
        dialog.exec();
        // The code exec() returns is not needed, since confirmed() stays false unless Delete was
        // pressed.
        return dialog.confirmed();
    };
    questions.askExport = [](QWidget* parent, const QString& profileName, const QString& document) {
        ProfileExportDialog dialog(profileName, document, parent);
        dialog.exec();
        return dialog.result();
    };
    questions.askImport = [](QWidget* parent) {
        ProfileImportDialog dialog(parent);
        dialog.exec();
        return dialog.result();
    };
    questions.copyToClipboard = [](QWidget* context, const QString& text) {
        copyToClipboardWithNotice(context, text, QStringLiteral("profile"));
    };
    return questions;
}

}  // namespace vlx
