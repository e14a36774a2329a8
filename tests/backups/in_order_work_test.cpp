// A piece of work that throws on its thread throws its own exception on the
// caller's, after the results of the pieces handed over before it.
#include "app/backups/library/in_order_work.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace vlx {
namespace {

TEST(InOrderWork, APieceThatThrowsThrowsItsOwnExceptionToTheCaller) {
    std::vector<int> taken;
    InOrderWork<int> work(2, [&](int&& result) { taken.push_back(result); });
    work.add([] { return 1; });
    work.add([]() -> int { throw std::runtime_error("x"); });
    try {
        work.finish();
        FAIL() << "the piece's exception did not reach the caller";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "x");
    }
    EXPECT_EQ(taken, std::vector<int>{1});
}

}  // namespace
}  // namespace vlx
