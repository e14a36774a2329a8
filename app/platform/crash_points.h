#pragma once

#include <string_view>

namespace vlx {

// A test-only way to kill the process at a named point of a file operation,
// to prove that start-up recovery completes or rolls back what was cut off.
// With VLX_TEST_CRASHPOINT=<name>:<n> in the environment, the n-th call
// (counting from 1) of crashPoint(<name>) raises SIGKILL; without it, each
// call is one check of a flag read once. Safe from any thread.
void crashPoint(std::string_view name);

}  // namespace vlx
