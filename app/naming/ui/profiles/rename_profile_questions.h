#pragma once

#include "app/db/tables/rename_profiles.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace vlx {

// Opens the profile editor on a profile (nothing: a new one) as a modal
// dialog; the edited profile on Save, nothing on Cancel.
using RenameProfileEditorOpener =
    std::function<std::optional<RenameProfile>(QWidget* parent, const std::optional<RenameProfile>& profile)>;

// Where a profile is deleted from, which decides what the question warns of:
// the settings page says files stay renamed; the picker, opened from a
// pipeline step, says that steps using the profile will fail.
enum class ProfileDeletePlace { rulesPage, picker };

// Everything the rename profile flows ask the user or hand to the system.
// Tests hand in their own answers.
struct RenameProfileQuestions {
    // A save dialog with its title and suggested file name (extension json);
    // the chosen path, or nothing when cancelled.
    std::function<std::optional<QString>(QWidget* parent, const QString& title, const QString& suggestedName)> saveFile;
    // An open dialog for a JSON file with its title; the chosen path or nothing.
    std::function<std::optional<QString>(QWidget* parent, const QString& title)> openFile;
    // "Delete profile?" for the named profile: true only for "Delete".
    std::function<bool(QWidget* parent, const QString& profileName, ProfileDeletePlace place)> confirmDelete;
    // The export dialog over a profile's name and document: nothing (Cancel),
    // `kCopiedToClipboard`, or the file name box's trimmed text.
    std::function<std::optional<QString>(QWidget* parent, const QString& profileName, const QString& document)>
        askExport;
    // The import dialog: nothing (Cancel) or the pasted text, trimmed.
    std::function<std::optional<QString>(QWidget* parent)> askImport;
    // Puts a document on the clipboard and confirms it over `context`.
    std::function<void(QWidget* context, const QString& text)> copyToClipboard;

    // The system's file dialogs, this area's dialogs and the clipboard.
    static RenameProfileQuestions standard();
};

}  // namespace vlx
