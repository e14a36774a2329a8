// The settings of the pipeline step "notify_servers": which saved servers it
// asks to rescan.

#include "app/servers/notify_servers_step.h"

#include <QVariantList>

#include <gtest/gtest.h>

namespace vlx::servers {
namespace {

TEST(NotifyServersStep, ReadsAndWritesTheChosenServers) {
    struct Case {
        const char* name;
        QVariantMap settings;
        NotifyServersSelection read;
        QVariantMap written;
    };
    const QVariantMap sorted{{QStringLiteral("serverIds"), QVariantList{1, 3}}};
    // The flag in the selection means every server. A missing key, an empty list and a value that
    // is no list set it, but a list holding only unusable entries leaves it false with no ids.
    const Case cases[] = {
        {"no key", {}, {true, {}}, {}},
        {"an empty list", {{QStringLiteral("serverIds"), QVariantList{}}}, {true, {}}, {}},
        {"not a list", {{QStringLiteral("serverIds"), 3}}, {true, {}}, {}},
        {"two ids", {{QStringLiteral("serverIds"), QVariantList{3, 1}}}, {false, {1, 3}}, sorted},
        {"whole numbers as doubles", {{QStringLiteral("serverIds"), QVariantList{3.0, 1.0}}}, {false, {1, 3}}, sorted},
        {"entries that are no whole numbers",
         {{QStringLiteral("serverIds"), QVariantList{QStringLiteral("x"), 1.5, 3, QVariant()}}},
         {false, {3}},
         {{QStringLiteral("serverIds"), QVariantList{3}}}},
        {"only such entries", {{QStringLiteral("serverIds"), QVariantList{QStringLiteral("x")}}}, {false, {}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const NotifyServersSelection read = notifySelectionFromSettings(c.settings);
        EXPECT_EQ(read, c.read);
        EXPECT_EQ(notifySettingsFor(read), c.written);
    }
    // Every server chosen writes an empty map whatever is still selected.
    EXPECT_EQ(notifySettingsFor({true, {1, 3}}), QVariantMap{});
}

}  // namespace
}  // namespace vlx::servers
