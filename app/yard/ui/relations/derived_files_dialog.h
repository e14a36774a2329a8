#pragma once

#include "app/yard/relations/cascade_rename_service.h"
#include "app/yard/relations/derived_files_choice.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QWidget;

namespace vlx {

// "Rename related files?": the derived files that can follow a renamed file,
// all ticked; a large cascade asks for the new name to be typed first.
// Opened by chooseDerivedFiles, it keeps the rest of the program's windows
// from input while it is open; a press on them closes it (as "Cancel") unless
// the cascade is large.
class DerivedFilesDialog : public QDialog {
    Q_OBJECT
public:
    DerivedFilesDialog(std::vector<CascadeCandidate> candidates, const QString& stem, bool large,
                       QWidget* parent = nullptr);
    ~DerivedFilesDialog() override;

    const DerivedFilesChoice& choice() const { return choice_; }
    // A press outside the dialog, on another window of the program.
    void pressedOutside();

private:
    QWidget* rowOf(const CascadeCandidate& candidate);
    QWidget* largeCascadeBox();
    void refresh();

    DerivedFilesChoice choice_;
    QPushButton* rename_ = nullptr;
};

// The chooser of a cascade: opens the dialog over `context`'s window and
// answers with the ticked link ids after "Rename N files", or none when the
// dialog is closed any other way (or `context` is gone).
CascadeChooser chooseDerivedFiles(QWidget* context);

}  // namespace vlx
