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
QString settingsCategoryId(SettingsCategory category);
std::optional<SettingsCategory> settingsCategoryFromId(const QString& id);

// The label of the category's entry in the list.
QString settingsCategoryLabel(SettingsCategory category);

}  // namespace vlx
