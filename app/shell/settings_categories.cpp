#include "app/shell/settings_categories.h"

#include <array>

namespace vlx {
namespace {

struct CategoryText {
    SettingsCategory category;
    const char* id;
    const char* label;
};

constexpr std::array<CategoryText, 16> kCategories{{
    {SettingsCategory::General, "general", "General"},
    {SettingsCategory::Library, "library", "Library"},
    {SettingsCategory::Naming, "naming", "Naming"},
    {SettingsCategory::RulesProfiles, "rulesProfiles", "Rules & Profiles"},
    {SettingsCategory::PatternAssist, "patternAssist", "Pattern Assist"},
    {SettingsCategory::Workflow, "workflow", "Automation Rules"},
    {SettingsCategory::ReportsNotifications, "reportsNotifications", "Reports & Notifications"},
    {SettingsCategory::ServerIntegrations, "serverIntegrations", "Server Integrations"},
    {SettingsCategory::StorageBackups, "storageBackups", "Storage & Backups"},
    {SettingsCategory::AiModels, "aiModels", "AI Models"},
    {SettingsCategory::Lumaquill, "lumaquill", "Lumaquill"},
    {SettingsCategory::AudioQuality, "audioQuality", "Audio quality"},
    {SettingsCategory::ComputeProfiles, "computeProfiles", "Compute profiles"},
    {SettingsCategory::BackgroundMode, "backgroundMode", "Background mode"},
    {SettingsCategory::SecurityPrivacy, "securityPrivacy", "Security & Privacy"},
    {SettingsCategory::About, "about", "About"},
}};

const CategoryText& textOf(SettingsCategory category) {
    for (const CategoryText& text : kCategories) {
        if (text.category == category) return text;
    }
    return kCategories.front();
}

}  // namespace

const std::vector<SettingsCategory>& allSettingsCategories() {
    static const std::vector<SettingsCategory> all = [] {
        std::vector<SettingsCategory> list;
        for (const CategoryText& text : kCategories) list.push_back(text.category);
        return list;
    }();
    return all;
}

QString settingsCategoryId(SettingsCategory category) {
    return QString::fromLatin1(textOf(category).id);
}

std::optional<SettingsCategory> settingsCategoryFromId(const QString& id) {
    for (const CategoryText& text : kCategories) {
        if (id == QLatin1String(text.id)) return text.category;
    }
    return std::nullopt;
}

QString settingsCategoryLabel(SettingsCategory category) {
    return QString::fromUtf8(textOf(category).label);
}

}  // namespace vlx
