#pragma once

// The JSON forms of row records, for the tables' own source files only (it
// brings in the JSON library):
// - a field as JSON, as in the JSON map of a generated record;
// - the export form of the library export: a fixed list of members, each naming
//   a record field, written in that order with date-times as ISO-8601 texts
//   of local time with the offset, and read back by a restore where a missing member (or a null one for
//   a field that cannot be null) leaves the record's value as it was.

#include "app/db/tables/conventions.h"
#include "app/db/tables/generated_record.h"

#include <nlohmann/json.hpp>

#include <QDateTime>
#include <QString>

#include <optional>
#include <type_traits>
#include <variant>

namespace vlx {

using RecordJson = nlohmann::ordered_json;

// A field as JSON: date-times as milliseconds since the epoch, null as null.
template <class T>
RecordJson recordJsonValue(const T& value) {
    return record::jsonValue<RecordJson>(value);
}

// Export texts of date-times are local time with its offset.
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

// What a restore does with a date-time text that does not parse.
enum class UnreadableDateTime : quint8 {
    Fails,     // the object is refused with a sentence
    LeftAsIs,  // the field keeps its value (a nullable field becomes null)
};

// Reads the members of one object of a restore and keeps the first problem as
// a sentence ("The watch event has a member "season" that is not a whole number.").
class ExportReader {
public:
    ExportReader(const RecordJson& json, QString what, UnreadableDateTime unreadable = UnreadableDateTime::Fails);

    // Each reader leaves `out` as it is when the member is missing, or null
    // for a field that cannot be null; a null sets a nullable field to null.
    void read(const char* key, QString& out) { readValue(key, out); }
    void read(const char* key, qint64& out) { readValue(key, out); }
    void read(const char* key, double& out) { readValue(key, out); }
    void read(const char* key, bool& out) { readValue(key, out); }
    void read(const char* key, QDateTime& out) { readValue(key, out); }
    template <class T>
    void read(const char* key, std::optional<T>& out) {
        if (isNull(key)) {
            out.reset();
            return;
        }
        T value{};
        if (readValue(key, value)) {
            out = std::move(value);
        } else if constexpr (std::is_same_v<T, QDateTime>) {
            if (member(key) && unreadable_ == UnreadableDateTime::LeftAsIs) out.reset();
        }
    }

    // The member, or nothing when it is missing or null.
    const RecordJson* member(const char* key) const;
    bool failed() const { return !error_.isEmpty(); }
    const QString& error() const { return error_; }
    void fail(const char* key, const char* problem);

private:
    // True when the member was there and of the right kind; `out` then holds it.
    bool readValue(const char* key, QString& out);
    bool readValue(const char* key, qint64& out);
    bool readValue(const char* key, double& out);
    bool readValue(const char* key, bool& out);
    bool readValue(const char* key, QDateTime& out);
    bool isNull(const char* key) const;

    const RecordJson& json_;
    QString what_;
    UnreadableDateTime unreadable_;
    QString error_;
};

template <class R, std::size_t N>
RecordJson exportObject(const R& record, const ExportMember<R> (&members)[N]) {
    RecordJson json = RecordJson::object();
    for (const ExportMember<R>& member : members) {
        std::visit([&](auto field) { json[member.key] = exportJsonValue(record.*field); }, member.field);
    }
    return json;
}

template <class R, std::size_t N>
void readExportObject(ExportReader& reader, R& record, const ExportMember<R> (&members)[N]) {
    for (const ExportMember<R>& member : members) {
        std::visit([&](auto field) { reader.read(member.key, record.*field); }, member.field);
    }
}

// The record of a restore, or the sentence of the first problem.
template <class R>
tl::expected<R, QString> restoredRecord(const ExportReader& reader, R record) {
    if (reader.failed()) return tl::make_unexpected(reader.error());
    return record;
}

}  // namespace vlx
