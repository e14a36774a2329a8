#pragma once

#include "app/catalog/ui/library_questions.h"
#include "app/shell/first_run_setup.h"

#include <QWidget>

#include <functional>
#include <optional>

class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace vlx {

class AppComboBox;

// How the setup steps ask for folders: the library's folder picker and kind question.
using SetupFolderQuestions = LibraryFolderQuestions;

// "Add your media folders": the folders chosen so far, each with what it
// holds, and "Add folder".
class MediaLocationStep : public QWidget {
    Q_OBJECT
public:
    MediaLocationStep(SetupWizardChoices& choices, SetupFolderQuestions questions, QWidget* parent = nullptr);

    QPushButton* addButton() const { return add_; }
    // Picks a folder and asks what it holds; a folder already listed is
    // ignored, one that cannot be a library folder is refused in a notice.
    void addSetupFolder();

private:
    void rebuildRows();
    QWidget* folderRow(std::size_t index);

    SetupWizardChoices& choices_;
    SetupFolderQuestions questions_;
    QPushButton* add_;
    QVBoxLayout* rows_;
};

// "Subtitle settings": the language subtitles are made in and the naming
// convention of subtitle files.
class SubtitlesStep : public QWidget {
    Q_OBJECT
public:
    SubtitlesStep(SetupWizardChoices& choices, QWidget* parent = nullptr);

    AppComboBox* languageChoice() const { return language_; }
    AppComboBox* targetChoice() const { return target_; }

private:
    AppComboBox* language_;
    AppComboBox* target_;
};

// "Backup settings": the backup folder and the automatic backup interval.
class BackupsStep : public QWidget {
    Q_OBJECT
public:
    BackupsStep(SetupWizardChoices& choices, SetupFolderQuestions questions, QWidget* parent = nullptr);

    QLineEdit* folderField() const { return folder_; }
    AppComboBox* intervalChoice() const { return interval_; }

private:
    QLineEdit* folder_;
    AppComboBox* interval_;
};

}  // namespace vlx
