#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QtGlobal>

#include <limits>
#include <optional>
#include <utility>

namespace vlx {

// How a `CompactOptional<T>` tells none from a value within a T's own bytes:
// `none()` is one value of T set aside to mean none, and `held(value)` is what
// a value given to the optional becomes, never `none()` and as close to the
// value as T allows.
template <class T>
struct CompactOptionalNone;

// A number: the least qint64 is none. A value given as the least (no size,
// count, rate or number the library writes, only a stored number SQLite
// clamped there) is held as the next one up.
template <>
struct CompactOptionalNone<qint64> {
    static constexpr qint64 none() { return std::numeric_limits<qint64>::min(); }
    static bool isNone(qint64 value) { return value == none(); }
    static qint64 held(qint64 value) { return value == none() ? none() + 1 : value; }
};

// A date-time: the null QDateTime is none. A null date-time given as a value
// (a stored time too far out to read) is held as an invalid one that is not
// null, which reads and compares as the null one does: invalid, no date, no
// text, before every valid time.
template <>
struct CompactOptionalNone<QDateTime> {
    static QDateTime none() { return {}; }
    static bool isNone(const QDateTime& value) { return value.isNull(); }
    static QDateTime held(QDateTime value) {
        return value.isNull() ? QDateTime(QDate(), QTime(0, 0)) : std::move(value);
    }
};

// An optional value in the bytes of the value alone (a std::optional adds a
// flag that pads to another eight), for a record the dashboard holds for every
// row of the library. It reads as std::optional<T> does and converts to one.
template <class T>
class CompactOptional {
    using None = CompactOptionalNone<T>;

public:
    CompactOptional() : value_(None::none()) {}
    CompactOptional(std::nullopt_t) : CompactOptional() {}              // NOLINT(google-explicit-constructor)
    CompactOptional(T value) : value_(None::held(std::move(value))) {}  // NOLINT(google-explicit-constructor)
    CompactOptional(const std::optional<T>& value)                      // NOLINT(google-explicit-constructor)
        : value_(value ? None::held(*value) : None::none()) {}

    bool has_value() const { return !None::isNone(value_); }
    explicit operator bool() const { return has_value(); }
    // Like std::optional, only with a value.
    const T& operator*() const { return value_; }
    const T* operator->() const { return &value_; }
    const T& value() const {
        if (!has_value()) throw std::bad_optional_access();
        return value_;
    }
    T value_or(const T& otherwise) const { return has_value() ? value_ : otherwise; }
    void reset() { value_ = None::none(); }
    operator std::optional<T>() const {  // NOLINT(google-explicit-constructor)
        return has_value() ? std::optional<T>(value_) : std::nullopt;
    }

    friend bool operator==(const CompactOptional& a, const CompactOptional& b) {
        return a.has_value() == b.has_value() && (!a.has_value() || a.value_ == b.value_);
    }
    friend bool operator==(const CompactOptional& a, const std::optional<T>& b) {
        return a.has_value() == b.has_value() && (!a.has_value() || a.value_ == *b);
    }
    friend bool operator==(const CompactOptional& a, std::nullopt_t) { return !a.has_value(); }
    friend bool operator==(const CompactOptional& a, const T& b) { return a.has_value() && a.value_ == b; }

private:
    T value_;
};

}  // namespace vlx
