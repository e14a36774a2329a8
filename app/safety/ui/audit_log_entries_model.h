#pragma once

#include "app/db/tables/track_record_audit_log.h"

#include <QAbstractTableModel>

#include <vector>

namespace vlx {

// The audit-log section's rows: the time to the second (monospaced), the
// operation (semi-bold) and the target path cut to 60 characters, whose
// whole text is the tooltip. Details and session are not shown.
class AuditLogEntriesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setEntries(std::vector<AuditLogEntry> entries);
    const std::vector<AuditLogEntry>& entries() const { return entries_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    std::vector<AuditLogEntry> entries_;
};

}  // namespace vlx
