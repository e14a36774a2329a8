#include "app/db/table_changes.h"

#include <algorithm>

namespace vlx {

namespace {

struct ChangeRule {
    const char* table;
    TableChangeKind kind;
    const char* alsoTable;
    TableChangeKind alsoKind;
};

// Mirrors of the ON DELETE actions of the schema. The media_items rule stands
// twice, once per foreign key of media_relations (parent and child item).
constexpr ChangeRule kRules[] = {
    {"pipeline_runs", TableChangeKind::Delete, "pipeline_pending_items", TableChangeKind::Delete},
    {"media_items", TableChangeKind::Delete, "media_relations", TableChangeKind::Delete},
    {"media_items", TableChangeKind::Delete, "media_relations", TableChangeKind::Delete},
    {"pipeline_runs", TableChangeKind::Delete, "media_relations", TableChangeKind::Update},
    {"pipeline_runs", TableChangeKind::Delete, "smart_rename_queue_items", TableChangeKind::Update},
    {"pipeline_pending_items", TableChangeKind::Delete, "smart_rename_queue_items", TableChangeKind::Update},
};

bool kindMatches(TableChangeKind change, TableChangeKind rule) {
    return change == TableChangeKind::Any || rule == TableChangeKind::Any || change == rule;
}

bool contains(const std::vector<TableChange>& list, const TableChange& change) {
    return std::find(list.begin(), list.end(), change) != list.end();
}

}  // namespace

std::vector<TableChange> expandTableChanges(const std::vector<TableChange>& changes) {
    std::vector<TableChange> work = changes;
    std::vector<TableChange> result;
    while (!work.empty()) {
        TableChange change = std::move(work.back());
        work.pop_back();
        if (!contains(result, change)) result.push_back(change);
        for (const ChangeRule& rule : kRules) {
            if (change.table != QLatin1String(rule.table) || !kindMatches(change.kind, rule.kind)) continue;
            TableChange also{QString::fromLatin1(rule.alsoTable), rule.alsoKind};
            if (!contains(result, also) && !contains(work, also)) work.push_back(std::move(also));
        }
    }
    return result;
}

QStringList changedTableNames(const std::vector<TableChange>& changes) {
    QStringList names;
    for (const TableChange& change : changes) {
        if (!names.contains(change.table)) names << change.table;
    }
    names.sort();
    return names;
}

}  // namespace vlx
