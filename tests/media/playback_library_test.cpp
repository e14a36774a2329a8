#include "app/media/playback_library.h"

#include <clocale>
#include <cstring>

#include <gtest/gtest.h>

namespace {

TEST(MediaPlayback, StartsEvenWhenTheLocaleFormatsNumbersOtherwise) {
    // A locale with a decimal comma, when the machine has one, is what makes
    // libmpv refuse to start unless the numeric locale is reset.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    const auto started = vlx::initializeMediaPlayback();
    ASSERT_TRUE(started.has_value()) << started.error().toStdString();
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
}

}  // namespace
