#pragma once

#include "app/shell/settings_categories.h"
#include "app/shell/ui/setup_steps.h"

#include <QIcon>
#include <QString>

#include <functional>
#include <map>

class QWidget;

namespace vlx {

class ShellContext;

// A page of the home shell's navigation, registered by the feature that
// builds it. Its name is one of the names `navigationIndexOfPage` knows.
struct ShellPage {
    QString name;
    QIcon icon;
    std::function<QWidget*(ShellContext& shell)> create;
    // A count beside the navigation entry, shown while it is 1 or more: the
    // page's feature follows it for as long as `entry` lives and calls `show`
    // with every new count. None: the entry has no badge.
    std::function<void(ShellContext& shell, QWidget* entry, std::function<void(int count)> show)> badge = {};
};

// The pages this build has, kept in navigation order. A page appears in the
// navigation only once its feature registers it.
class ShellPageRegistry {
public:
    // False (and nothing registered) for a name that is no home-shell page.
    bool add(ShellPage page);
    const ShellPage* page(int index) const;
    // The registered positions, in navigation order.
    std::vector<int> indexes() const;

private:
    std::map<int, ShellPage> pages_;
};

// The pages of the settings shell, by category. A category appears in the
// settings list only once its page is registered.
class SettingsPageRegistry {
public:
    using Factory = std::function<QWidget*(ShellContext& shell)>;

    void add(SettingsCategory category, Factory create);
    bool has(SettingsCategory category) const;
    QWidget* create(SettingsCategory category, ShellContext& shell) const;
    // The registered categories, in list order.
    std::vector<SettingsCategory> categories() const;

private:
    std::map<SettingsCategory, Factory> pages_;
};

// What the composition root hands the shell's screens: the registered pages,
// how setup asks for folders, and what declining the agreement does.
struct ShellScreens {
    ShellPageRegistry pages;
    SettingsPageRegistry settingsPages;
    SetupFolderQuestions folderQuestions = SetupFolderQuestions::standard();
    std::function<void()> declineAgreement;
};

}  // namespace vlx
