#pragma once

#include "app/db/db_session.h"
#include "app/db/open_time_work.h"
#include "app/db/table_def.h"

#include <QString>

#include <functional>
#include <vector>

namespace vlx {

class Clock;

// What one step of the migration ladder does to the file. Every action is
// guarded so that a step can run again over its own result: tables and
// indexes are created only when missing, columns added only when missing.
struct LadderAction {
    enum class Kind : quint8 {
        CreateTable,        // the table as declared, when it does not exist
        CreateIndex,        // one index, when its columns exist (else after the last step)
        AddDeclaredColumn,  // a column with the definition its table declares
        AddSqlColumn,       // a column with the definition given here
        DataFix,            // a statement sequence over existing rows
    };
    using Fix = std::function<DbResult<void>(DbSession& session, qint64 nowSeconds)>;

    Kind kind = Kind::DataFix;
    const TableDef* table = nullptr;  // every kind but DataFix
    IndexDef index{};                 // CreateIndex
    QString column;                   // AddDeclaredColumn, AddSqlColumn
    QString definition;               // AddSqlColumn
    Fix fix;                          // DataFix
};

// The step that brings a file to `version`.
struct LadderStep {
    int version = 0;
    std::vector<LadderAction> actions;
};

// Every step in the order it runs: ascending, except that step 40 runs after
// steps 41, 42 and 43.
const std::vector<LadderStep>& ladderSteps();

// Runs, in ladder order, each step whose version is above `fromVersion` and
// at most `toVersion`, all in one transaction: a failing step leaves the file
// as it was and fails the upgrade. An index whose columns a later step adds
// waits until after the last step.
DbResult<void> upgradeSchema(DbSession& session, int fromVersion, int toVersion, const Clock& clock);

// The ladder as the opener's upgrade hook.
SchemaUpgrade schemaLadder(const Clock& clock);

}  // namespace vlx
