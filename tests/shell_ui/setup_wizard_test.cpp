/*
 * Drives the first-run wizard through its buttons and step widgets and reads the outcome from
 * wizard->choices(), the one record all steps write to. Folder questions are not put to a person:
 * the fixture answers them from two queues, pickedFolders and answeredKinds, and what is left in a
 * queue shows which questions were asked. Tests fill the queues before calling addSetupFolder(),
 * since each call takes its answers at once.
 */
#include "app/shell/ui/setup_wizard.h"
#include "app/catalog/roots/root_refusal.h"
#include "app/shell/ui/setup_steps.h"
#include "app/ui_kit/choice_controls.h"
#include "app/ui_kit/notices.h"
#include "tests/shell_ui/shell_ui_fixture.h"
#include "tests/support/refusal_text.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class SetupWizardTest : public vlx::test::ShellUiFixture {
protected:
    vlx::SetupWizard* makeWizard() {
        auto* wizard = new vlx::SetupWizard(screens().folderQuestions);
        showInWindow(wizard);
        return wizard;
    }
};

TEST_F(SetupWizardTest, NextAndBackWalkTheFourSteps) {
    vlx::SetupWizard* wizard = makeWizard();
    // Counts requests to finish; the wizard itself only asks and stays where it is.
    QSignalSpy finish(wizard, &vlx::SetupWizard::finishRequested);
    EXPECT_EQ(wizard->step(), 0);
    EXPECT_FALSE(wizard->backButton()->isVisible());
    wizard->back();  // nothing before the first step
    EXPECT_EQ(wizard->step(), 0);

    // Steps count from 0, so with four of them three clicks lead to step 3, the last one.
    for (int step = 1; step < vlx::SetupWizard::kStepCount; ++step) {
        QTest::mouseClick(wizard->nextButton(), Qt::LeftButton);
        EXPECT_EQ(wizard->step(), step);
        EXPECT_TRUE(wizard->backButton()->isVisible());
    }
    EXPECT_EQ(wizard->nextButton()->text(), QStringLiteral("Finish"));
    QTest::mouseClick(wizard->backButton(), Qt::LeftButton);
    EXPECT_EQ(wizard->step(), 2);
    EXPECT_EQ(wizard->nextButton()->text(), QStringLiteral("Next"));
    EXPECT_EQ(finish.count(), 0);

    // From step 2 the first click reaches step 3, where the button means Finish; the second asks
    // to finish once and leaves the step at 3.
    QTest::mouseClick(wizard->nextButton(), Qt::LeftButton);
    QTest::mouseClick(wizard->nextButton(), Qt::LeftButton);
    EXPECT_EQ(finish.count(), 1);
    EXPECT_EQ(wizard->step(), 3);

    // While busy neither button acts.
    wizard->setBusy(true);
    EXPECT_FALSE(wizard->nextButton()->isEnabled());
    wizard->back();
    EXPECT_EQ(wizard->step(), 3);
    wizard->setBusy(false);
    EXPECT_TRUE(wizard->nextButton()->isEnabled());
}

TEST_F(SetupWizardTest, MediaFoldersAreAskedForOnceEachAndCanBeRemoved) {
    vlx::SetupWizard* wizard = makeWizard();
    auto* step = qobject_cast<vlx::MediaLocationStep*>(wizard->stepBody(0));
    ASSERT_NE(step, nullptr);

    // Four calls take four picks but just two kinds: Tv for the first folder and a cancel for the
    // Films folder. The repeated Shows folder must not use up a kind, or the queue would run out
    // of step.
    pickedFolders = {QStringLiteral("/media/Shows"), QStringLiteral("/media/Shows"), QStringLiteral("/media/Films"),
                     std::nullopt};
    answeredKinds = {vlx::RootKind::Tv, std::nullopt};
    step->addSetupFolder();  // added as TV
    step->addSetupFolder();  // the same folder again: not asked, not added
    step->addSetupFolder();  // the kind question is cancelled
    step->addSetupFolder();  // the picker is cancelled
    ASSERT_EQ(wizard->choices().folders.size(), 1u);
    EXPECT_EQ(wizard->choices().folders[0], (vlx::SetupFolder{QStringLiteral("/media/Shows"), vlx::RootKind::Tv}));
    EXPECT_TRUE(answeredKinds.empty());

    QWidget* row = step->findChild<QWidget*>(QStringLiteral("setupFolderRow"));
    ASSERT_NE(row, nullptr);
    auto* kind = row->findChild<QComboBox*>();
    ASSERT_NE(kind, nullptr);
    // Setting the index in code does not emit activated(), which Qt keeps for a user's choice, so
    // the test emits it by hand for the step to take the new kind.
    kind->setCurrentIndex(kind->findData(QStringLiteral("Home")));
    Q_EMIT kind->activated(kind->currentIndex());
    EXPECT_EQ(wizard->choices().folders[0].kind.text(), QStringLiteral("Home"));

    QTest::mouseClick(row->findChild<QToolButton*>(), Qt::LeftButton);
    EXPECT_TRUE(wizard->choices().folders.empty());
}

