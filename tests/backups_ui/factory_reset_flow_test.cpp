#include "app/backups/ui/factory_reset_flow.h"
#include "app/backups/factory_reset_texts.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <stdexcept>

namespace {

using vlx::FactoryResetOptions;
using vlx::FactoryResetReason;
using vlx::FactoryResetSteps;

// Steps that note what they were asked, in order, and answer as the test says.
class RecordedSteps {
public:
    bool credential = true;
    bool explanation = true;
    bool confirmation = true;
    std::function<void()> duringExplanation;

    FactoryResetSteps steps() {
        FactoryResetSteps steps;
        steps.confirmCredential = [this](QWidget*, const QString& action, const QString& refusal) {
            note(QStringLiteral("credential: %1 / %2").arg(action, refusal));
            return credential;
        };
        steps.askFactoryReset = [this](QWidget*, const QString& lead) {
            note(QStringLiteral("explanation: ") + lead);
            if (duringExplanation) duringExplanation();
            return explanation;
        };
        steps.confirmFactoryReset = [this](QWidget*) {
            note(QStringLiteral("confirmation"));
            return confirmation;
        };
        steps.closeTopPage = [this](QWidget*) { note(QStringLiteral("close top page")); };
        steps.recordAudit = [this](const QString& kind) { note(QStringLiteral("audit: ") + kind); };
        steps.closeDatabase = [this] { note(QStringLiteral("close database")); };
        steps.resetAppData = [this](FactoryResetReason reason) {
            note(QStringLiteral("reset: ") + vlx::factoryResetReasonName(reason));
            return true;
        };
        steps.endProcess = [this](int code) { note(QStringLiteral("end: %1").arg(code)); };
        return steps;
    }
    void note(const QString& step) {
        std::lock_guard lock(mutex_);
        calls_ << step;
    }
    QStringList calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    bool ended() const { return calls().contains(QStringLiteral("end: 0")); }

private:
    mutable std::mutex mutex_;
    QStringList calls_;
};

const QString kCredential = QStringLiteral("credential: reset VLX to its first-run state / Nothing was reset");

TEST(FactoryResetFlowTest, AConfirmedResetAuditsClosesTheDatabaseSweepsAndEndsTheProcess) {
    QWidget screen;
    screen.show();
    RecordedSteps recorded;

    EXPECT_TRUE(vlx::factoryReset(&screen, recorded.steps()));

    EXPECT_FALSE(screen.isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorded.ended(); }, 5000));
    EXPECT_EQ(recorded.calls(), (QStringList{kCredential, QStringLiteral("explanation: "),
                                             QStringLiteral("confirmation"), QStringLiteral("close top page"),
                                             QStringLiteral("audit: full"), QStringLiteral("close database"),
                                             QStringLiteral("reset: factory"), QStringLiteral("end: 0")}));
}

TEST(FactoryResetFlowTest, TheLockScreensWayOutAsksNoCredentialAndClearsTheCountersBeforeTheErase) {
    QWidget screen;
    screen.show();
    RecordedSteps recorded;

    EXPECT_TRUE(vlx::factoryReset(&screen, recorded.steps(), vlx::forgottenCredentialResetOptions([&] {
        recorded.note(QStringLiteral("clear attempt counters"));
    })));

    ASSERT_TRUE(QTest::qWaitFor([&] { return recorded.ended(); }, 5000));
    EXPECT_EQ(
        recorded.calls(),
        (QStringList{QStringLiteral("explanation: ") + vlx::factory_reset_texts::forgottenCredentialLead(),
                     QStringLiteral("confirmation"), QStringLiteral("close top page"),
                     QStringLiteral("clear attempt counters"), QStringLiteral("audit: emergency"),
                     QStringLiteral("close database"), QStringLiteral("reset: factory"), QStringLiteral("end: 0")}));
    EXPECT_TRUE(vlx::factory_reset_texts::forgottenCredentialLead().startsWith(
        QStringLiteral("Forgot your PIN or password?\n\nThe lock screen cannot be bypassed.")));
}

struct RefusalCase {
    const char* name;
    bool credential;
    bool explanation;
    bool confirmation;
    QStringList asked;
};

class FactoryResetRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(FactoryResetRefusalTest, ARefusalEndsTheFlowBeforeAnythingIsErased) {
    QWidget screen;
    screen.show();
    RecordedSteps recorded;
    recorded.credential = GetParam().credential;
    recorded.explanation = GetParam().explanation;
    recorded.confirmation = GetParam().confirmation;

    EXPECT_FALSE(vlx::factoryReset(&screen, recorded.steps()));

    EXPECT_TRUE(screen.isEnabled());
    EXPECT_EQ(recorded.calls(), GetParam().asked);
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, FactoryResetRefusalTest,
    ::testing::Values(RefusalCase{"wrongCredential", false, true, true, {kCredential}},
                      RefusalCase{
                          "cancelledExplanation", true, false, true, {kCredential, QStringLiteral("explanation: ")}},
                      RefusalCase{"cancelledConfirmation",
                                  true,
                                  true,
                                  false,
                                  {kCredential, QStringLiteral("explanation: "), QStringLiteral("confirmation")}}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST(FactoryResetFlowTest, AScreenThatGoesAwayDuringAQuestionEndsTheFlowWithoutAReset) {
    auto* screen = new QWidget;
    screen->show();
    RecordedSteps recorded;
    recorded.duringExplanation = [&] { delete screen; };

    EXPECT_FALSE(vlx::factoryReset(screen, recorded.steps()));

    EXPECT_EQ(recorded.calls(), (QStringList{kCredential, QStringLiteral("explanation: ")}));
}

TEST(FactoryResetFlowTest, WithoutTheProgramsStepsNothingIsAskedOrErased) {
    QWidget screen;
    RecordedSteps recorded;
    FactoryResetSteps steps = recorded.steps();
    steps.closeDatabase = nullptr;

    EXPECT_FALSE(vlx::factoryReset(&screen, steps));
    EXPECT_FALSE(vlx::factoryReset(&screen, FactoryResetOptions{}));

    EXPECT_TRUE(recorded.calls().isEmpty());
}

TEST(FactoryResetFlowTest, AFailingStepIsLoggedAndTheResetStillSweepsAndEnds) {
    QWidget screen;
    screen.show();
    RecordedSteps recorded;
    FactoryResetSteps steps = recorded.steps();
    steps.closeDatabase = [] { throw std::runtime_error("the database worker did not stop"); };

    EXPECT_TRUE(vlx::factoryReset(&screen, steps));

    ASSERT_TRUE(QTest::qWaitFor([&] { return recorded.ended(); }, 5000));
    EXPECT_TRUE(recorded.calls().contains(QStringLiteral("reset: factory")));
}

}  // namespace
