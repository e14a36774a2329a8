#pragma once

// Reading the members of one object of the library export document back into
// a record (only for the tables' own source files: it brings in the JSON
// library). A missing value is one that is absent or null. Strict readers
// fail the restore on a value of another type, keeping the first problem as a
// sentence; lenient readers take what fits and give null otherwise.

#include "app/core/text_sanitizer.h"
#include "app/db/tables/json_members.h"

#include <nlohmann/json.hpp>

#include <QDateTime>
#include <QString>

#include <cmath>
#include <optional>
#include <vector>

namespace vlx {

inline nlohmann::ordered_json jsonInteger(const std::optional<qint64>& value) {
    return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
}

class ExportFields {
public:
    ExportFields(const nlohmann::ordered_json& json, QString what) : json_(json), what_(std::move(what)) {
        if (!json_.is_object()) fail(QStringLiteral("is not a JSON object"));
    }

    // A text, or `fallback` when missing.
    QString text(const char* key, const QString& fallback = {}) { return textOrNull(key).value_or(fallback); }
    std::optional<QString> textOrNull(const char* key) {
        const auto* member = find(key);
        if (!member) return std::nullopt;
        if (!member->is_string()) return wrongType(key, "a text");
        return QString::fromStdString(member->get<std::string>());
    }
    bool flag(const char* key, bool fallback) {
        const auto* member = find(key);
        if (!member) return fallback;
        if (!member->is_boolean()) {
            wrongType(key, "true or false");
            return fallback;
        }
        return member->get<bool>();
    }
    // A JSON integer; a number with a fraction fails.
    qint64 whole(const char* key, qint64 fallback) { return wholeOrNull(key).value_or(fallback); }
    std::optional<qint64> wholeOrNull(const char* key) {
        const auto* member = find(key);
        if (!member) return std::nullopt;
        if (!member->is_number_integer()) return wrongType(key, "a whole number");
        return member->get<qint64>();
    }
    // An ISO-8601 text; one that does not parse gives null.
    std::optional<QDateTime> dateOrNull(const char* key) {
        const auto* member = find(key);
        if (!member) return std::nullopt;
        if (!member->is_string()) return wrongType(key, "a date-time text");
        return parseIsoDateTime(QString::fromStdString(member->get<std::string>()));
    }

    std::optional<QString> lenientText(const char* key) const {
        const auto* member = find(key);
        if (!member || !member->is_string()) return std::nullopt;
        return QString::fromStdString(member->get<std::string>());
    }
    // Any JSON number, cut to its whole part.
    std::optional<qint64> lenientWhole(const char* key) const {
        const auto* member = find(key);
        if (!member || !member->is_number()) return std::nullopt;
        if (member->is_number_integer()) return member->get<qint64>();
        const double value = member->get<double>();
        if (!std::isfinite(value)) return std::nullopt;
        return static_cast<qint64>(std::trunc(value));
    }
    std::optional<QDateTime> lenientDate(const char* key) const {
        const std::optional<QString> text = lenientText(key);
        return text ? parseIsoDateTime(*text) : std::nullopt;
    }
    // A text cleaned of invisible characters, cut to `maxLength` and trimmed;
    // anything else gives `fallback`.
    std::optional<QString> cleaned(const char* key, int maxLength, std::optional<QString> fallback = {}) const {
        const std::optional<QString> text = lenientText(key);
        if (!text) return fallback;
        return stripInvisibleCharacters(*text, maxLength);
    }
    bool onlyTrue(const char* key) const {
        const auto* member = find(key);
        return member && member->is_boolean() && member->get<bool>();
    }
    bool notFalse(const char* key) const {
        const auto* member = find(key);
        return !(member && member->is_boolean() && !member->get<bool>());
    }

    bool failed() const { return !error_.isEmpty(); }
    const QString& error() const { return error_; }

private:
    const nlohmann::ordered_json* find(const char* key) const {
        if (!json_.is_object()) return nullptr;
        const auto found = json_.find(key);
        if (found == json_.end() || found->is_null()) return nullptr;
        return &*found;
    }
    std::nullopt_t wrongType(const char* key, const char* expected) {
        fail(QStringLiteral("has a member \"%1\" that is not %2").arg(QLatin1String(key), QLatin1String(expected)));
        return std::nullopt;
    }
    void fail(const QString& problem) {
        if (error_.isEmpty()) error_ = QStringLiteral("The %1 %2.").arg(what_, problem);
    }

    const nlohmann::ordered_json& json_;
    QString what_;
    QString error_;
};

}  // namespace vlx

namespace vlx {

// The objects of a list of the export document, in document order; a value
// that is not a list gives none, and entries that are not objects are passed over.
inline std::vector<const nlohmann::ordered_json*> objectsOfJsonList(const nlohmann::ordered_json& list) {
    std::vector<const nlohmann::ordered_json*> objects;
    if (!list.is_array()) return objects;
    for (const auto& entry : list) {
        if (entry.is_object()) objects.push_back(&entry);
    }
    return objects;
}

// The exported id of an entry: a JSON integer of at least 1, or nothing.
inline std::optional<qint64> exportedId(const nlohmann::ordered_json& entry) {
    const auto found = entry.find("id");
    if (found == entry.end() || !found->is_number_integer()) return std::nullopt;
    const qint64 id = found->get<qint64>();
    return id >= 1 ? std::optional<qint64>(id) : std::nullopt;
}

// objectsOfJsonList with the entries that carry an exported id first, then
// the others, each group in document order.
inline std::vector<const nlohmann::ordered_json*> objectsWithIdFirst(const nlohmann::ordered_json& list) {
    std::vector<const nlohmann::ordered_json*> withId;
    std::vector<const nlohmann::ordered_json*> others;
    for (const auto* entry : objectsOfJsonList(list)) (exportedId(*entry) ? withId : others).push_back(entry);
    withId.insert(withId.end(), others.begin(), others.end());
    return withId;
}

}  // namespace vlx

namespace vlx {

// The entries of a list that the restore reads strictly: a missing or null
// list is empty; a value that is not a list, or an entry that is not an
// object, fails the restore.
inline DbResult<std::vector<const nlohmann::ordered_json*>> strictObjectsOf(const nlohmann::ordered_json& list,
                                                                            const char* key) {
    std::vector<const nlohmann::ordered_json*> objects;
    if (list.is_null()) return objects;
    if (!list.is_array()) {
        return dbFailure(DbError::Kind::Failed,
                         QStringLiteral("The backup's \"%1\" is not a list.").arg(QLatin1String(key)));
    }
    for (const auto& entry : list) {
        if (!entry.is_object()) {
            return dbFailure(
                DbError::Kind::Failed,
                QStringLiteral("The backup's \"%1\" holds an entry that is not an object.").arg(QLatin1String(key)));
        }
        objects.push_back(&entry);
    }
    return objects;
}

// The failure of a restore entry that a strict reader refused.
inline tl::unexpected<DbError> refusedEntry(const ExportFields& fields) {
    return dbFailure(DbError::Kind::Failed, fields.error());
}

}  // namespace vlx
