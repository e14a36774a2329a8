#include "app/views/dashboard/pages/dashboard_pages_store.h"

#include "app/core/json.h"
#include "app/core/settings_store.h"
#include "app/core/untrusted_json.h"

#include <QtDebug>

#include <algorithm>
#include <functional>

namespace vlx {

namespace {

const QString kSectionWidget = QStringLiteral("sectionWidget");
const QString kOverviewId = QStringLiteral("overview");
const QString kServersId = QStringLiteral("servers");
const QString kRetiredComplianceId = QStringLiteral("compliance");
const QString kServersSection = QStringLiteral("metadata_servers");

QString qtext(const Json& value) {
    return QString::fromStdString(value.get<std::string>());
}

bool textMember(const Json& json, const char* name, QString& out, QString* error) {
    auto it = json.find(name);
    if (it == json.end() || !it->is_string()) {
        if (error) *error = QStringLiteral("\"%1\" is missing or not text").arg(QLatin1String(name));
        return false;
    }
    out = qtext(*it);
    return true;
}

// "builtIn": absent or null means false, anything else must be a boolean.
bool builtInMember(const Json& json, bool& out, QString* error) {
    auto it = json.find("builtIn");
    if (it == json.end() || it->is_null()) {
        out = false;
        return true;
    }
    if (!it->is_boolean()) {
        if (error) *error = QStringLiteral("\"builtIn\" is not a boolean");
        return false;
    }
    out = it->get<bool>();
    return true;
}

bool requireObject(const Json& json, const char* what, QString* error) {
    if (json.is_object()) return true;
    if (error) *error = QStringLiteral("%1 is not an object").arg(QLatin1String(what));
    return false;
}

using PageReader = std::function<std::optional<DashboardPage>(const Json&, QString*)>;

// The stored array read page by page; nothing (with the reason) when any of it
// does not read.
std::optional<std::vector<DashboardPage>> decodePages(const QString& text, const PageReader& read, QString& error) {
    const Json json = parseUntrustedJson<Json>(text.toUtf8());
    if (json.is_discarded()) {
        error = QStringLiteral("not valid JSON");
        return std::nullopt;
    }
    if (!json.is_array()) {
        error = QStringLiteral("not a JSON array");
        return std::nullopt;
    }
    std::vector<DashboardPage> pages;
    pages.reserve(json.size());
    for (size_t i = 0; i < json.size(); ++i) {
        QString why;
        std::optional<DashboardPage> page = read(json[i], &why);
        if (!page) {
            error = QStringLiteral("page %1: %2").arg(i).arg(why);
            return std::nullopt;
        }
        pages.push_back(std::move(*page));
    }
    return pages;
}

const DashboardPage* builtInPageOf(const std::vector<DashboardPage>& builtIns, const QString& pageId) {
    for (const DashboardPage& page : builtIns) {
        if (page.id == pageId) return &page;
    }
    return nullptr;
}

bool hasPage(const std::vector<DashboardPage>& pages, const QString& pageId) {
    return std::any_of(pages.begin(), pages.end(), [&](const DashboardPage& p) { return p.id == pageId; });
}

// Where a section that joined a built-in page later goes on the user's copy of
// that page: right after the nearest card of a section that stands before it
// on the built-in page, else at the top.
size_t sectionInsertIndex(const DashboardPage& page, const QString& sectionId) {
    static const std::vector<DashboardPage> builtIns = builtInPages();
    const DashboardPage* builtIn = builtInPageOf(builtIns, page.id);
    if (!builtIn) return 0;
    const QStringList order = sectionIdsOf(*builtIn);
    const qsizetype k = order.indexOf(sectionId);
    if (k < 0) return 0;
    for (qsizetype before = k - 1; before >= 0; --before) {
        for (size_t i = 0; i < page.cards.size(); ++i) {
            if (sectionIdOf(page.cards[i]) == order[before]) return i + 1;
        }
    }
    return 0;
}

struct CardAddedMigration {
    QLatin1String flag;
    const char* pageId;
    const char* sectionId;
};

const CardAddedMigration kCardAddedMigrations[] = {
    {kDashboardMaintenanceAddedKey, "overview", "maintenance"},
};

// Sections added to a built-in page after users had stored their own copy of
// it reach that copy once; removing them later is respected.
bool applyCardAddedMigrations(SettingsStore& settings, std::vector<DashboardPage>& pages) {
    bool changed = false;
    for (const CardAddedMigration& row : kCardAddedMigrations) {
        if (settings.getBool(row.flag).value_or(false)) continue;
        const QString pageId = QLatin1String(row.pageId);
        const QString sectionId = QLatin1String(row.sectionId);
        for (DashboardPage& page : pages) {
            if (page.id != pageId || sectionIdsOf(page).contains(sectionId)) continue;
            const size_t at = sectionInsertIndex(page, sectionId);
            page.cards.insert(page.cards.begin() + static_cast<std::ptrdiff_t>(at), sectionCard(sectionId));
            changed = true;
        }
        settings.setBool(row.flag, true);
    }
    return changed;
}

// The servers section moved to a page of its own; copies of it left on other
// pages go once, after which the user may place it anywhere again.
bool relocateServersSection(SettingsStore& settings, std::vector<DashboardPage>& pages) {
    if (settings.getBool(kDashboardServerRelocatedKey).value_or(false)) return false;
    bool changed = false;
    for (DashboardPage& page : pages) {
        if (page.id == kServersId) continue;
        const auto removed = std::remove_if(page.cards.begin(), page.cards.end(),
                                            [](const DashboardCard& c) { return sectionIdOf(c) == kServersSection; });
        if (removed != page.cards.end()) {
            page.cards.erase(removed, page.cards.end());
            changed = true;
        }
    }
    settings.setBool(kDashboardServerRelocatedKey, true);
    return changed;
}

// Built-in pages the stored list lacks are appended in built-in order; stored
// built-in pages keep their own name, cards and place.
bool ensureBuiltInPages(std::vector<DashboardPage>& pages) {
    bool appended = false;
    for (DashboardPage& builtIn : builtInPages()) {
        if (hasPage(pages, builtIn.id)) continue;
        pages.push_back(std::move(builtIn));
        appended = true;
    }
    return appended;
}

}  // namespace

DashboardPagesService::DashboardPagesService(SettingsStore& settings) : settings_(settings) {}

std::vector<DashboardPage> DashboardPagesService::loadPages() {
    std::vector<DashboardPage> pages;

    const QString stored = settings_.getString(kDashboardPagesKey).value_or(QString());
    if (!stored.isEmpty()) {
        QString error;
        if (auto decoded = decodePages(stored, pageFromJson, error))
            pages = std::move(*decoded);
        else
            qWarning().noquote() << "DashboardPagesService: failed to decode v2 pages:" << error;
    }

    if (pages.empty()) {
        const QString legacy = settings_.getString(kDashboardLegacyPagesKey).value_or(QString());
        if (!legacy.isEmpty()) {
            QString error;
            if (auto decoded = decodePages(legacy, legacyPageFromJson, error))
                pages = std::move(*decoded);
            else
                qWarning().noquote() << "DashboardPagesService: failed to migrate v1 pages:" << error;
            if (!pages.empty()) savePages(pages);
        }
    }

    if (pages.empty()) {
        // The built-in pages already stand as the one-off migrations would
        // leave them; marking those done keeps a later load from undoing a
        // change the user makes to them.
        pages = builtInPages();
        savePages(pages);
        for (const CardAddedMigration& row : kCardAddedMigrations) settings_.setBool(row.flag, true);
        settings_.setBool(kDashboardServerRelocatedKey, true);
        return pages;
    }

    const size_t before = pages.size();
    pages.erase(
        std::remove_if(pages.begin(), pages.end(), [](const DashboardPage& p) { return p.id == kRetiredComplianceId; }),
        pages.end());
    if (pages.size() != before) savePages(pages);

    if (ensureBuiltInPages(pages)) savePages(pages);
    if (applyCardAddedMigrations(settings_, pages)) savePages(pages);
    if (relocateServersSection(settings_, pages)) savePages(pages);
    return pages;
}

bool DashboardPagesService::savePages(const std::vector<DashboardPage>& pages) {
    Json list = Json::array();
    for (const DashboardPage& page : pages) list.push_back(pageToJson(page));
    return settings_.setString(kDashboardPagesKey, QString::fromStdString(list.dump()));
}

std::optional<QString> DashboardPagesService::loadActivePageId() const {
    return settings_.getString(kDashboardActivePageKey);
}

bool DashboardPagesService::saveActivePageId(const QString& pageId) {
    return settings_.setString(kDashboardActivePageKey, pageId);
}

void DashboardPagesService::resetDashboardSettings() {
    settings_.remove(kDashboardPagesKey);
    settings_.remove(kDashboardLegacyPagesKey);
    settings_.remove(kDashboardActivePageKey);
    settings_.remove(kDashboardServerRelocatedKey);
}

std::vector<DashboardPage> builtInPages() {
    struct Spec {
        const char* id;
        const char* name;
        std::vector<const char*> sections;
    };
    static const std::vector<Spec> specs = {
        {"overview", "Overview", {"next_actions", "maintenance", "library_stats", "library_health", "audio_issues"}},
        {"quality", "Media Quality", {"media_quality"}},
        {"activity", "Activity", {"file_activity", "library_growth", "content_timeline"}},
        {"explorer", "Explorer", {"library_explorer"}},
        {"servers", "Servers", {"metadata_servers"}},
    };
    std::vector<DashboardPage> pages;
    pages.reserve(specs.size());
    for (const Spec& spec : specs) {
        DashboardPage page;
        page.id = QString::fromLatin1(spec.id);
        page.name = QString::fromLatin1(spec.name);
        page.builtIn = true;
        for (const char* section : spec.sections) page.cards.push_back(sectionCard(QString::fromLatin1(section)));
        pages.push_back(std::move(page));
    }
    return pages;
}

DashboardCard sectionCard(const QString& sectionId) {
    DashboardCard card;
    card.id = QStringLiteral("section_") + sectionId;
    card.cardType = kSectionWidget;
    card.config = Json::object();
    card.config["sectionId"] = sectionId.toStdString();
    return card;
}

std::optional<QString> sectionIdOf(const DashboardCard& card) {
    if (card.cardType != kSectionWidget || !card.config.is_object()) return std::nullopt;
    auto it = card.config.find("sectionId");
    if (it == card.config.end() || !it->is_string()) return std::nullopt;
    return qtext(*it);
}

QStringList sectionIdsOf(const DashboardPage& page) {
    QStringList ids;
    for (const DashboardCard& card : page.cards) {
        const std::optional<QString> id = sectionIdOf(card);
        if (id && !id->isEmpty()) ids.append(*id);
    }
    return ids;
}

Json cardToJson(const DashboardCard& card) {
    Json json = Json::object();
    json["id"] = card.id.toStdString();
    json["cardType"] = card.cardType.toStdString();
    json["config"] = card.config.is_object() ? card.config : Json::object();
    return json;
}

Json pageToJson(const DashboardPage& page) {
    Json cards = Json::array();
    for (const DashboardCard& card : page.cards) cards.push_back(cardToJson(card));
    Json json = Json::object();
    json["id"] = page.id.toStdString();
    json["name"] = page.name.toStdString();
    json["cards"] = std::move(cards);
    json["builtIn"] = page.builtIn;
    return json;
}

std::optional<DashboardCard> cardFromJson(const Json& json, QString* error) {
    if (!requireObject(json, "card", error)) return std::nullopt;
    DashboardCard card;
    if (!textMember(json, "id", card.id, error) || !textMember(json, "cardType", card.cardType, error)) {
        return std::nullopt;
    }
    auto config = json.find("config");
    if (config != json.end() && !config->is_null()) {
        if (!config->is_object()) {
            if (error) *error = QStringLiteral("\"config\" is not an object");
            return std::nullopt;
        }
        card.config = *config;
    }
    return card;
}

std::optional<DashboardPage> pageFromJson(const Json& json, QString* error) {
    if (!requireObject(json, "page", error)) return std::nullopt;
    DashboardPage page;
    if (!textMember(json, "id", page.id, error) || !textMember(json, "name", page.name, error)) return std::nullopt;
    auto cards = json.find("cards");
    if (cards != json.end() && !cards->is_null()) {
        if (!cards->is_array()) {
            if (error) *error = QStringLiteral("\"cards\" is not an array");
            return std::nullopt;
        }
        for (const Json& element : *cards) {
            std::optional<DashboardCard> card = cardFromJson(element, error);
            if (!card) return std::nullopt;
            page.cards.push_back(std::move(*card));
        }
    }
    if (!builtInMember(json, page.builtIn, error)) return std::nullopt;
    return page;
}

std::optional<DashboardPage> legacyPageFromJson(const Json& json, QString* error) {
    if (!requireObject(json, "page", error)) return std::nullopt;
    DashboardPage page;
    if (!textMember(json, "id", page.id, error) || !textMember(json, "name", page.name, error)) return std::nullopt;
    auto sectionIds = json.find("sectionIds");
    if (sectionIds != json.end() && !sectionIds->is_null()) {
        const bool allText = sectionIds->is_array() && std::all_of(sectionIds->begin(), sectionIds->end(),
                                                                   [](const Json& v) { return v.is_string(); });
        if (!allText) {
            if (error) *error = QStringLiteral("\"sectionIds\" is not an array of text");
            return std::nullopt;
        }
        for (const Json& id : *sectionIds) page.cards.push_back(sectionCard(qtext(id)));
    }
    if (!builtInMember(json, page.builtIn, error)) return std::nullopt;
    return page;
}

DashboardPage copyPage(const DashboardPage& page) {
    // The records hold their configs by value, so a copy never shares a card
    // with the original.
    return page;
}

QString nextPageId(const std::vector<DashboardPage>& pages) {
    for (int n = 1;; ++n) {
        const QString candidate = QStringLiteral("page_%1").arg(n);
        if (!hasPage(pages, candidate)) return candidate;
    }
}

const DashboardPage* activeDashboardPage(const std::vector<DashboardPage>& pages, const QString& activePageId) {
    for (const DashboardPage& page : pages) {
        if (page.id == activePageId) return &page;
    }
    return pages.empty() ? nullptr : &pages.front();
}

QString activePageIdAfterLoad(const std::vector<DashboardPage>& pages, const std::optional<QString>& storedId) {
    if (hasPage(pages, kOverviewId)) return kOverviewId;
    if (storedId && hasPage(pages, *storedId)) return *storedId;
    return pages.empty() ? QString() : pages.front().id;
}

}  // namespace vlx
