#pragma once

#include "app/db/tables/rename_profiles.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vlx {

// What the rename profile picker shows and keeps, apart from its widgets.

// The muted line of a profile row: "1 rule", "3 rules" (the rules that
// decode from the stored list), then " · built-in" for a built-in profile.
QString pickerRuleCountText(const RenameProfile& profile);

// The buttons of the selected row. Built-in profiles can be duplicated and
// exported but neither edited nor deleted.
struct ProfileRowActions {
    bool edit = false;
    bool duplicate = true;
    bool exportDocument = true;
    bool remove = false;
};
ProfileRowActions profileRowActions(const RenameProfile& profile);

// The picker's selected profile. A loaded list that does not hold it drops
// it, except the first list after a save selected it: a list read before the
// save can still arrive after the save reported back.
class ProfilePickerSelection {
public:
    explicit ProfilePickerSelection(std::optional<qint64> initial) : id_(initial) {}

    std::optional<qint64> id() const { return id_; }
    // The selected profile in `profiles`, if listed there.
    const RenameProfile* in(const std::vector<RenameProfile>& profiles) const;

    void select(qint64 id);
    void selectSaved(qint64 id);
    // After a delete: the selection goes when it was that profile.
    void forget(qint64 deletedId);
    void listLoaded(const std::vector<RenameProfile>& profiles);

private:
    std::optional<qint64> id_;
    bool awaitingList_ = false;
};

// What the picker tells the user after a pasted import.
struct ProfileImportReport {
    // True: a success notice; false: a dialog listing the errors.
    bool success = true;
    QString title;
    QString text;
    QStringList errorLines;  // each "• " and the error
};
ProfileImportReport pickerImportReport(int imported, int rejected, const QStringList& errors);

}  // namespace vlx
