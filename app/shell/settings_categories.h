#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace vlx {

// The categories of the settings shell, in the order its list shows them.
enum class SettingsCategory {
    General,
    Library,
    Naming,
    RulesProfiles,
    PatternAssist,
    Workflow,
    ReportsNotifications,
    ServerIntegrations,
    StorageBackups,
    AiModels,
    Lumaquill,
    AudioQuality,
    ComputeProfiles,
    BackgroundMode,
    SecurityPrivacy,
    About,
};

// Every category, in list order.
const std::vector<SettingsCategory>& allSettingsCategories();

// The category's id as links name it ("general", "storageBackups", ...).
std::optional<SettingsCategory> settingsCategoryFromId(const QString& id);

// The label of the category's entry in the list.
QString settingsCategoryLabel(SettingsCategory category);

// What the list and a reserved category's page say of a category: the name of
// its icon in the application's set, one line on what it holds, and for a
// reserved category (listed, but with no settings in this version) a note on
// what is to come.
struct SettingsCategoryFacts {
    QString icon;
    QString description;
    std::optional<QString> note;
    bool reserved = false;
};
SettingsCategoryFacts settingsCategoryFacts(SettingsCategory category);

}  // namespace vlx
