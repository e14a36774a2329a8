#pragma once

// Reading and writing the members of the tables' JSON forms (only for the
// tables' own source files: it brings in the JSON library).

#include "app/db/tables/conventions.h"

#include <nlohmann/json.hpp>

#include <QDateTime>
#include <QString>

#include <optional>

namespace vlx {

inline nlohmann::ordered_json jsonText(const std::optional<QString>& text) {
    return text ? nlohmann::ordered_json(text->toStdString()) : nlohmann::ordered_json(nullptr);
}
inline nlohmann::ordered_json jsonDateTime(const QDateTime& time) {
    return isoDateTimeText(time.toLocalTime()).toStdString();
}
inline nlohmann::ordered_json jsonDateTime(const std::optional<QDateTime>& time) {
    return time ? jsonDateTime(*time) : nlohmann::ordered_json(nullptr);
}

// Reads members of one JSON object and keeps the first problem as a sentence.
class JsonMembers {
public:
    JsonMembers(const nlohmann::ordered_json& json, QString what) : json_(json), what_(std::move(what)) {
        if (!json_.is_object()) fail(QStringLiteral("is not a JSON object"));
    }

    // A text member that must be there.
    QString requiredText(const char* key) {
        const nlohmann::ordered_json* member = find(key);
        if (!member || !member->is_string()) {
            fail(QStringLiteral("needs the text member \"%1\"").arg(QLatin1String(key)));
            return {};
        }
        return QString::fromStdString(member->get<std::string>());
    }
    // A text member that may be missing or null.
    std::optional<QString> optionalText(const char* key) {
        const nlohmann::ordered_json* member = find(key);
        if (!member || member->is_null()) return std::nullopt;
        if (!member->is_string()) {
            fail(QStringLiteral("has a member \"%1\" that is not a text").arg(QLatin1String(key)));
            return std::nullopt;
        }
        return QString::fromStdString(member->get<std::string>());
    }
    QDateTime requiredDateTime(const char* key) {
        const QString text = requiredText(key);
        if (failed()) return {};
        return dateTime(key, text).value_or(QDateTime());
    }
    std::optional<QDateTime> optionalDateTime(const char* key) {
        const std::optional<QString> text = optionalText(key);
        if (!text) return std::nullopt;
        return dateTime(key, *text);
    }

    bool failed() const { return !error_.isEmpty(); }
    const QString& error() const { return error_; }

private:
    const nlohmann::ordered_json* find(const char* key) const {
        if (!json_.is_object()) return nullptr;
        const auto found = json_.find(key);
        return found == json_.end() ? nullptr : &*found;
    }
    std::optional<QDateTime> dateTime(const char* key, const QString& text) {
        auto parsed = parseIsoDateTime(text);
        if (!parsed)
            fail(QStringLiteral("has a member \"%1\" that is not an ISO-8601 date-time").arg(QLatin1String(key)));
        return parsed;
    }
    void fail(const QString& problem) {
        if (error_.isEmpty()) error_ = QStringLiteral("The %1 %2.").arg(what_, problem);
    }

    const nlohmann::ordered_json& json_;
    QString what_;
    QString error_;
};

}  // namespace vlx
