// The first-use retention questions as the shell puts them: one at a time,
// one feature after another, only for features that kept originals.
#include "app/shell/ui/originals_screens.h"

#include "app/db/tables/preserved_originals.h"
#include "app/trash/originals/preserved_originals_service.h"
#include "tests/shell_ui/shell_ui_fixture.h"

#include <QTest>

#include <gtest/gtest.h>

namespace vlx::test {
namespace {

using namespace Qt::StringLiterals;

class RetentionQuestionsTest : public ShellUiFixture {
protected:
    void keep(const QString& feature, const QString& name) {
        PreservedOriginal row;
        row.sourceFeature = feature;
        row.originalPath = u"/media/Films/"_s + name;
        row.preservedPath = u"/media/Films/_originals/"_s + name;
        row.createdAt = QDateTime::currentDateTime();
        ASSERT_TRUE(registerPreservedOriginal(*database, row));
    }
};

TEST_F(RetentionQuestionsTest, FeaturesThatKeptOriginalsAreAskedOneAfterAnother) {
    keep(u"manual_rename"_s, u"B.mkv"_s);
    keep(u"transcoder"_s, u"A.mkv"_s);
    auto* home = new QWidget;
    showInWindow(home);

    QStringList asked;
    bool secondCallWhileAsking = false;
    const RetentionQuestion ask = [&](QWidget*, const QString& feature) -> std::optional<RetentionPromptChoice> {
        asked << feature;
        if (asked.size() == 1) {
            // A second run while a question is open puts no question of its own.
            askPendingRetentionQuestions(*shell, home, [&](QWidget*, const QString&) {
                secondCallWhileAsking = true;
                return std::optional<RetentionPromptChoice>();
            });
            return RetentionPromptChoice::thirtyDays;
        }
        return std::nullopt;
    };
    askPendingRetentionQuestions(*shell, home, ask);

    ASSERT_TRUE(QTest::qWaitFor([&] { return asked.size() == 2; }, 5000));
    EXPECT_EQ(asked, (QStringList{u"transcoder"_s, u"manual_rename"_s}));
    EXPECT_FALSE(secondCallWhileAsking);
    EXPECT_EQ(preservedRetentionFor(*settings, u"transcoder"_s), std::chrono::days(30));
    EXPECT_FALSE(preservedRetentionFor(*settings, u"manual_rename"_s).has_value());
    for (const QString& feature : preservedOriginalFeatures()) {
        EXPECT_EQ(isRetentionPromptAnswered(*settings, feature), feature != u"audio_normalization"_s)
            << feature.toStdString();
    }

    // Everything that kept originals has been asked about: no third question comes.
    EXPECT_FALSE(QTest::qWaitFor([&] { return asked.size() > 2; }, 300));
}

}  // namespace
}  // namespace vlx::test
