#pragma once

#include "app/match_audit/reconciliation.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace vlx {
class Clock;
}

namespace vlx::match_audit {

// The key an ignored row is remembered by: the server type, "|", and the
// local path (else the server path), each trimmed and in lower case. It names
// neither the server nor the kind, so one key hides the rows of that file
// from every server of the type.
QString reconciliationDismissalKey(const ReconciliationRow& row);

// The Server sync rows the user chose to ignore, kept as a set of keys in
// "reconciliation_dismissals.json" (schema "vlx-reconciliation-dismissals",
// version 1, keys sorted) so that they stay hidden after a new comparison and
// a restart. The file is replaced whole, so a crash while writing leaves the
// old set or the new one. A file that cannot be read, or is of another
// schema or a newer version, counts as no dismissals and is replaced by the
// next write. Not thread-safe: one store per opened screen, used on one
// thread.
class ReconciliationDismissalStore {
public:
    ReconciliationDismissalStore(QString filePath, const Clock& clock);

    // The set, read from the file the first time.
    const QSet<QString>& load();
    // Adds the keys that are not blank (as they are) and writes the set.
    void add(const QStringList& keys);
    // The set becomes this one and is written; a failed write is logged and
    // the set stays in memory.
    void save(QSet<QString> keys);
    void clear();

private:
    QString filePath_;
    const Clock& clock_;
    std::optional<QSet<QString>> keys_;
};

}  // namespace vlx::match_audit
