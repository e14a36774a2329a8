/*
 * Turns the parsed JSON of the status file into a typed document. `parseServiceStatus` checks the
 * schema and version, then reads each list through a reader that accepts or drops one entry at a
 * time. Only a wrong envelope refuses the whole document; a bad entry or optional field costs just
 * itself. Texts, ids and list lengths are bounded on the way, since the input comes from the
 * network.
 */
#include "app/safety/support/service_status_document.h"

#include "app/core/small_helpers.h"
#include "app/core/text_sanitizer.h"

namespace vlx::support {

namespace {

constexpr std::size_t kMaxEntries = 20;
constexpr qsizetype kMaxWindowComponents = 10;

// The pointer leads into `object` and is good only while that lives; null means the key is absent.
const Json* memberOf(const Json& object, const char* key) {
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

// Cut to four times the limit before cleaning, so a huge text costs little: for a limit of 120, at
// most 480 characters reach the sanitizer. A missing or non-text value gives an empty text.
QString displayText(const Json* value, int limit) {
    if (!value || !value->is_string()) return {};
    const QString text = QString::fromStdString(value->get<std::string>());
    return sanitizeDisplayText(text.left(4 * limit), limit);
}

// The words must match exactly, case included. Anything else becomes `unknown`, for which
// `statusNoticeFor` shows no notice at all.
OverallStatus overallOf(const Json* value) {
    if (!value || !value->is_string()) return OverallStatus::unknown;
    const std::string text = value->get<std::string>();
    if (text == "operational") return OverallStatus::operational;
    if (text == "degraded") return OverallStatus::degraded;
    if (text == "outage") return OverallStatus::outage;
    if (text == "maintenance") return OverallStatus::maintenance;
    return OverallStatus::unknown;
}

// An unrecognised word becomes `unknown`, which `lookupPauseText` does not report as trouble.
ComponentStatus componentStatusOf(const Json* value) {
    if (!value || !value->is_string()) return ComponentStatus::unknown;
    const std::string text = value->get<std::string>();
    if (text == "up") return ComponentStatus::up;
    if (text == "slow") return ComponentStatus::slow;
    if (text == "down") return ComponentStatus::down;
    if (text == "maintenance") return ComponentStatus::maintenance;
    return ComponentStatus::unknown;
}

// The id is essential and the status is not: without a usable id the entry is dropped, without a
// readable status it stays as `unknown`.
std::optional<StatusComponent> componentOf(const Json& entry) {
    if (!entry.is_object()) return std::nullopt;
    const Json* id = memberOf(entry, "id");
    const auto cleaned = id ? statusIdentifier(*id) : std::nullopt;
    if (!cleaned) return std::nullopt;
    return StatusComponent{*cleaned, componentStatusOf(memberOf(entry, "status"))};
}

std::optional<MaintenanceWindow> windowOf(const Json& entry) {
    if (!entry.is_object()) return std::nullopt;
    const Json* id = memberOf(entry, "id");
    const Json* starts = memberOf(entry, "starts_at");
    const Json* ends = memberOf(entry, "ends_at");
    const auto cleaned = id ? statusIdentifier(*id) : std::nullopt;
    const auto startsAt = starts ? statusTime(*starts) : std::nullopt;
    const auto endsAt = ends ? statusTime(*ends) : std::nullopt;
    // Later code relies on the end being after the start; with both equal, a window could never be
    // in effect. A missing title or message is no reason to refuse, it just stays empty.
    if (!cleaned || !startsAt || !endsAt || *endsAt <= *startsAt) return std::nullopt;
    MaintenanceWindow window{*cleaned, displayText(memberOf(entry, "title"), 120),
                             displayText(memberOf(entry, "message"), 300), {}, *startsAt, *endsAt};
    // Without this list the window's components stay empty, which `windowCovers` takes as covering
    // every area.
    if (const Json* components = memberOf(entry, "components"); components && components->is_array()) {
        for (const Json& component : *components) {
            // Counts the ids kept so far, so unusable and repeated ones do not use up the ten
            // places.
            if (window.components.size() >= kMaxWindowComponents) break;
            const auto componentId = statusIdentifier(component);
            if (componentId && !window.components.contains(*componentId)) window.components.append(*componentId);
        }
    }
    return window;
}

// `read` returns an optional, and an empty one skips the entry. The cap counts accepted entries:
// with 3 bad ones among 23, the other 20 are all kept.
template <class T, class Read>
std::vector<T> entriesOf(const Json* list, Read read) {
    std::vector<T> entries;
    if (!list || !list->is_array()) return entries;
    for (const Json& entry : *list) {
        if (entries.size() >= kMaxEntries) break;
        if (auto accepted = read(entry)) entries.push_back(std::move(*accepted));
    }
    return entries;
}

}  // namespace

std::optional<QString> statusIdentifier(const Json& value) {
    if (!value.is_string()) return std::nullopt;
    return cleanServiceStatusId(QString::fromStdString(value.get<std::string>()));
}

std::optional<QDateTime> statusTime(const Json& value) {
    if (!value.is_string()) return std::nullopt;
    const QString text = QString::fromStdString(value.get<std::string>());
    // The length is bounded before the date parser sees the text.
    if (text.isEmpty() || text.size() > 40) return std::nullopt;
    QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!time.isValid()) return std::nullopt;
    // Brings differing offsets to one base: "2026-12-03T14:00:00+02:00" becomes 12:00 UTC.
    return time.toUTC();
}

std::optional<ServiceStatusDocument> parseServiceStatus(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    const Json* schema = memberOf(value, "schema");
    const Json* version = memberOf(value, "version");
    if (!schema || !schema->is_string() || schema->get<std::string>() != "vlx-service-status") return std::nullopt;
    // Only the integer 1 passes; the text "1" or the number 1.0 is refused.
    if (!version || !version->is_number_integer() || version->get<qint64>() != 1) return std::nullopt;
    ServiceStatusDocument document;
    // A missing or unreadable time does not refuse the document, but `isStatusFresh` then never
    // holds, so outages and component states go unreported while windows still count.
    if (const Json* generated = memberOf(value, "generated_at")) document.generatedAt = statusTime(*generated);
    document.overall = overallOf(memberOf(value, "overall"));
    document.components = entriesOf<StatusComponent>(memberOf(value, "components"), componentOf);
    // Without a maintenance object both window lists stay empty and the rest of the document
    // stands.
    if (const Json* maintenance = memberOf(value, "maintenance"); maintenance && maintenance->is_object()) {
        document.activeWindows = entriesOf<MaintenanceWindow>(memberOf(*maintenance, "active"), windowOf);
        document.upcomingWindows = entriesOf<MaintenanceWindow>(memberOf(*maintenance, "upcoming"), windowOf);
    }
    return document;
}

}  // namespace vlx::support
