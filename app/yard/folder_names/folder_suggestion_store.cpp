/*
 * Saves the proposals of a folder-name check as a JSON document and loads them back. The object
 * holds only the file path, so every read goes to the disk. Reading is strict about the document
 * and lenient about its entries: a wrong schema, version or check time rejects everything, while
 * an incomplete proposal is dropped alone. Member names are spelt out in both write and read and
 * must change together.
 */
#include "app/yard/folder_names/folder_suggestion_store.h"

#include "app/core/file_io.h"
#include "app/core/json.h"
#include "app/core/json_text.h"
#include "app/core/untrusted_json.h"
#include "app/naming/document_json.h"

#include <QDebug>

#include <nlohmann/json.hpp>

namespace vlx {

namespace {

constexpr const char* kSchema = "vlx-folder-suggestions";
// The highest version that read accepts; a document with a greater number is ignored whole.
constexpr qint64 kVersion = 1;

}  // namespace

FolderSuggestionStore::FolderSuggestionStore(QString filePath) : filePath_(std::move(filePath)) {}

bool FolderSuggestionStore::write(const QDateTime& checkedAt, const std::vector<FolderSuggestion>& suggestions) const {
    Json list = Json::array();
    for (const FolderSuggestion& suggestion : suggestions) {
        list.push_back(Json{{"folderPath", utf8(suggestion.folderPath)},
                            {"currentName", utf8(suggestion.currentName)},
                            {"suggestedName", utf8(suggestion.suggestedName)},
                            {"reason", utf8(suggestion.reason)},
                            {"priority", utf8(folderSuggestionPriorityName(suggestion.priority))},
                            {"category", utf8(suggestion.category)}});
    }
    // The check time is stored in UTC with milliseconds, and read turns it back into local time,
    // so a changed time zone does not shift the moment it stands for.
    const Json document{{"schema", kSchema},
                        {"version", kVersion},
                        {"checkedAt", utf8(checkedAt.toUTC().toString(Qt::ISODateWithMs))},
                        {"suggestions", std::move(list)}};
    const std::string text = document.dump(2);
    const auto written = writeFileAtomically(filePath_, QByteArray::fromStdString(text));
    if (!written) qWarning().noquote() << QStringLiteral("FolderSuggestionStore: write failed - ") + written.error();
    return written.has_value();
}

std::optional<StoredFolderSuggestions> FolderSuggestionStore::read() const {
    const auto bytes = readFileIfPresent(filePath_);
    // Two levels of failure: an error means the file could not be read and is logged, while an
    // empty value inside a success means there is no file, which is normal before the first check
    // and stays silent.
    if (!bytes) {
        qWarning().noquote() << QStringLiteral("FolderSuggestionStore: unreadable - ") + bytes.error();
        return std::nullopt;
    }
    if (!*bytes) return std::nullopt;
    const Json document = parseUntrustedJson<Json>(**bytes);
    if (document.is_discarded()) {
        qWarning().noquote() << QStringLiteral("FolderSuggestionStore: unreadable - not JSON");
        return std::nullopt;
    }
    // A missing schema member compares as unequal too, so it is rejected like a foreign one.
    if (!document.is_object() || jsonTextMember(document, "schema") != QLatin1String(kSchema)) return std::nullopt;
    const auto version = document.find("version");
    // The type is tested before the value is fetched, because get would throw on a text. Version 1
    // passes; 2, "1" and 1.0 are refused.
    if (version == document.end() || !version->is_number_integer() || version->get<qint64>() > kVersion)
        return std::nullopt;
    const std::optional<QString> checkedAtText = jsonTextMember(document, "checkedAt");
    const QDateTime checkedAt = checkedAtText ? QDateTime::fromString(*checkedAtText, Qt::ISODateWithMs) : QDateTime();
    const auto list = document.find("suggestions");
    // A missing check time has become an invalid QDateTime by now, so one test covers both cases.
    // An empty list passes, as the result of a check that proposed nothing.
    if (!checkedAt.isValid() || list == document.end() || !list->is_array()) return std::nullopt;

    StoredFolderSuggestions stored;
    stored.checkedAt = checkedAt.toLocalTime();
    for (const Json& entry : *list) {
        const auto folderPath = jsonTextMember(entry, "folderPath");
        const auto currentName = jsonTextMember(entry, "currentName");
        const auto suggestedName = jsonTextMember(entry, "suggestedName");
        const auto reason = jsonTextMember(entry, "reason");
        if (!folderPath || !currentName || !suggestedName || !reason) continue;
        // The values follow the field order of FolderSuggestion, which puts folderPath last. A
        // missing priority or category does not cost the entry: the priority reads as high and the
        // category stays empty.
        stored.suggestions.push_back(
            {*currentName, *suggestedName, *reason,
             folderSuggestionPriorityFromName(jsonTextMember(entry, "priority").value_or(QString())),
             jsonTextMember(entry, "category").value_or(QString()), *folderPath});
    }
    return stored;
}

}  // namespace vlx
