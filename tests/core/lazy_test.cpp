#include "app/core/lazy.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// A provider's service: a make that failed is tried again at the next read,
// and one the provider has ended is never made again (a late read in the
// teardown must not bring a service back).
TEST(Lazy, AFailedMakeIsTriedAgainAndAnEndedValueStaysEnded) {
    vlx::Lazy<int> value;
    int makes = 0;
    const auto make = [&makes]() -> std::unique_ptr<int> {
        if (++makes == 1) throw std::runtime_error("not yet");
        return std::make_unique<int>(7);
    };
    EXPECT_THROW(value.get(make), std::runtime_error);
    EXPECT_EQ(value.ifMade(), nullptr);

    int& made = value.get(make);
    EXPECT_EQ(made, 7);
    EXPECT_EQ(&value.get(make), &made);
    EXPECT_EQ(value.ifMade(), &made);
    EXPECT_EQ(makes, 2);

    value.reset();
    EXPECT_EQ(value.ifMade(), nullptr);
    EXPECT_THROW(value.get(make), std::logic_error);
    EXPECT_EQ(makes, 2);
}

}  // namespace
