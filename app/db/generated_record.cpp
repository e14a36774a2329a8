/*
 * Turns single field values into text and folds them into a running hash, each result being the
 * seed for the record's next field.
 */
#include "app/db/generated_record.h"

#include <QHashFunctions>

namespace vlx {

namespace {

std::size_t combine(std::size_t seed, std::size_t hash) {
    // The shifted seed makes field order count, and the constant lets a zero hash move a zero
    // seed: 0 and 0 give 0x9e3779b9.
    return seed ^ (hash + 0x9e3779b9U + (seed << 6) + (seed >> 2));
}

}  // namespace

QString recordFieldText(qint64 value) {
    return QString::number(value);
}
QString recordFieldText(double value) {
    // Keeps six significant digits: 1234567.0 becomes "1.23457e+06", so unequal values can share a
    // text.
    return QString::number(value);
}
QString recordFieldText(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}
QString recordFieldText(const QString& value) {
    return value;
}
QString recordFieldText(const QDateTime& value) {
    // Whole seconds only; milliseconds are left out.
    return value.toString(Qt::ISODate);
}

std::size_t combineFieldHash(std::size_t seed, qint64 value) {
    return combine(seed, ::qHash(value));
}
std::size_t combineFieldHash(std::size_t seed, double value) {
    return combine(seed, ::qHash(value));
}
std::size_t combineFieldHash(std::size_t seed, bool value) {
    return combine(seed, ::qHash(value));
}
std::size_t combineFieldHash(std::size_t seed, const QString& value) {
    return combine(seed, ::qHash(value));
}
std::size_t combineFieldHash(std::size_t seed, const QDateTime& value) {
    return combine(seed, ::qHash(value));
}

}  // namespace vlx
