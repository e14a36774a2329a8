#pragma once

#include <QDateTime>
#include <QString>

#include <optional>
#include <variant>
#include <vector>

namespace vlx {

// One value as SQLite stores it. The schema has no blob columns.
using SqlValue = std::variant<std::monostate, qint64, double, QString>;
using SqlParams = std::vector<SqlValue>;

// Stored forms of the column kinds: booleans as 0/1, date-times as whole
// seconds since the epoch (milliseconds divided by 1000, the remainder dropped).
inline SqlValue toSqlValue(qint64 value) {
    return value;
}
inline SqlValue toSqlValue(int value) {
    return qint64{value};
}
inline SqlValue toSqlValue(double value) {
    return value;
}
inline SqlValue toSqlValue(bool value) {
    return qint64{value ? 1 : 0};
}
inline SqlValue toSqlValue(const QString& value) {
    return value;
}
inline SqlValue toSqlValue(const QDateTime& value) {
    return qint64{value.toMSecsSinceEpoch() / 1000};
}
template <class T>
SqlValue toSqlValue(const std::optional<T>& value) {
    return value ? toSqlValue(*value) : SqlValue{};
}

inline bool isSqlNull(const SqlValue& value) {
    return std::holds_alternative<std::monostate>(value);
}

// A value as text: a text as it is, a number in its shortest exact decimal
// form, NULL as empty text.
inline QString sqlValueText(const SqlValue& value) {
    if (const auto* text = std::get_if<QString>(&value)) return *text;
    if (const auto* integer = std::get_if<qint64>(&value)) return QString::number(*integer);
    if (const auto* real = std::get_if<double>(&value)) return QString::number(*real, 'g', 17);
    return {};
}

// A date-time read back from its stored seconds, in local time.
inline QDateTime dateTimeFromStored(qint64 seconds) {
    return QDateTime::fromSecsSinceEpoch(seconds);
}

// One column of one write: absent (the write leaves the column alone), null,
// or a value in its stored form.
struct ColumnCell {
    enum class State : quint8 { Absent, Null, Value };
    State state = State::Absent;
    SqlValue value;

    bool isPresent() const { return state != State::Absent; }
};
using ColumnCells = std::vector<ColumnCell>;

// A companion field: absent, present with null, or present with a value.
// A plain value or std::nullopt assigns a present field; ColumnValue::absent()
// (or a default-constructed one) leaves the column alone.
template <class T>
class ColumnValue {
public:
    ColumnValue() = default;
    // Implicit on purpose, so that `companion.path = somePath;` reads like the assignment it is.
    ColumnValue(T value) : state_(ColumnCell::State::Value), value_(std::move(value)) {}
    ColumnValue(std::nullopt_t) : state_(ColumnCell::State::Null) {}
    ColumnValue(const std::optional<T>& value)
        : state_(value ? ColumnCell::State::Value : ColumnCell::State::Null), value_(value.value_or(T{})) {}

    static ColumnValue absent() { return {}; }

    bool isAbsent() const { return state_ == ColumnCell::State::Absent; }
    bool isPresent() const { return state_ != ColumnCell::State::Absent; }
    bool isNull() const { return state_ == ColumnCell::State::Null; }
    bool hasValue() const { return state_ == ColumnCell::State::Value; }
    // The value; only meaningful when hasValue().
    const T& value() const { return value_; }

    ColumnCell cell() const {
        if (state_ == ColumnCell::State::Value) return {state_, toSqlValue(value_)};
        return {state_, {}};
    }

private:
    ColumnCell::State state_ = ColumnCell::State::Absent;
    T value_{};
};

}  // namespace vlx
