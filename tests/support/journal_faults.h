#pragma once

#include "app/db/library_database.h"

#include <gtest/gtest.h>

namespace vlx::test {

// Makes the database refuse to close journal steps as done, the way a disk
// error in the record transaction would: every transaction that records a
// change then rolls back. Lives on the database's own connection until
// `closingStepsWorksAgain`.
inline void closingStepsAsDoneFails(LibraryDatabase& database) {
    auto made = database.run([](DbSession& session) {
        return session.execute(
            "CREATE TEMP TRIGGER test_done_fails BEFORE UPDATE OF phase ON main.file_op_journal "
            "WHEN NEW.phase = 'done' BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END");
    });
    ASSERT_TRUE(made) << made.error().message.toStdString();
}

inline void closingStepsWorksAgain(LibraryDatabase& database) {
    auto dropped =
        database.run([](DbSession& session) { return session.execute("DROP TRIGGER temp.test_done_fails"); });
    ASSERT_TRUE(dropped) << dropped.error().message.toStdString();
}

}  // namespace vlx::test
