/*
 * Serves the audit entries to a view as a flat, read-only table. A new load replaces the whole
 * vector inside a model reset, and the row count and cell data are both read from that vector.
 */
#include "app/safety/ui/audit_log_entries_model.h"

#include "app/safety/audit/audit_log_choices.h"

#include <QFont>
#include <QFontDatabase>

namespace vlx {
namespace {

// The order sets the column numbers, so ColumnCount must stay last to equal 3. The section's
// header sizes columns 0 and 1 by number.
enum Column { Time, Operation, Path, ColumnCount };

}  // namespace

void AuditLogEntriesModel::setEntries(std::vector<AuditLogEntry> entries) {
    beginResetModel();
    entries_ = std::move(entries);
    endResetModel();
}

int AuditLogEntriesModel::rowCount(const QModelIndex& parent) const {
    // Rows have no children: a valid parent gets 0, or a tree view would find the whole table
    // again under each row.
    return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

int AuditLogEntriesModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant AuditLogEntriesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const AuditLogEntry& entry = entries_[static_cast<std::size_t>(index.row())];
    switch (role) {
        case Qt::DisplayRole:
            if (index.column() == Time) return auditRowTime(entry);
            if (index.column() == Operation) return entry.operation;
            return auditRowPath(entry);
        case Qt::ToolTipRole:
            if (index.column() == Path && entry.targetPath) return *entry.targetPath;
            return {};
        case Qt::FontRole:
            if (index.column() == Time) return QFontDatabase::systemFont(QFontDatabase::FixedFont);
            if (index.column() == Operation) {
                QFont font;
                font.setWeight(QFont::DemiBold);
                return font;
            }
            return {};
        default:
            return {};
    }
}

}  // namespace vlx
