#include "app/backups/ui/factory_reset_dialogs.h"
#include "app/backups/factory_reset_texts.h"
#include "tests/backups_ui/modal_answers.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using vlx::test::answerNextModal;

struct TypedCase {
    const char* name;
    const char* typed;
    bool enabled;
};

class TypedConfirmationTest : public ::testing::TestWithParam<TypedCase> {};

TEST_P(TypedConfirmationTest, ResetAppDataIsEnabledOnlyWhileTheBoxReadsReset) {
    vlx::ConfirmFactoryResetDialog dialog;
    dialog.show();
    QLineEdit* box = dialog.findChild<QLineEdit*>(QStringLiteral("factoryResetConfirmationBox"));
    auto* reset = dialog.findChild<QPushButton*>(QStringLiteral("factoryResetConfirmButton"));
    ASSERT_NE(box, nullptr);
    ASSERT_NE(reset, nullptr);
    EXPECT_EQ(dialog.focusWidget(), box);
    EXPECT_TRUE(box->text().isEmpty());
    EXPECT_EQ(box->placeholderText(), QStringLiteral("RESET"));
    EXPECT_FALSE(reset->isEnabled());

    QTest::keyClicks(box, QString::fromUtf8(GetParam().typed));
    EXPECT_EQ(reset->isEnabled(), GetParam().enabled);

    // Enter answers only through an enabled "Reset app data".
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(dialog.result() == QDialog::Accepted, GetParam().enabled);
}

INSTANTIATE_TEST_SUITE_P(Typed, TypedConfirmationTest,
                         ::testing::Values(TypedCase{"upperCase", "RESET", true},
                                           TypedCase{"lowerCaseWithTrailingSpace", "reset ", true},
                                           TypedCase{"mixedCaseInBlanks", " Reset ", true},
                                           TypedCase{"cutShort", "RESE", false}, TypedCase{"tooLong", "RESETS", false},
                                           TypedCase{"spaceInside", "RE SET", false}, TypedCase{"empty", "", false}),
                         [](const ::testing::TestParamInfo<TypedCase>& info) { return std::string(info.param.name); });

TEST(FactoryResetDialogsTest, TheExplanationShowsTheLeadFirstAndOnlyContinueAnswersYes) {
    const QString lead = vlx::factory_reset_texts::forgottenCredentialLead();
    QString shownTitle;
    QString shownText;
    answerNextModal(QStringLiteral("factoryResetDialog"), [&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        shownTitle = box->windowTitle();
        shownText = box->text();
        box->findChild<QPushButton*>(QStringLiteral("factoryResetContinue"))->click();
    });
    EXPECT_TRUE(vlx::askFactoryReset(nullptr, lead));
    EXPECT_EQ(shownTitle, QStringLiteral("Factory reset"));
    EXPECT_EQ(shownText,
              lead + QStringLiteral("\n\nThis clears the app's internal data only:\n\n"
                                    "\u2022 All settings and preferences\n"
                                    "\u2022 Library database (metadata, history, playlists)\n"
                                    "\u2022 PIN and password locks\n"
                                    "\u2022 Stored service keys and sign-ins\n\n"
                                    "Your actual media files (movies, TV shows, subtitles) on disk are NOT touched. "
                                    "Backups and exports you saved outside the app are also untouched.\n\n"
                                    "The app will close immediately after the reset. On relaunch you'll see the "
                                    "setup screen.\n\n"
                                    "This action cannot be undone."));

    answerNextModal(QStringLiteral("factoryResetDialog"), [](QWidget* modal) {
        modal->findChild<QPushButton*>(QStringLiteral("factoryResetCancel"))->click();
    });
    EXPECT_FALSE(vlx::askFactoryReset(nullptr));
    answerNextModal(QStringLiteral("factoryResetDialog"),
                    [](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    EXPECT_FALSE(vlx::askFactoryReset(nullptr));
}

TEST(FactoryResetDialogsTest, TheTypedConfirmationAnswersOnlyResetAppData) {
    answerNextModal(QStringLiteral("confirmFactoryResetDialog"), [](QWidget* modal) {
        EXPECT_EQ(modal->windowTitle(), QStringLiteral("Confirm factory reset"));
        QTest::keyClicks(modal->findChild<QLineEdit*>(QStringLiteral("factoryResetConfirmationBox")),
                         QStringLiteral("reset"));
        modal->findChild<QPushButton*>(QStringLiteral("factoryResetConfirmButton"))->click();
    });
    EXPECT_TRUE(vlx::confirmFactoryReset(nullptr));

    answerNextModal(QStringLiteral("confirmFactoryResetDialog"), [](QWidget* modal) {
        QTest::keyClicks(modal->findChild<QLineEdit*>(QStringLiteral("factoryResetConfirmationBox")),
                         QStringLiteral("RESET"));
        modal->findChild<QPushButton*>(QStringLiteral("factoryResetConfirmCancel"))->click();
    });
    EXPECT_FALSE(vlx::confirmFactoryReset(nullptr));
}

}  // namespace
