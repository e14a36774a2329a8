#pragma once

// The JSON forms of row records, for the tables' own source files only (it
// brings in the JSON library): one writer and one reader for every table.
// - A field as JSON, as in the JSON map of a generated record.
// - The export form of the library export: members written in a fixed order,
//   with date-times as ISO-8601 texts of local time with the offset. A table
//   either lists its members as `ExportMember`s (written and read back by the
//   same list) or writes them one by one with exportJsonValue.
// - ExportReader reads one object of a restore: strict readers refuse a
//   member of the wrong kind with a sentence (the first problem is kept);
//   lenient readers take what fits and give nothing otherwise. A missing
//   member is one that is absent or null.

#include "app/core/json_text.h"
#include "app/db/db_error.h"
#include "app/db/tables/conventions.h"
#include "app/db/tables/generated_record.h"

#include <nlohmann/json.hpp>

#include <QDateTime>
#include <QString>

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace vlx {

using RecordJson = nlohmann::ordered_json;

// A field as JSON: date-times as milliseconds since the epoch, null as null.
template <class T>
RecordJson recordJsonValue(const T& value) {
    return record::jsonValue<RecordJson>(value);
}

// A field in the export form: date-times as local time with the offset
// ("2024-03-01T14:22:05.000+01:00"), null as null.
inline RecordJson exportJsonValue(const QDateTime& value) {
    return isoDateTimeText(value.toLocalTime()).toStdString();
}
template <class T>
RecordJson exportJsonValue(const T& value) {
    return recordJsonValue(value);
}
template <class T>
RecordJson exportJsonValue(const std::optional<T>& value) {
    return value ? exportJsonValue(*value) : RecordJson(nullptr);
}

template <class R>
using ExportField = std::variant<QString R::*, std::optional<QString> R::*, qint64 R::*, std::optional<qint64> R::*,
                                 double R::*, std::optional<double> R::*, bool R::*, std::optional<bool> R::*,
                                 QDateTime R::*, std::optional<QDateTime> R::*>;

template <class R>
struct ExportMember {
    const char* key;
    ExportField<R> field;
};

// What a member-list read does with a date-time text that does not parse.
enum class UnreadableDateTime : quint8 {
    Fails,     // the object is refused with a sentence
    LeftAsIs,  // the field keeps its value (a nullable field becomes null)
};

// Reads the members of one object of a restore and keeps the first problem as
// a sentence ("The watch event has a member "season" that is not a whole number.").
class ExportReader {
public:
    ExportReader(const RecordJson& json, QString what, UnreadableDateTime unreadable = UnreadableDateTime::Fails);
    // A reader of an object whose members are handed over one at a time
    // (`readMember`), as a streaming parser meets them.
    explicit ExportReader(QString what, UnreadableDateTime unreadable = UnreadableDateTime::Fails);

    // Member-list reads: each leaves `out` as it is when the member is
    // missing, or null for a field that cannot be null; a null sets a
    // nullable field to null.
    template <class T>
    void read(const char* key, T& out) {
        readMember(key, found(key), out);
    }
    // The same read of a member's value given here (none when it is absent).
    template <class T>
    void readMember(const char* key, const RecordJson* value, T& out) {
        readValue(key, value, out);
    }
    template <class T>
    void readMember(const char* key, const RecordJson* value, std::optional<T>& out) {
        if (value && value->is_null()) {
            out.reset();
            return;
        }
        T read{};
        if (readValue(key, value, read)) {
            out = std::move(read);
        } else if constexpr (std::is_same_v<T, QDateTime>) {
            if (value && unreadable_ == UnreadableDateTime::LeftAsIs) out.reset();
        }
    }

    // Strict reads that give the value: nothing (or the fallback) when the
    // member is missing, and a refusal when it is of another kind.
    std::optional<QString> textOrNull(const char* key);
    QString text(const char* key, const QString& fallback = {}) { return textOrNull(key).value_or(fallback); }
    bool flag(const char* key, bool fallback);
    std::optional<qint64> wholeOrNull(const char* key);
    qint64 whole(const char* key, qint64 fallback) { return wholeOrNull(key).value_or(fallback); }
    // A date-time text; one that does not parse gives nothing.
    std::optional<QDateTime> dateOrNull(const char* key);
    // A text that must be there; its absence refuses the object.
    QString requiredText(const char* key);
    // Date-time texts that must parse; required ones must also be there.
    QDateTime requiredDateTime(const char* key);
    std::optional<QDateTime> optionalDateTime(const char* key);

    // Lenient reads: what fits, else nothing (or the fallback); never a refusal.
    std::optional<QString> lenientText(const char* key) const;
    // Any number, cut to its whole part.
    std::optional<qint64> lenientWhole(const char* key) const;
    std::optional<QDateTime> lenientDate(const char* key) const;
    // A text cleaned of invisible characters, cut to `maxLength` and trimmed;
    // anything else gives `fallback`.
    std::optional<QString> cleaned(const char* key, int maxLength, std::optional<QString> fallback = {}) const;
    bool onlyTrue(const char* key) const;
    bool notFalse(const char* key) const;

    // The member, or nothing when it is missing or null.
    const RecordJson* member(const char* key) const;
    bool failed() const { return !error_.isEmpty(); }
    const QString& error() const { return error_; }
    // The problem kept so far, leaving the reader without one.
    QString takeError() { return std::exchange(error_, QString()); }
    // Refuses the object: "The <what> has a member "<key>" that <problem>."
    void fail(const char* key, const char* problem);

private:
    // True when the member was there and of the right kind; `out` then holds it.
    bool readValue(const char* key, QString& out) { return readValue(key, member(key), out); }
    bool readValue(const char* key, qint64& out) { return readValue(key, member(key), out); }
    bool readValue(const char* key, bool& out) { return readValue(key, member(key), out); }
    // The same of a value found already; a null one counts as missing.
    bool readValue(const char* key, const RecordJson* value, QString& out);
    bool readValue(const char* key, const RecordJson* value, qint64& out);
    bool readValue(const char* key, const RecordJson* value, double& out);
    bool readValue(const char* key, const RecordJson* value, bool& out);
    bool readValue(const char* key, const RecordJson* value, QDateTime& out);
    // The member as it was written, null included; nothing when it is absent.
    const RecordJson* found(const char* key) const;
    void refuse(const QString& problem);

    const RecordJson* json_;
    QString what_;
    UnreadableDateTime unreadable_;
    QString error_;
};

template <class R, std::size_t N>
RecordJson exportObject(const R& record, const ExportMember<R> (&members)[N]) {
    RecordJson json = RecordJson::object();
    // A member list names each key once, so the members are appended in order
    // without the look-up for an existing key that `json[key]` makes each time.
    auto& entries = static_cast<std::vector<std::pair<const std::string, RecordJson>>&>(
        json.get_ref<RecordJson::object_t&>());
    entries.reserve(N);
    for (const ExportMember<R>& member : members) {
        std::visit([&](auto field) { entries.emplace_back(member.key, exportJsonValue(record.*field)); },
                   member.field);
    }
    return json;
}

// The export form as compact JSON text appended to `out`: the bytes that
// `dump()` of the same values gives, written without building them as JSON
// values first. Texts are written by `appendJsonString`.
void appendJsonNumber(std::string& out, qint64 value);
void appendJsonNumber(std::string& out, double value);
void appendExportValueText(std::string& out, const QDateTime& value);
inline void appendExportValueText(std::string& out, const QString& value) {
    appendJsonString(out, QStringView(value));
}
inline void appendExportValueText(std::string& out, qint64 value) {
    appendJsonNumber(out, value);
}
inline void appendExportValueText(std::string& out, double value) {
    appendJsonNumber(out, value);
}
inline void appendExportValueText(std::string& out, bool value) {
    out += value ? std::string_view("true") : std::string_view("false");
}
template <class T>
void appendExportValueText(std::string& out, const std::optional<T>& value) {
    if (value) {
        appendExportValueText(out, *value);
    } else {
        out += "null";
    }
}

// The text of exportObject(record, members), with the record's id as a last
// member "id" when one is given.
template <class R, std::size_t N>
void appendExportObjectText(std::string& out, const R& record, const ExportMember<R> (&members)[N],
                            std::optional<qint64> id = std::nullopt) {
    out += '{';
    bool first = true;
    for (const ExportMember<R>& member : members) {
        if (!first) out += ',';
        first = false;
        appendJsonString(out, std::string_view(member.key));
        out += ':';
        std::visit([&](auto field) { appendExportValueText(out, record.*field); }, member.field);
    }
    if (id) {
        if (!first) out += ',';
        out += "\"id\":";
        appendJsonNumber(out, *id);
    }
    out += '}';
}

template <class R, std::size_t N>
void readExportObject(ExportReader& reader, R& record, const ExportMember<R> (&members)[N]) {
    for (const ExportMember<R>& member : members) {
        std::visit([&](auto field) { reader.read(member.key, record.*field); }, member.field);
    }
}

// The record of a restore, or the sentence of the first problem.
template <class R>
Result<R> restoredRecord(const ExportReader& reader, R record) {
    if (reader.failed()) return tl::make_unexpected(reader.error());
    return record;
}

// The failure of a restore entry that the reader refused.
inline tl::unexpected<DbError> refusedEntry(const ExportReader& reader) {
    return dbFailure(DbError::Kind::Failed, reader.error());
}

// The objects of a list of the export document, in document order; a value
// that is not a list gives none, and entries that are not objects are passed over.
std::vector<const RecordJson*> objectsOfJsonList(const RecordJson& list);
// The exported id of an entry: a JSON integer of at least 1, or nothing.
std::optional<qint64> exportedId(const RecordJson& entry);
// The same of the value of an entry's "id".
std::optional<qint64> exportedIdValue(const RecordJson& id);

// Reads the objects of one member list as a streaming parser meets their
// members, with the rules of readExportObject over a whole object: a member
// given twice counts as its last copy, and the problem kept is that of the
// first failing member in the list's order.
template <class R>
class ExportMemberStream {
public:
    template <std::size_t N>
    ExportMemberStream(const ExportMember<R> (&members)[N], QString what)
        : members_(members, N), reader_(std::move(what)), seen_(N, false) {}

    // A new object starts: a record with the defaults of a new one.
    void start() {
        record_ = R{};
        std::fill(seen_.begin(), seen_.end(), false);
        problems_.clear();
        id_.reset();
        next_ = 0;
    }

    void member(const std::string& key, const RecordJson& value) {
        if (key == "id") {
            id_ = exportedIdValue(value);
            return;
        }
        const auto index = indexOf(key);
        if (!index) return;
        const ExportMember<R>& member = members_[*index];
        if (seen_[*index]) {
            std::visit([&](auto field) { record_.*field = defaults_.*field; }, member.field);
            std::erase_if(problems_, [&](const auto& problem) { return problem.first == *index; });
        }
        seen_[*index] = true;
        std::visit([&](auto field) { reader_.readMember(member.key, &value, record_.*field); }, member.field);
        if (reader_.failed()) problems_.emplace_back(*index, reader_.takeError());
    }

    // The record of the object, or the sentence of its first problem.
    Result<R> finish() {
        if (problems_.empty()) return std::move(record_);
        const auto first = std::min_element(problems_.begin(), problems_.end(),
                                            [](const auto& a, const auto& b) { return a.first < b.first; });
        return tl::make_unexpected(first->second);
    }
    // The object's id in the document, as exportedId reads it.
    std::optional<qint64> exportedId() const { return id_; }

private:
    // Members come in the list's own order in the documents the program
    // writes, so the next one is tried before the list is searched.
    std::optional<std::size_t> indexOf(const std::string& key) {
        if (next_ < members_.size() && key == members_[next_].key) return next_++;
        for (std::size_t i = 0; i < members_.size(); ++i) {
            if (key == members_[i].key) {
                next_ = i + 1;
                return i;
            }
        }
        return std::nullopt;
    }

    std::span<const ExportMember<R>> members_;
    ExportReader reader_;
    const R defaults_{};
    R record_{};
    std::vector<bool> seen_;
    std::vector<std::pair<std::size_t, QString>> problems_;
    std::optional<qint64> id_;
    std::size_t next_ = 0;
};
// objectsOfJsonList with the entries that carry an exported id first, then
// the others, each group in document order.
std::vector<const RecordJson*> objectsWithIdFirst(const RecordJson& list);
// The entries of a list that the restore reads strictly: a missing or null
// list is empty; a value that is not a list, or an entry that is not an
// object, fails the restore.
DbResult<std::vector<const RecordJson*>> strictObjectsOf(const RecordJson& list, const char* key);

}  // namespace vlx
