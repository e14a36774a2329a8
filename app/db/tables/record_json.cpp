#include "app/db/tables/record_json.h"

#include <cmath>

namespace vlx {

namespace {

std::optional<qint64> wholeNumber(const RecordJson& value) {
    if (value.is_number_integer()) return value.get<qint64>();
    if (value.is_number_float()) {
        const double number = value.get<double>();
        if (std::isfinite(number) && std::trunc(number) == number && std::fabs(number) < 9.0e18) {
            return static_cast<qint64>(number);
        }
    }
    return std::nullopt;
}

}  // namespace

ExportReader::ExportReader(const RecordJson& json, QString what, UnreadableDateTime unreadable)
    : json_(json), what_(std::move(what)), unreadable_(unreadable) {
    if (!json_.is_object()) error_ = QStringLiteral("The %1 is not a JSON object.").arg(what_);
}

const RecordJson* ExportReader::member(const char* key) const {
    if (!json_.is_object()) return nullptr;
    const auto found = json_.find(key);
    if (found == json_.end() || found->is_null()) return nullptr;
    return &*found;
}

bool ExportReader::isNull(const char* key) const {
    if (!json_.is_object()) return false;
    const auto found = json_.find(key);
    return found != json_.end() && found->is_null();
}

void ExportReader::fail(const char* key, const char* problem) {
    if (error_.isEmpty()) {
        error_ = QStringLiteral("The %1 has a member \"%2\" that %3.")
                     .arg(what_, QLatin1String(key), QLatin1String(problem));
    }
}

bool ExportReader::readValue(const char* key, QString& out) {
    const RecordJson* value = member(key);
    if (!value) return false;
    if (!value->is_string()) {
        fail(key, "is not a text");
        return false;
    }
    out = QString::fromStdString(value->get<std::string>());
    return true;
}

bool ExportReader::readValue(const char* key, qint64& out) {
    const RecordJson* value = member(key);
    if (!value) return false;
    const std::optional<qint64> number = wholeNumber(*value);
    if (!number) {
        fail(key, "is not a whole number");
        return false;
    }
    out = *number;
    return true;
}

bool ExportReader::readValue(const char* key, double& out) {
    const RecordJson* value = member(key);
    if (!value) return false;
    if (!value->is_number()) {
        fail(key, "is not a number");
        return false;
    }
    out = value->get<double>();
    return true;
}

bool ExportReader::readValue(const char* key, bool& out) {
    const RecordJson* value = member(key);
    if (!value) return false;
    if (!value->is_boolean()) {
        fail(key, "is not true or false");
        return false;
    }
    out = value->get<bool>();
    return true;
}

bool ExportReader::readValue(const char* key, QDateTime& out) {
    const RecordJson* value = member(key);
    if (!value) return false;
    std::optional<QDateTime> parsed;
    if (value->is_string()) parsed = parseIsoDateTime(QString::fromStdString(value->get<std::string>()));
    if (!parsed) {
        if (unreadable_ == UnreadableDateTime::Fails) fail(key, "is not an ISO-8601 date-time");
        return false;
    }
    out = *parsed;
    return true;
}

}  // namespace vlx
