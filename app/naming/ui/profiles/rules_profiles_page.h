#pragma once

#include "app/naming/profiles/rename_profiles_stream.h"

#include <QWidget>

#include <functional>

class QPushButton;
class QVBoxLayout;

namespace vlx {

class RenameProfilesController;

// The settings page "Rules & Profiles": the stored rename profiles with their
// rule counts, the export and delete of one profile, and the bulk export and
// import. It redraws on every change of the profile list; the work itself is
// the controller's.
class RulesProfilesPage : public QWidget {
    Q_OBJECT
public:
    // `openPicker` opens the profile picker where profiles are edited; without
    // it the page offers no "Edit profiles…".
    RulesProfilesPage(RenameProfilesController& controller, std::function<void(QWidget* parent)> openPicker = {},
                      QWidget* parent = nullptr);

private:
    void showProfiles(const DbResult<RenameProfileRows>& rows);
    QWidget* profileRow(const RenameProfile& profile);

    RenameProfilesController& controller_;
    QVBoxLayout* section_;
    QWidget* shown_ = nullptr;
};

}  // namespace vlx
