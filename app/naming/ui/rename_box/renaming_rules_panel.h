#pragma once

#include "app/db/tables/rename_profiles.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QToolButton;
class QVBoxLayout;

namespace vlx {

class AppComboBox;
class LibraryDatabase;
class SettingsStore;

struct RenamingRulesServices {
    std::shared_ptr<LibraryDatabase> database;   // the rename profiles
    SettingsStore* settings = nullptr;           // the local naming options
    std::function<void()> openNamingSettings;    // empty: the button is hidden
    std::function<void()> openRulesAndProfiles;  // empty: the button is hidden
};

// The folded "Renaming rules" panel under the rename box. For a file that is
// not looked up (`kind` photo, audio or other) it shows and changes the
// naming options of its kind; for a video it points to the Naming settings.
// `ruleChanged` follows every stored change.
class RenamingRulesPanel : public QWidget {
    Q_OBJECT
public:
    RenamingRulesPanel(std::optional<QString> kind, RenamingRulesServices services, std::function<void()> ruleChanged,
                       QWidget* parent = nullptr);

    bool isUnfolded() const;
    void setUnfolded(bool unfolded);

private:
    QWidget* videoBody();
    QWidget* localBody();
    void loadProfiles();
    void showProfiles();
    // Shows the stored options again, then tells the owner.
    void changed();

    std::optional<QString> kind_;
    RenamingRulesServices services_;
    std::function<void()> ruleChanged_;
    QToolButton* header_;
    QWidget* body_;
    QCheckBox* dimensions_ = nullptr;
    AppComboBox* dateFormat_ = nullptr;
    QLineEdit* appendText_ = nullptr;
    QLabel* profilesState_ = nullptr;
    QVBoxLayout* profilesColumn_ = nullptr;
    std::optional<std::vector<RenameProfile>> profiles_;
    std::vector<std::pair<qint64, QCheckBox*>> profileBoxes_;
};

}  // namespace vlx
