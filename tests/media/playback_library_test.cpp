#include "app/media/playback_library.h"

#include <clocale>
#include <cstring>

#include <gtest/gtest.h>

namespace {

// Sets the numeric locale to the first installed one that writes a decimal
// comma and yields its name; nothing (and the "C" locale) when none is installed.
const char* useDecimalCommaLocale() {
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "nl_NL.UTF-8", "es_ES.UTF-8", "ru_RU.UTF-8"}) {
        if (std::setlocale(LC_NUMERIC, name) != nullptr && std::strcmp(std::localeconv()->decimal_point, ",") == 0) {
            return name;
        }
    }
    std::setlocale(LC_NUMERIC, "C");
    return nullptr;
}

TEST(MediaPlayback, StartsEvenWhenTheLocaleFormatsNumbersOtherwise) {
    // A locale with a decimal comma is what makes libmpv refuse to start
    // unless the numeric locale is reset.
    if (useDecimalCommaLocale() == nullptr) {
        GTEST_SKIP() << "no locale with a decimal comma is installed (de_DE.UTF-8, for one), so there is nothing "
                        "for the start to reset";
    }
    const auto started = vlx::initializeMediaPlayback();
    ASSERT_TRUE(started.has_value()) << started.error().toStdString();
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
}

}  // namespace
