#pragma once

namespace vlx::test {

// CTest runs a share of a program's cases in one process, so the output of a
// failing run would otherwise hold every case's log lines. This holds what
// each case writes to standard error (the log sink, the toolkit's warnings,
// child programs that inherit it) and shows it only for a case that fails, or
// when the process dies in the middle of one. VLX_TEST_LOGS=all shows every
// line as it is written.
void holdLogsOfPassingCases();

}  // namespace vlx::test
