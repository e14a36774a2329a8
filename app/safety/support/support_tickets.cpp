/*
 * Turns support tickets into JSON and back, and keeps two settings: a cache of the tickets and a
 * map of which replies the user has seen. The static readers check each value and fill defaults,
 * and one unreadable part fails the whole ticket list, so a damaged cache reads as empty. Unread
 * tickets are worked out on demand by comparing the newest reply in the cache with the seen mark
 * for the same case id. Nothing is held in memory between calls: each one parses the settings
 * again, and each write replaces a whole setting.
 */
#include "app/safety/support/support_tickets.h"

#include "app/core/json_fields.h"
#include "app/core/settings_store.h"
#include "app/core/untrusted_json.h"

namespace vlx::support {

namespace {

// A text field: absent or null keeps `out`; any other type than text fails.
bool readTicketText(const Json* value, QString& out) {
    if (!value) return true;
    if (!value->is_string()) return false;
    out = toQString(value->get<std::string>());
    return true;
}

// Text that is empty or not an ISO time gives an invalid stamp, which callers replace. A stamp
// with an offset is turned into UTC, so 12:00:00+02:00 becomes 10:00:00 UTC and is later written
// with "Z".
QDateTime parseTicketStamp(const QString& text) {
    const QDateTime stamp = QDateTime::fromString(text, Qt::ISODate);
    if (!stamp.isValid()) return {};
    return stamp.timeSpec() == Qt::LocalTime ? stamp : stamp.toUTC();
}

// Milliseconds are written so that a stamp read back has the same epoch value as before. An
// invalid stamp gives empty text, which the readers treat as a missing time.
std::string ticketStampText(const QDateTime& stamp) {
    return toStdString(stamp.toString(Qt::ISODateWithMs));
}

// A list field: absent or null is empty; anything but an array of readable
// entries fails.
template <typename Entry, typename Read>
bool readTicketList(const Json* value, QList<Entry>& out, Read read) {
    if (!value) return true;
    if (!value->is_array()) return false;
    for (const Json& item : *value) {
        std::optional<Entry> entry = read(item);
        // Entries read before the bad one are already in `out`, so a caller must drop its whole
        // result on false, as both callers here do.
        if (!entry) return false;
        out.append(std::move(*entry));
    }
    return true;
}

std::optional<SupportMessage> supportMessageFromJson(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    SupportMessage message;
    // A message without an author keeps the default "user", so newestSupportReply does not count
    // it as a reply. "sender" is only read; supportMessageToJson writes "author".
    if (!readTicketText(fieldOf(value, "body"), message.body) ||
        !readTicketText(firstFieldOf(value, {"author", "sender"}), message.author))
        return std::nullopt;
    const Json* stamp = firstFieldOf(value, {"created_at", "timestamp"});
    // The type is tested here rather than through readTicketText, so a number in this field does
    // not fail the message. The stamp stays invalid and the next line sets the current time.
    if (stamp && stamp->is_string()) message.createdAt = parseTicketStamp(toQString(stamp->get<std::string>()));
    if (!message.createdAt.isValid()) message.createdAt = QDateTime::currentDateTime();
    return message;
}

std::optional<SupportIssue> supportIssueFromJson(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    SupportIssue issue;
    QString reference;
    if (!readTicketText(fieldOf(value, "summary"), issue.summary) ||
        !readTicketText(fieldOf(value, "kind"), issue.kind) || !readTicketText(fieldOf(value, "status"), issue.status) ||
        !readTicketText(fieldOf(value, "gh_issue_ref"), reference))
        return std::nullopt;
    // Empty text and an absent key both leave the reference unset, so supportIssueToJson never has
    // to write an empty one for an issue read here.
    if (!reference.isEmpty()) issue.ghIssueRef = reference;
    return issue;
}

// A setting that is not there and one that does not parse both give none. Callers still have to
// check the type of what they get, since any valid JSON passes.
std::optional<Json> parsedSupportSetting(const SettingsStore& settings, const char* key) {
    const std::optional<QString> text = settings.getString(QLatin1String(key));
    if (!text) return std::nullopt;
    Json value = parseUntrustedJson<Json>(text->toStdString());
    if (value.is_discarded()) return std::nullopt;
    return value;
}

}  // namespace

Json supportMessageToJson(const SupportMessage& message) {
    return Json{{"body", toStdString(message.body)},
                {"author", toStdString(message.author)},
                {"created_at", ticketStampText(message.createdAt)}};
}

Json supportIssueToJson(const SupportIssue& issue) {
    // Each inner list must be a pair that starts with text; otherwise the JSON library builds an
    // array instead of an object.
    Json object{{"summary", toStdString(issue.summary)},
                {"kind", toStdString(issue.kind)},
                {"status", toStdString(issue.status)}};
    if (issue.ghIssueRef) object["gh_issue_ref"] = toStdString(*issue.ghIssueRef);
    return object;
}

Json supportTicketToJson(const SupportTicket& ticket) {
    Json issues = Json::array();
    for (const SupportIssue& issue : ticket.issues) issues.push_back(supportIssueToJson(issue));
    Json responses = Json::array();
    for (const SupportMessage& message : ticket.responses) responses.push_back(supportMessageToJson(message));
    return Json{{"case_id", toStdString(ticket.caseId)},
                {"title", toStdString(ticket.title)},
                {"category", toStdString(ticket.category)},
                {"status", toStdString(ticket.status)},
                {"created_at", ticketStampText(ticket.createdAt)},
                {"updated_at", ticketStampText(ticket.updatedAt)},
                {"issues", std::move(issues)},
                {"responses", std::move(responses)}};
}

// The two times are read as text first: a wrong JSON type fails the ticket, while text that is no
// time only leads to the fallback further down.
std::optional<SupportTicket> supportTicketFromJson(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    SupportTicket ticket;
    QString created;
    QString updated;
    if (!readTicketText(fieldOf(value, "case_id"), ticket.caseId) ||
        !readTicketText(fieldOf(value, "title"), ticket.title) ||
        !readTicketText(fieldOf(value, "category"), ticket.category) ||
        !readTicketText(fieldOf(value, "status"), ticket.status) ||
        !readTicketText(fieldOf(value, "created_at"), created) ||
        !readTicketText(fieldOf(value, "updated_at"), updated) ||
        !readTicketList(fieldOf(value, "issues"), ticket.issues, supportIssueFromJson) ||
        !readTicketList(fieldOf(value, "responses"), ticket.responses, supportMessageFromJson))
        return std::nullopt;
    ticket.createdAt = parseTicketStamp(created);
    if (!ticket.createdAt.isValid()) ticket.createdAt = QDateTime::currentDateTime();
    // This has to follow the creation time, which is by now valid and serves as the fallback.
    ticket.updatedAt = parseTicketStamp(updated);
    if (!ticket.updatedAt.isValid()) ticket.updatedAt = ticket.createdAt;
    return ticket;
}

// One bad entry loses the list: of ten tickets with one unreadable, none are returned.
std::optional<QList<SupportTicket>> supportTicketsFromJson(const Json& value) {
    QList<SupportTicket> tickets;
    if (!value.is_array() || !readTicketList(&value, tickets, supportTicketFromJson)) return std::nullopt;
    return tickets;
}

Json supportTicketsToJson(const QList<SupportTicket>& tickets) {
    Json array = Json::array();
    for (const SupportTicket& ticket : tickets) array.push_back(supportTicketToJson(ticket));
    return array;
}

std::optional<QDateTime> newestSupportReply(const SupportTicket& ticket) {
    std::optional<QDateTime> newest;
    for (const SupportMessage& message : ticket.responses) {
        if (message.author == u"user") continue;
        // Stamps are compared as instants, so UTC and local ones can be mixed in a thread.
        if (!newest || message.createdAt > *newest) newest = message.createdAt;
    }
    return newest;
}

QList<SupportTicket> readCachedTickets(const SettingsStore& settings) {
    const std::optional<Json> value = parsedSupportSetting(settings, kSupportCasesCacheKey);
    if (!value) return {};
    return supportTicketsFromJson(*value).value_or(QList<SupportTicket>());
}

// The seen marks live under their own key and are not touched, so replies already looked at stay
// read after the cache is refreshed.
void writeCachedTickets(SettingsStore& settings, const QList<SupportTicket>& tickets) {
    settings.setString(QLatin1String(kSupportCasesCacheKey), QString::fromStdString(supportTicketsToJson(tickets).dump()));
}

QMap<QString, qint64> readSeenTickets(const SettingsStore& settings) {
    QMap<QString, qint64> seen;
    const std::optional<Json> value = parsedSupportSetting(settings, kSupportSeenKey);
    if (!value || !value->is_object()) return seen;
    for (const auto& [key, mark] : value->items())
        seen.insert(toQString(key), mark.is_number_integer() ? mark.get<qint64>() : 0);
    return seen;
}

QList<SupportTicket> unreadTickets(const SettingsStore& settings) {
    const QList<SupportTicket> cached = readCachedTickets(settings);
    if (cached.isEmpty()) return {};
    const QMap<QString, qint64> seen = readSeenTickets(settings);
    QList<SupportTicket> unread;
    for (const SupportTicket& ticket : cached) {
        const std::optional<QDateTime> newest = newestSupportReply(ticket);
        // The comparison is strict. With the newest reply at 5000 ms, a mark of 5000 is read and a
        // mark of 4999 is unread; a case without a mark counts as 0.
        if (newest && seen.value(ticket.caseId, 0) < newest->toMSecsSinceEpoch()) unread.append(ticket);
    }
    return unread;
}

int unreadTicketCount(const SettingsStore& settings) { return int(unreadTickets(settings).size()); }

void markTicketSeen(SettingsStore& settings, const QString& caseId) {
    const QList<SupportTicket> cached = readCachedTickets(settings);
    const auto ticket =
        std::find_if(cached.begin(), cached.end(), [&](const SupportTicket& entry) { return entry.caseId == caseId; });
    if (ticket == cached.end()) return;
    // The mark comes from the cached reply and not from the clock, so a reply that reaches the
    // cache later with a later stamp still shows as unread.
    const std::optional<QDateTime> newest = newestSupportReply(*ticket);
    if (!newest) return;
    // The stored text is replaced whole, so the marks of the other cases are read first and
    // written back with the new one.
    QMap<QString, qint64> seen = readSeenTickets(settings);
    seen.insert(caseId, newest->toMSecsSinceEpoch());
    Json object = Json::object();
    for (auto entry = seen.cbegin(); entry != seen.cend(); ++entry) object[toStdString(entry.key())] = entry.value();
    settings.setString(QLatin1String(kSupportSeenKey), QString::fromStdString(object.dump()));
}

}  // namespace vlx::support
