#pragma once

#include "app/views/dashboard/pages/dashboard_page.h"

#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

namespace vlx {

class SettingsStore;

// Settings keys of the dashboard's page arrangement.
inline constexpr const char* kDashboardPagesKey = "dashboard_pages_v2";
inline constexpr const char* kDashboardLegacyPagesKey = "dashboard_pages_v1";
inline constexpr const char* kDashboardActivePageKey = "dashboard_active_page_id";
inline constexpr const char* kDashboardServerRelocatedKey = "dashboard_server_relocated_v1";
inline constexpr const char* kDashboardMaintenanceAddedKey = "dashboard_card_added_maintenance_v1";

// Keeps the user's dashboard pages in the settings store as one compact JSON
// text, hands out the built-in pages on first use, carries older stored forms
// forward once, and remembers the page last shown.
//
// The settings store serves reads from memory and writes behind on its own
// thread, so every call here returns quickly and may run on the UI thread.
class DashboardPagesService {
public:
    explicit DashboardPagesService(SettingsStore& settings);

    // The stored pages, never empty: the stored list when it reads, else the
    // migrated older form, else the built-in pages; retired pages removed,
    // missing built-in pages appended and the one-off migrations applied.
    // Every step that changed the list saves it.
    std::vector<DashboardPage> loadPages();

    // Writes the whole list. False when the settings cannot be written now
    // (the change is kept and written later; the store logged why).
    bool savePages(const std::vector<DashboardPage>& pages);

    std::optional<QString> loadActivePageId() const;
    bool saveActivePageId(const QString& pageId);

    // Forgets the arrangement, the older stored form, the active page and the
    // servers relocation flag, so the next load starts from the built-in pages.
    // The maintenance flag and the collapsed sections stay.
    void resetDashboardSettings();

private:
    SettingsStore& settings_;
};

// The five built-in pages, in their fixed order.
std::vector<DashboardPage> builtInPages();

// A card showing the registered section `sectionId`.
DashboardCard sectionCard(const QString& sectionId);

// The section a "sectionWidget" card shows; nothing for other cards or when
// its "sectionId" is not text.
std::optional<QString> sectionIdOf(const DashboardCard& card);

// The non-empty section ids of the page's section cards, in card order.
QStringList sectionIdsOf(const DashboardPage& page);

nlohmann::ordered_json cardToJson(const DashboardCard& card);
nlohmann::ordered_json pageToJson(const DashboardPage& page);

// Readers of stored and pasted JSON. Nothing when the value breaks the form;
// `error` (when given) then says what was wrong.
std::optional<DashboardCard> cardFromJson(const nlohmann::ordered_json& json, QString* error = nullptr);
std::optional<DashboardPage> pageFromJson(const nlohmann::ordered_json& json, QString* error = nullptr);
// The older page form, whose "sectionIds" become section cards.
std::optional<DashboardPage> legacyPageFromJson(const nlohmann::ordered_json& json, QString* error = nullptr);

// A copy whose cards can be edited without touching the original's.
DashboardPage copyPage(const DashboardPage& page);

// "page_<n>" for the smallest n from 1 that no page of `pages` has as its id.
QString nextPageId(const std::vector<DashboardPage>& pages);

// The page the dashboard draws: the page of that id, else the first page;
// null only when `pages` is empty.
const DashboardPage* activeDashboardPage(const std::vector<DashboardPage>& pages, const QString& activePageId);

// The page a freshly loaded dashboard opens on: "overview" when there is one,
// else the stored id when a page has it, else the first page's id (empty when
// there are no pages).
QString activePageIdAfterLoad(const std::vector<DashboardPage>& pages, const std::optional<QString>& storedId);

}  // namespace vlx
