#pragma once

#include <QString>

#include <utility>
#include <vector>

namespace vlx {

// The label under which a breakdown counts the rows that have no value.
inline const QString kUnknownLabel = QStringLiteral("Unknown");

// Values by label, kept in the order the labels were first met (a breakdown
// of the statistics: label to count, or label to average). Adding to a label
// that is there adds to its value; a label that is not there reads as 0.
template <class Value>
class LabelledValues {
public:
    using Entry = std::pair<QString, Value>;

    void add(const QString& label, Value value) {
        for (Entry& entry : entries_) {
            if (entry.first == label) {
                entry.second += value;
                return;
            }
        }
        entries_.emplace_back(label, value);
    }

    // Adds every entry of `other`, as when the film counts join the episode
    // counts of one breakdown.
    void addAll(const LabelledValues& other) {
        for (const Entry& entry : other.entries_) add(entry.first, entry.second);
    }

    Value value(const QString& label) const {
        for (const Entry& entry : entries_) {
            if (entry.first == label) return entry.second;
        }
        return Value{};
    }

    bool contains(const QString& label) const {
        for (const Entry& entry : entries_) {
            if (entry.first == label) return true;
        }
        return false;
    }

    const std::vector<Entry>& entries() const { return entries_; }
    bool empty() const { return entries_.empty(); }
    std::size_t size() const { return entries_.size(); }

    bool operator==(const LabelledValues&) const = default;

private:
    std::vector<Entry> entries_;
};

using Breakdown = LabelledValues<qint64>;
using AverageByLabel = LabelledValues<double>;

// The one order in which the dashboard lists a breakdown's entries: by value,
// largest first.
template <class Entry>
bool compareEntriesByValueDescending(const Entry& first, const Entry& second) {
    return second.second < first.second;
}

}  // namespace vlx
