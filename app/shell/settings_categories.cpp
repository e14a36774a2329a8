/*
 * Holds one constant table that ties each settings category to its link id, label, icon,
 * description and optional note, and answers lookups from it. Calls that start from a category go
 * through textOf, which finds its row, and the text is then converted to QString;
 * settingsCategoryFromId goes the other way and scans the ids. The list order is the row order, so
 * moving a row moves its entry in the settings list. Nothing here changes after start-up, apart
 * from the category vector that is built once at its first request.
 */
#include "app/shell/settings_categories.h"

#include <array>

namespace vlx {
namespace {

// A row keeps plain C strings so that the whole table can be constexpr. The note is null in the
// rows that are not reserved and filled in the three that are, so the two fields should be changed
// together.
struct CategoryText {
    SettingsCategory category;
    const char* id;
    const char* label;
    const char* icon;
    const char* description;
    const char* note;
    bool reserved;
};

// The count is written by hand. A seventeenth row does not compile until it is raised, but a
// removed row with the count left at 16 compiles and leaves a zeroed last entry, which
// allSettingsCategories would list as a second General, the enum's value 0.
constexpr std::array<CategoryText, 16> kCategories{{
    {SettingsCategory::General, "general", "General", "settings",
     "Appearance, start-up and the way the application behaves day to day.", nullptr, false},
    {SettingsCategory::Library, "library", "Library", "folder",
     "The folders your library lives in and how they are scanned.", nullptr, false},
    {SettingsCategory::Naming, "naming", "Naming", "rename", "How shows, films and their files are named.", nullptr,
     false},
    {SettingsCategory::RulesProfiles, "rulesProfiles", "Rules & Profiles", "filter",
     "Rename rules and the profiles that group them.", nullptr, false},
    {SettingsCategory::PatternAssist, "patternAssist", "Pattern Assist", "globe",
     "Help with writing rename patterns from a description.", nullptr, false},
    {SettingsCategory::Workflow, "workflow", "Automation Rules", "sync",
     "Rules that start work on their own when something happens in your library.", nullptr, false},
    {SettingsCategory::ReportsNotifications, "reportsNotifications", "Reports & Notifications", "info",
     "Reports of finished work and where notifications are sent.", nullptr, false},
    {SettingsCategory::ServerIntegrations, "serverIntegrations", "Server Integrations", "server",
     "The media servers your library is shared with.", nullptr, false},
    {SettingsCategory::StorageBackups, "storageBackups", "Storage & Backups", "folder",
     "Original-file retention, library backups, and cleanup.", nullptr, false},
    {SettingsCategory::AiModels, "aiModels", "AI Models", "subtitles",
     "The speech-recognition models used to make subtitles.", nullptr, false},
    {SettingsCategory::Lumaquill, "lumaquill", "Lumaquill", "subtitles",
     "The on-device subtitle engine and the defaults of new subtitle jobs.", nullptr, false},
    {SettingsCategory::AudioQuality, "audioQuality", "Audio quality", "media",
     "How dialogue loudness is measured and when a file is flagged.",
     "The sensitivity that flags a file, and whether files are measured after each library scan, are set in "
     "Library, under \"Audio Quality\".",
     true},
    {SettingsCategory::ComputeProfiles, "computeProfiles", "Compute profiles", "server",
     "Which processor or graphics card heavy work runs on.",
     "Choosing the processor or the graphics card for transcodes and subtitle generation, and how many jobs run at "
     "once, will be set here.",
     true},
    {SettingsCategory::BackgroundMode, "backgroundMode", "Background mode", "sync",
     "What keeps running while the window is closed.",
     "Keeping scans, transcodes and automation running with the window closed will be set here.", true},
    {SettingsCategory::SecurityPrivacy, "securityPrivacy", "Security & Privacy", "shield",
     "The app lock, encryption and what leaves this computer.", nullptr, false},
    {SettingsCategory::About, "about", "About", "info", "The version of this installation and its licences.", nullptr,
     false},
}};

// Searches by the category field rather than using the enum value as an index, so the table and
// the enum need not stay in the same order.
const CategoryText& textOf(SettingsCategory category) {
    for (const CategoryText& text : kCategories) {
        if (text.category == category) return text;
    }
    // A category without a row gets the first row's texts, so the returned reference is valid for
    // whatever enum value comes in.
    return kCategories.front();
}

}  // namespace

const std::vector<SettingsCategory>& allSettingsCategories() {
    // Built by the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const std::vector<SettingsCategory> all = [] {
        std::vector<SettingsCategory> list;
        for (const CategoryText& text : kCategories) list.push_back(text.category);
        return list;
    }();
    return all;
}

// The comparison is exact and case-sensitive: "storageBackups" gives StorageBackups, while
// "StorageBackups" or an unknown id gives nullopt.
std::optional<SettingsCategory> settingsCategoryFromId(const QString& id) {
    for (const CategoryText& text : kCategories) {
        if (id == QLatin1String(text.id)) return text.category;
    }
    return std::nullopt;
}

QString settingsCategoryLabel(SettingsCategory category) {
    return QString::fromUtf8(textOf(category).label);
}

SettingsCategoryFacts settingsCategoryFacts(SettingsCategory category) {
    const CategoryText& text = textOf(category);
    // The braces fill the struct by position, so this order has to follow the field order of
    // SettingsCategoryFacts.
    SettingsCategoryFacts facts{QString::fromLatin1(text.icon), QString::fromUtf8(text.description), std::nullopt,
                                text.reserved};
    // A null note leaves the optional empty, so a caller can tell a missing note from an empty
    // text.
    if (text.note != nullptr) facts.note = QString::fromUtf8(text.note);
    return facts;
}

}  // namespace vlx
