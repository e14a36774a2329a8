#pragma once

#include "app/yard/actions/yard_rename_plan.h"

#include <QDialog>
#include <QString>

#include <vector>

class QCheckBox;

namespace vlx {

// Asks before a rename run, listing each file's name now and the name the run
// will give it; files already named correctly can go from the list with it.
class YardRenameConfirmation : public QDialog {
    Q_OBJECT
public:
    YardRenameConfirmation(const std::vector<PlannedRename>& plan, int noActionCount, QWidget* parent = nullptr);

    // "Also remove … already named correctly" is ticked (false without the box).
    bool alsoRemove() const;

private:
    QCheckBox* alsoRemove_ = nullptr;
};

// One file of a run that did not end renamed.
struct RenameIssue {
    QString fileName;
    QString reason;  // its error text, else its status
};

// The end of a run some of whose files had issues.
class YardRenameResultDialog : public QDialog {
    Q_OBJECT
public:
    YardRenameResultDialog(int count, const std::vector<RenameIssue>& issues, QWidget* parent = nullptr);
};

}  // namespace vlx