TEST_F(SetupWizardTest, ASystemFolderIsRefusedWhenPickedAsTheLibraryFoldersPageRefusesIt) {
    vlx::SetupWizard* wizard = makeWizard();
    auto* step = qobject_cast<vlx::MediaLocationStep*>(wizard->stepBody(0));
    ASSERT_NE(step, nullptr);

    pickedFolders = {QStringLiteral("/dev/shm")};
    // Queued as a trap: if the kind were asked for, this answer would be gone afterwards.
    answeredKinds = {vlx::RootKind::Mixed};
    step->addSetupFolder();

    EXPECT_TRUE(wizard->choices().folders.empty());
    EXPECT_FALSE(answeredKinds.empty());  // never asked what it holds
    QStringList shown;
    // Other notices may share the host, so bars are picked by title before their labels are
    // gathered.
    for (vlx::NoticeBar* bar : vlx::NoticeHost::of(step)->bars()) {
        if (bar->title() != QStringLiteral("This folder can't be added")) continue;
        for (QLabel* label : bar->findChildren<QLabel*>()) shown << label->text();
    }
    // The expected wording is taken from the check for library folders itself, which ties the
    // wizard to the same rule and the same text.
    EXPECT_TRUE(shown.contains(
        vlx::refusalText(vlx::checkLibraryRootChoice(QStringLiteral("/dev/shm"), {})).value_or(QString())))
        << shown.join(u'|').toStdString();
}

TEST_F(SetupWizardTest, SubtitleAndBackupChoicesReachTheWizardChoices) {
    vlx::SetupWizard* wizard = makeWizard();
    auto* subtitles = qobject_cast<vlx::SubtitlesStep*>(wizard->stepBody(2));
    auto* backups = qobject_cast<vlx::BackupsStep*>(wizard->stepBody(3));
    ASSERT_NE(subtitles, nullptr);
    ASSERT_NE(backups, nullptr);
    // Picks by stored value, not by caption. A value the box lacks gives index -1, which clears
    // the selection, and the choice checked later would then not match.
    const auto choose = [](QComboBox* box, const QString& value) {
        box->setCurrentIndex(box->findData(value));
        Q_EMIT box->activated(box->currentIndex());
    };
    // The twelve languages of the Corvanta settings page, in its order.
    EXPECT_EQ(subtitles->languageChoice()->count(), 12);
    EXPECT_EQ(subtitles->languageChoice()->itemText(9), QStringLiteral("Arabic"));
    // An index of -1 means that this code is not offered.
    EXPECT_EQ(subtitles->languageChoice()->findData(QStringLiteral("no")), -1);
    QStringList captions;
    for (const QLabel* label : backups->findChildren<QLabel*>()) captions << label->text();
    EXPECT_TRUE(captions.contains(QStringLiteral("Backup folder path")) &&
                captions.contains(QStringLiteral("Backup frequency: ")))
        << captions.join(u'|').toStdString();
    choose(subtitles->languageChoice(), QStringLiteral("fr"));
    choose(subtitles->targetChoice(), QStringLiteral("generic"));
    // The value "0" stands for no scheduled backup: it reaches the choices as an empty optional,
    // not as zero hours.
    choose(backups->intervalChoice(), QStringLiteral("0"));
    backups->folderField()->setText(QStringLiteral("/backups"));
    EXPECT_EQ(wizard->choices().subtitleLanguage, QStringLiteral("fr"));
    EXPECT_EQ(wizard->choices().namingTarget, QStringLiteral("generic"));
    EXPECT_FALSE(wizard->choices().backupIntervalHours.has_value());
    EXPECT_EQ(wizard->choices().backupFolder, QStringLiteral("/backups"));
}

}  // namespace
