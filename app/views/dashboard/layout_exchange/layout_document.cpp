/*
 * Writes dashboard pages as a JSON document and reads such a document back into pages. On the way
 * in, `readPastedLayout` trims the text and limits its size, then `parseLayoutDocument` checks the
 * root, schema, version and pages in that order and stops at the first failure with a message for
 * the user. `mergeImportedPages` is a separate last step that adds the pages to a working list and
 * settles id clashes. No step keeps state, and the working list changes only in the merge.
 */
#include "app/views/dashboard/layout_exchange/layout_document.h"

#include "app/core/clock.h"
#include "app/core/json.h"
#include "app/core/untrusted_json.h"
#include "app/views/dashboard/pages/dashboard_pages_store.h"

#include <QSet>

#include <algorithm>

namespace vlx {

namespace {

// A refusal has a message and no pages; a successful import leaves the message empty.
LayoutImport refused(const QString& message) {
    return LayoutImport{{}, message};
}

// A member's value as the messages quote it: text as it is, a missing member
// as null, anything else in its JSON form.
QString quotedValue(const Json& object, const char* name) {
    auto it = object.find(name);
    if (it == object.end()) return QStringLiteral("\"null\"");
    // Text is taken directly because `dump` would add quotes and escapes of its own inside the
    // ones added below.
    const QString text =
        it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString::fromStdString(it->dump());
    return QLatin1Char('"') + text + QLatin1Char('"');
}

bool supportedVersion(const Json& object) {
    auto it = object.find("version");
    if (it == object.end() || !it->is_number_integer()) return false;
    // Large unsigned values need their own comparison. Read as signed, 18446744073709551615 would
    // become -1 and pass as an old version.
    if (it->is_number_unsigned()) return it->get<std::uint64_t>() <= static_cast<std::uint64_t>(kLayoutDocumentVersion);
    return it->get<std::int64_t>() <= kLayoutDocumentVersion;
}

// Repeated card ids within one page get "_2", "_3", … so that each card of
// the page is its own.
void makeCardIdsDistinct(DashboardPage& page) {
    QSet<QString> seen;
    // All ids are gathered first so that a new suffix cannot take the id of a later card. For "a",
    // "a", "a_2" the second card finds "a_2" in use and becomes "a_3", and the third keeps its id.
    for (const DashboardCard& card : page.cards) seen.insert(card.id);
    QSet<QString> kept;
    for (DashboardCard& card : page.cards) {
        if (!kept.contains(card.id)) {
            kept.insert(card.id);
            continue;
        }
        int n = 2;
        QString candidate;
        do {
            candidate = card.id + QStringLiteral("_%1").arg(n++);
        } while (seen.contains(candidate));
        card.id = candidate;
        seen.insert(candidate);
        kept.insert(candidate);
    }
}

}  // namespace

QString buildLayoutDocument(const std::vector<DashboardPage>& pages, const QString& scope, const Clock& clock) {
    Json list = Json::array();
    for (const DashboardPage& page : pages) list.push_back(pageToJson(page));
    Json document = Json::object();
    document["schema"] = kLayoutDocumentSchema;
    document["version"] = kLayoutDocumentVersion;
    // The time and the scope only inform a reader of the document; `parseLayoutDocument` does not
    // look at them.
    document["exportedAt"] = clock.now().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz")).toStdString();
    document["scope"] = scope.toStdString();
    document["pages"] = std::move(list);
    return QString::fromStdString(document.dump(2));
}

LayoutImport parseLayoutDocument(const QString& text) {
    const Json root = parseUntrustedJson<Json>(text.toUtf8());
    // A parse error arrives as a discarded value and not as an exception, so it is tested before
    // anything is looked up in the root.
    if (root.is_discarded()) return refused(QStringLiteral("Not valid JSON."));
    if (!root.is_object()) return refused(QStringLiteral("Expected a JSON object at the root."));

    auto schema = root.find("schema");
    if (schema == root.end() || !schema->is_string() || schema->get<std::string>() != kLayoutDocumentSchema) {
        return refused(QStringLiteral("Unknown schema %1. Expected \"%2\".")
                           .arg(quotedValue(root, "schema"), QLatin1String(kLayoutDocumentSchema)));
    }
    if (!supportedVersion(root)) {
        return refused(QStringLiteral("Unsupported export version %1. Max supported is %2.")
                           .arg(quotedValue(root, "version"))
                           .arg(kLayoutDocumentVersion));
    }
    auto pages = root.find("pages");
    if (pages == root.end() || !pages->is_array())
        return refused(QStringLiteral("Missing or invalid \"pages\" array."));

    LayoutImport result;
    for (const Json& element : *pages) {
        // One bad entry does not spoil the import: of three entries with one unreadable, two pages
        // remain. The import is refused only when none is left.
        if (!element.is_object()) continue;
        if (std::optional<DashboardPage> page = pageFromJson(element)) result.pages.push_back(std::move(*page));
    }
    if (result.pages.empty()) return refused(QStringLiteral("No valid pages found in the payload."));
    return result;
}

LayoutImport readPastedLayout(const QString& pasted) {
    const QString text = pasted.trimmed();
    if (text.isEmpty()) return refused(QStringLiteral("Paste a JSON payload first."));
    // The limit is in UTF-8 bytes, which are never fewer than the string's UTF-16 units, so the
    // first test refuses huge texts without converting them. 600,000 two-byte characters pass it
    // but fail the second with 1,200,000 bytes.
    if (text.size() > kLayoutDocumentMaxBytes || text.toUtf8().size() > kLayoutDocumentMaxBytes) {
        return refused(QStringLiteral("Not valid JSON."));
    }
    return parseLayoutDocument(text);
}

// `imported` must not be the same vector as `working`, since appending would upset the loop over
// it.
void mergeImportedPages(std::vector<DashboardPage>& working, const std::vector<DashboardPage>& imported) {
    for (const DashboardPage& source : imported) {
        DashboardPage page = copyPage(source);
        page.builtIn = false;
        // `working` already includes the pages appended in earlier rounds, so two imported pages
        // with the same id clash here too: the first may keep it, the second gets a new one.
        const bool taken = std::any_of(working.begin(), working.end(),
                                       [&](const DashboardPage& existing) { return existing.id == page.id; });
        if (taken) page.id = nextPageId(working);
        makeCardIdsDistinct(page);
        working.push_back(std::move(page));
    }
}

}  // namespace vlx
