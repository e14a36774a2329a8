/*
 * Writes field values of row records as compact JSON text, and reads such values back from a
 * restored document with type checks. Writing appends straight to the caller's string, without
 * building JSON values first. Reading starts from a lookup that tells absent from null, then
 * converts the value; strict reads report a wrong kind through one shared error slot that keeps
 * the first problem, so a caller can read all its members and check for failure once at the end.
 * Lenient reads are const and leave that slot alone. The list helpers at the end return pointers
 * into the document, which must outlive them unchanged.
 */
#include "app/db/tables/record_json.h"

#include "app/core/text_sanitizer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <iterator>

namespace vlx {

namespace {

// Takes a float that has no fraction as well, so 3.0 gives 3 while 3.5 gives nothing.
std::optional<qint64> wholeNumber(const RecordJson& value) {
    if (value.is_number_integer()) return value.get<qint64>();
    if (value.is_number_float()) {
        const double number = value.get<double>();
        // The bound lies just below the largest qint64 (about 9.22e18), so the cast that follows
        // is always in range.
        if (std::isfinite(number) && std::trunc(number) == number && std::fabs(number) < 9.0e18) {
            return static_cast<qint64>(number);
        }
    }
    return std::nullopt;
}

// Needs a value from 0 to 99: 7 gives "07". It writes exactly two characters and no terminator, so
// callers can fill in a fixed template.
void appendTwoDigits(char* at, int value) {
    at[0] = static_cast<char>('0' + value / 10);
    at[1] = static_cast<char>('0' + value % 10);
}

}  // namespace

void appendJsonNumber(std::string& out, qint64 value) {
    // The longest qint64 text is 20 characters with its sign, so the conversion cannot run out of
    // room and its error code needs no check.
    char digits[24];
    const auto written = std::to_chars(std::begin(digits), std::end(digits), value);
    out.append(digits, static_cast<std::size_t>(written.ptr - digits));
}

void appendJsonNumber(std::string& out, double value) {
    // JSON has no form for NaN or infinity, so these become null.
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    // The JSON library's own shortest form, so the text is the one it writes.
    char digits[64];
    const char* end = nlohmann::detail::to_chars(std::begin(digits), std::end(digits), value);
    out.append(digits, static_cast<std::size_t>(end - digits));
}

void appendExportValueText(std::string& out, const QDateTime& value) {
    const QDateTime local = value.toLocalTime();
    const QDate date = local.date();
    const QTime time = local.time();
    const int offset = local.offsetFromUtc();
    // The template below has room for a four-digit year and a two-digit offset hour. An invalid
    // date-time, or one outside those widths, takes the general and slower route.
    if (!local.isValid() || date.year() < 1000 || date.year() > 9999 || std::abs(offset) >= 100 * 3600) {
        appendJsonString(out, QStringView(isoDateTimeText(local)));
        return;
    }
    // "yyyy-MM-ddTHH:mm:ss.zzz+HH:MM", as isoDateTimeText writes it.
    char text[] = "\"0000-00-00T00:00:00.000+00:00\"";
    // The fixed positions count the opening quote as index 0, so the year starts at 1: 2024 is
    // written as 20 and then 24.
    const int year = date.year();
    appendTwoDigits(text + 1, year / 100);
    appendTwoDigits(text + 3, year % 100);
    appendTwoDigits(text + 6, date.month());
    appendTwoDigits(text + 9, date.day());
    appendTwoDigits(text + 12, time.hour());
    appendTwoDigits(text + 15, time.minute());
    appendTwoDigits(text + 18, time.second());
    // Three digits in two steps: 5 ms gives '0' and then "05".
    const int msec = time.msec();
    text[21] = static_cast<char>('0' + msec / 100);
    appendTwoDigits(text + 22, msec % 100);
    // The sign is written on its own, so the division works on the absolute value: -12600 seconds
    // gives 210 minutes, written as "-03:30".
    const int minutes = std::abs(offset) / 60;
    text[24] = offset < 0 ? '-' : '+';
    appendTwoDigits(text + 25, minutes / 60);
    appendTwoDigits(text + 28, minutes % 60);
    // The length leaves out the array's terminating zero; both quotes are already part of the
    // template.
    out.append(text, sizeof text - 1);
}

// Keeps a pointer to `json`, which must outlive the reader. With a value that is not an object,
// the refusal is set here and later lookups find nothing.
ExportReader::ExportReader(const RecordJson& json, QString what, UnreadableDateTime unreadable)
    : json_(&json), what_(std::move(what)), unreadable_(unreadable) {
    if (!json_->is_object()) refuse(QStringLiteral("is not a JSON object"));
}

// Without an object, every read that looks up a key sees a missing member.
ExportReader::ExportReader(QString what, UnreadableDateTime unreadable)
    : json_(nullptr), what_(std::move(what)), unreadable_(unreadable) {}

const RecordJson* ExportReader::found(const char* key) const {
    if (!json_ || !json_->is_object()) return nullptr;
    const auto found = json_->find(key);
    return found == json_->end() ? nullptr : &*found;
}

const RecordJson* ExportReader::member(const char* key) const {
    const RecordJson* value = found(key);
    return value && !value->is_null() ? value : nullptr;
}

void ExportReader::refuse(const QString& problem) {
    // Later problems are dropped while one is held. Once `takeError` has emptied the slot, the
    // next problem is kept again; ExportMemberStream relies on this to collect one problem per
    // member.
    if (error_.isEmpty()) error_ = QStringLiteral("The %1 %2.").arg(what_, problem);
}

void ExportReader::fail(const char* key, const char* problem) {
    refuse(QStringLiteral("has a member \"%1\" that %2").arg(QLatin1String(key), QLatin1String(problem)));
}

// In all these overloads false means either a missing member or a wrong kind; only the second sets
// the error. `out` is written on success alone, so a default placed in it beforehand survives.
bool ExportReader::readValue(const char* key, const RecordJson* value, QString& out) {
    if (!value || value->is_null()) return false;
    if (!value->is_string()) {
        fail(key, "is not a text");
        return false;
    }
    out = QString::fromStdString(value->get_ref<const std::string&>());
    return true;
}

bool ExportReader::readValue(const char* key, const RecordJson* value, qint64& out) {
    if (!value || value->is_null()) return false;
    const std::optional<qint64> number = wholeNumber(*value);
    if (!number) {
        fail(key, "is not a whole number");
        return false;
    }
    out = *number;
    return true;
}

bool ExportReader::readValue(const char* key, const RecordJson* value, double& out) {
    if (!value || value->is_null()) return false;
    // Integers pass too: 7 is read as 7.0.
    if (!value->is_number()) {
        fail(key, "is not a number");
        return false;
    }
    out = value->get<double>();
    return true;
}

bool ExportReader::readValue(const char* key, const RecordJson* value, bool& out) {
    if (!value || value->is_null()) return false;
    if (!value->is_boolean()) {
        fail(key, "is not true or false");
        return false;
    }
    out = value->get<bool>();
    return true;
}

bool ExportReader::readValue(const char* key, const RecordJson* value, QDateTime& out) {
    if (!value || value->is_null()) return false;
    std::optional<QDateTime> parsed;
    if (value->is_string()) parsed = parseIsoDateTime(QString::fromStdString(value->get_ref<const std::string&>()));
    if (!parsed) {
        // Under `LeftAsIs` a value that is not a text is passed over just like a text that does
        // not parse; `readMember` then resets a nullable field.
        if (unreadable_ == UnreadableDateTime::Fails) fail(key, "is not an ISO-8601 date-time");
        return false;
    }
    out = *parsed;
    return true;
}

std::optional<QString> ExportReader::textOrNull(const char* key) {
    QString text;
    if (!readValue(key, text)) return std::nullopt;
    return text;
}

bool ExportReader::flag(const char* key, bool fallback) {
    bool value = fallback;
    readValue(key, value);
    return value;
}

std::optional<qint64> ExportReader::wholeOrNull(const char* key) {
    qint64 number = 0;
    if (!readValue(key, number)) return std::nullopt;
    return number;
}

std::optional<QDateTime> ExportReader::dateOrNull(const char* key) {
    const RecordJson* value = member(key);
    if (!value) return std::nullopt;
    // This refusal ignores the `UnreadableDateTime` setting, which governs the member-list reads.
    if (!value->is_string()) {
        fail(key, "is not an ISO-8601 date-time");
        return std::nullopt;
    }
    return parseIsoDateTime(QString::fromStdString(value->get<std::string>()));
}

QString ExportReader::requiredText(const char* key) {
    const RecordJson* value = member(key);
    // Missing, null and wrong kind share one sentence. An empty text is accepted.
    if (!value || !value->is_string()) {
        refuse(QStringLiteral("needs the text member \"%1\"").arg(QLatin1String(key)));
        return {};
    }
    return QString::fromStdString(value->get<std::string>());
}

QDateTime ExportReader::requiredDateTime(const char* key) {
    const QString text = requiredText(key);
    // Also true when an earlier member was refused; the text is then not parsed and an invalid
    // date-time comes back, so check `failed()` before using the result.
    if (failed()) return {};
    const std::optional<QDateTime> parsed = parseIsoDateTime(text);
    if (!parsed) fail(key, "is not an ISO-8601 date-time");
    return parsed.value_or(QDateTime());
}

// Unlike `dateOrNull`, a text that does not parse refuses the object.
std::optional<QDateTime> ExportReader::optionalDateTime(const char* key) {
    const std::optional<QString> text = textOrNull(key);
    if (!text) return std::nullopt;
    const std::optional<QDateTime> parsed = parseIsoDateTime(*text);
    if (!parsed) fail(key, "is not an ISO-8601 date-time");
    return parsed;
}

std::optional<QString> ExportReader::lenientText(const char* key) const {
    const RecordJson* value = member(key);
    if (!value || !value->is_string()) return std::nullopt;
    return QString::fromStdString(value->get<std::string>());
}

std::optional<qint64> ExportReader::lenientWhole(const char* key) const {
    const RecordJson* value = member(key);
    if (!value || !value->is_number()) return std::nullopt;
    if (value->is_number_integer()) return value->get<qint64>();
    const double number = value->get<double>();
    if (!std::isfinite(number)) return std::nullopt;
    // Cuts toward zero: 2.9 gives 2 and -2.9 gives -2, where `wholeOrNull` would refuse both.
    return static_cast<qint64>(std::trunc(number));
}

std::optional<QDateTime> ExportReader::lenientDate(const char* key) const {
    const std::optional<QString> text = lenientText(key);
    return text ? parseIsoDateTime(*text) : std::nullopt;
}

std::optional<QString> ExportReader::cleaned(const char* key, int maxLength, std::optional<QString> fallback) const {
    const std::optional<QString> text = lenientText(key);
    // The fallback stands in for a missing or non-text member, not for a text that becomes short
    // or empty through cleaning.
    if (!text) return fallback;
    return stripInvisibleCharacters(*text, maxLength);
}

// Differs from `notFalse` on everything that is not a boolean: a missing member or the number 1
// gives false here and true there.
bool ExportReader::onlyTrue(const char* key) const {
    const RecordJson* value = member(key);
    return value && value->is_boolean() && value->get<bool>();
}

bool ExportReader::notFalse(const char* key) const {
    const RecordJson* value = member(key);
    return !(value && value->is_boolean() && !value->get<bool>());
}

std::vector<const RecordJson*> objectsOfJsonList(const RecordJson& list) {
    std::vector<const RecordJson*> objects;
    if (!list.is_array()) return objects;
    for (const auto& entry : list) {
        if (entry.is_object()) objects.push_back(&entry);
    }
    return objects;
}

std::optional<qint64> exportedId(const RecordJson& entry) {
    const auto found = entry.find("id");
    return found == entry.end() ? std::nullopt : exportedIdValue(*found);
}

std::optional<qint64> exportedIdValue(const RecordJson& id) {
    // Stricter than `wholeNumber`: a float such as 5.0 is no id, and neither are 0 and negative
    // numbers.
    if (!id.is_number_integer()) return std::nullopt;
    const qint64 number = id.get<qint64>();
    return number >= 1 ? std::optional<qint64>(number) : std::nullopt;
}

std::vector<const RecordJson*> objectsWithIdFirst(const RecordJson& list) {
    std::vector<const RecordJson*> withId;
    std::vector<const RecordJson*> others;
    // The ids are tested but not sorted: entries with ids 9, none, 4 come out as 9, 4, none.
    for (const auto* entry : objectsOfJsonList(list)) (exportedId(*entry) ? withId : others).push_back(entry);
    withId.insert(withId.end(), others.begin(), others.end());
    return withId;
}

DbResult<std::vector<const RecordJson*>> strictObjectsOf(const RecordJson& list, const char* key) {
    std::vector<const RecordJson*> objects;
    // A null list counts as empty, while any other value that is not a list fails.
    if (list.is_null()) return objects;
    if (!list.is_array()) {
        return dbFailure(DbError::Kind::Failed,
                         QStringLiteral("The backup's \"%1\" is not a list.").arg(QLatin1String(key)));
    }
    for (const auto& entry : list) {
        // The first bad entry fails the whole list, and the objects gathered before it are not
        // returned; `objectsOfJsonList` would skip it instead.
        if (!entry.is_object()) {
            return dbFailure(
                DbError::Kind::Failed,
                QStringLiteral("The backup's \"%1\" holds an entry that is not an object.").arg(QLatin1String(key)));
        }
        objects.push_back(&entry);
    }
    return objects;
}

}  // namespace vlx
