/*
 * Keeps the registered home pages and settings pages in maps and builds a settings page on
 * request. Home pages are keyed by navigation position, so walking the map gives navigation order
 * without sorting.
 */
#include "app/shell/ui/shell_registry.h"

#include "app/shell/page_navigation.h"

namespace vlx {

bool ShellPageRegistry::add(ShellPage page) {
    const auto index = navigationIndexOfPage(page.name);
    if (!index) return false;
    // Registering a page for the same position again replaces the earlier one.
    pages_[*index] = std::move(page);
    return true;
}

const ShellPage* ShellPageRegistry::page(int index) const {
    const auto found = pages_.find(index);
    return found == pages_.end() ? nullptr : &found->second;
}

std::vector<int> ShellPageRegistry::indexes() const {
    std::vector<int> list;
    for (const auto& entry : pages_) list.push_back(entry.first);
    return list;
}

void SettingsPageRegistry::add(SettingsCategory category, Factory create) {
    pages_[category] = std::move(create);
}

bool SettingsPageRegistry::has(SettingsCategory category) const {
    return pages_.count(category) > 0;
}

QWidget* SettingsPageRegistry::create(SettingsCategory category, ShellContext& shell) const {
    const auto found = pages_.find(category);
    return found == pages_.end() ? nullptr : found->second(shell);
}

std::vector<SettingsCategory> SettingsPageRegistry::categories() const {
    std::vector<SettingsCategory> list;
    // The order comes from allSettingsCategories(), not from the map, and a category missing from
    // that list is left out even if registered.
    for (SettingsCategory category : allSettingsCategories()) {
        if (has(category)) list.push_back(category);
    }
    return list;
}

}  // namespace vlx
