// Tests that run several cases in one folder tear the fixture down and set it
// up again in between; the next case must start from an empty folder.
#include "tests/shell/shell_fixture.h"

namespace {

using namespace Qt::StringLiterals;

class ShellFixtureTest : public vlx::test::ShellFixture {};

TEST_F(ShellFixtureTest, ATornDownCaseHasWrittenItsSettingsAndTheNextStartsEmpty) {
    settings->setInt(u"cvn_last_purge_ms"_s, 42);
    const QString file = settings->filePath();
    TearDown();

    // Nothing of the case is left to write: the file holds it already, so the
    // folder can go without a late write bringing the case back into the next.
    EXPECT_EQ(vlx::SettingsStore(file).getInt(u"cvn_last_purge_ms"_s), 42);
    ASSERT_TRUE(dir.remove());
    SetUp();
    EXPECT_EQ(settings->keys(), QStringList());
}

}  // namespace
