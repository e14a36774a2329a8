#pragma once

#include "app/shell/settings_categories.h"

#include <QDialog>

#include <map>
#include <optional>

class QLabel;
class QStackedWidget;
class QVBoxLayout;

namespace vlx {

class SettingsPageRegistry;
class ShellContext;

// The page shown for a category this build has no page for: its icon and
// title with a "coming soon" badge, its description, and a card with its note.
class ReservedCategoryPage : public QWidget {
    Q_OBJECT
public:
    explicit ReservedCategoryPage(SettingsCategory category, QWidget* parent = nullptr);

    QLabel* title() const { return title_; }
    QLabel* description() const { return description_; }
    QLabel* note() const { return note_; }

private:
    QLabel* title_ = nullptr;
    QLabel* description_ = nullptr;
    QLabel* note_ = nullptr;
};

// The settings window: the list of categories that have a page or are
// reserved for a later version, and the page
// of the selected one (made when first shown). Opens at a given category.
class SettingsShell : public QDialog {
    Q_OBJECT
public:
    SettingsShell(ShellContext& shell, const SettingsPageRegistry& pages, std::optional<SettingsCategory> initial,
                  QWidget* parent = nullptr);

    SettingsCategory selectedCategory() const { return selected_; }
    void selectCategory(SettingsCategory category);
    QWidget* currentPage() const;
    std::vector<SettingsCategory> listedCategories() const;

private:
    void rebuildList();

    ShellContext& shell_;
    const SettingsPageRegistry& registry_;
    SettingsCategory selected_ = SettingsCategory::General;
    QVBoxLayout* list_;
    QStackedWidget* stack_;
    std::map<SettingsCategory, QWidget*> pages_;
};

// Opens the settings window over the context's window, at a category when one
// is given; completes with the dialog's result when it closes.
int openSettingsDialog(QWidget* context, std::optional<SettingsCategory> category = std::nullopt);

}  // namespace vlx
