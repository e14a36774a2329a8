#pragma once

#include "app/catalog/roots/scan_exclusions_state.h"

#include <QDialog>
#include <QWidget>

class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace vlx {

class ScanExclusionRow;

// "Remove exclusion?": what comes off the list and what the next scan does,
// with "Cancel" and "Remove".
class RemoveExclusionDialog : public QDialog {
    Q_OBJECT
public:
    RemoveExclusionDialog(const ScanExclusionEntry& entry, QWidget* parent = nullptr);

    QPushButton* removeButton() const { return remove_; }
    QPushButton* cancelButton() const { return cancel_; }

private:
    QPushButton* cancel_;
    QPushButton* remove_;
};

// The "Scan exclusions" section of the Corvanta settings page: what the list
// does, its entries newest first (nothing at all while it is empty), and a
// field with "Add" for a path or keyword. Reads the list when made. Notices
// of an add or removal show only while the section is still shown.
class ScanExclusionsSection : public QWidget {
    Q_OBJECT
public:
    explicit ScanExclusionsSection(ScanExclusionsState& state, QWidget* parent = nullptr);

    QLineEdit* inputField() const { return input_; }
    QPushButton* addButton() const { return add_; }
    QList<ScanExclusionRow*> rows() const;

    // Adds the field's text; blank text does nothing.
    void addTypedExclusion();
    // Asks "Remove exclusion?" and takes the entry off the list on "Remove".
    void askToRemove(const ScanExclusionEntry& entry);

private:
    void rebuildRows();
    void onAddFinished(TypedExclusionOutcome outcome, const ScanExclusionEntry& entry);
    void onRemoveFinished(const ScanExclusionEntry& entry);

    ScanExclusionsState& state_;
    QWidget* list_;
    QVBoxLayout* rows_;
    QLineEdit* input_;
    QPushButton* add_;
};

}  // namespace vlx
