// The "Storage & Backups" settings over real settings, a real database and
// the real preserved-originals service.
#include "app/trash/ui/originals/storage_settings_page.h"

#include "app/core/formatters.h"
#include "app/trash/originals/library_cleanup_service.h"
#include "app/trash/trash_settings.h"
#include "app/trash/ui/originals/retention_row.h"
#include "tests/trash_ui/originals_ui_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>

namespace vlx::test {
namespace {

using namespace Qt::StringLiterals;

// Works the settings page through its widgets, then reads the outcome back from the settings, the
// labels and the disk. The fixture's dialogs() answer from values such as credentialAnswer,
// enteredDays and confirmAnswer, so a test sets the reply before the click that needs it, and what
// the page asked or said is collected in lists to compare. The step tables run on one open page,
// so each step starts from the state the previous one left.
class StorageSettingsPageTest : public OriginalsUiTest {
protected:
    StorageSettingsPage* open() {
        auto* page = new StorageSettingsPage({*database(), *settings, *originals, threads.runner()}, dialogs());
        show(page);
        return page;
    }

    // A missing label gives an empty string, so a comparison fails, or a wait goes on polling,
    // where a null pointer would crash.
    QString labelText(const QString& objectName) {
        auto* label = find<QLabel>(objectName);
        return label ? label->text() : QString();
    }
};

TEST_F(StorageSettingsPageTest, TurningAutomaticDeletionOnAsksTheLockCheckAndOtherChangesDoNot) {
    auto* page = open();
    RetentionRow* row = page->retentionRow(u"transcoder"_s);
    // The count is put in place before the click, because the click is what makes the page ask for
    // a number.
    const auto typeDays = [&](int days) {
        enteredDays = days;
        row->valueButton()->click();
    };
    EXPECT_EQ(row->valueButton()->text(), u"Never"_s);
    // The page reports "Never" as -1, while preservedRetentionFor() reports it as an empty
    // optional; the steps below check both forms.
    EXPECT_EQ(page->retentionDays(u"transcoder"_s), -1);

    struct Step {
        const char* what;
        std::function<void()> change;
        bool allow;
        int shown;
        std::optional<int> stored;  // days kept; none for never
        bool asked;
    };
    // The order matters. The refused first step leaves the row at "Never", so the second can make
    // the same click again. Later steps set allow to false where no check is expected: going from
    // 30 to 60 days or back to "Never" must succeed anyway. The typed 400 is dropped before the
    // check, even though the check would have allowed it.
    const Step steps[] = {
        {"never to 30 days, refused", [&] { row->neverBox()->click(); }, false, -1, std::nullopt, true},
        {"never to 30 days, allowed", [&] { row->neverBox()->click(); }, true, 30, 30, true},
        {"30 to 60 days", [&] { row->slider()->setValue(60); }, false, 60, 60, false},
        {"60 days to never", [&] { row->neverBox()->click(); }, false, -1, std::nullopt, false},
        {"a typed day count out of range", [&] { typeDays(400); }, true, -1, std::nullopt, false},
        {"never to 120 typed days", [&] { typeDays(120); }, true, 120, 120, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // Emptied for each step, so that index 0 below is the question of this step and not one
        // left from an earlier step.
        credentialChecks.clear();
        credentialAnswer = step.allow;
        step.change();
        EXPECT_EQ(credentialChecks.isEmpty(), !step.asked);
        if (step.asked) {
            // Clearing "Never" offers 30 days; a typed count offers itself.
            const int days = step.shown < 0 ? 30 : step.shown;
            EXPECT_EQ(credentialChecks[0],
                      u"Deleting originals automatically after %1 days needs your PIN or password."_s.arg(days));
        }
        EXPECT_EQ(page->retentionDays(u"transcoder"_s), step.shown);
        EXPECT_EQ(row->valueButton()->text(), step.shown < 0 ? u"Never"_s : u"%1d"_s.arg(step.shown));
        // Turns the optional number of days into an optional int, so that "kept for ever" compares
        // as nullopt with the step's stored value.
        const auto kept = preservedRetentionFor(*settings, u"transcoder"_s);
        EXPECT_EQ(kept ? std::optional<int>(static_cast<int>(kept->count())) : std::nullopt, step.stored);
    }
    // Each stored change answers the feature's first-use question; the others stay open.
    EXPECT_TRUE(isRetentionPromptAnswered(*settings, u"transcoder"_s));
    EXPECT_FALSE(isRetentionPromptAnswered(*settings, u"manual_rename"_s));
}

TEST_F(StorageSettingsPageTest, ResetClearsEveryRetentionAndQuestionAfterConfirming) {
    // Leaves two different traces, a stored day count for one feature and a bare "answered" mark
    // for another, since the reset has to clear both kinds. They are written before open() so that
    // the page starts from them.
    saveFeatureRetention(*settings, u"transcoder"_s, std::chrono::days(30));
    markRetentionPromptAnswered(*settings, u"manual_rename"_s);
    auto* page = open();
    auto* reset = find<QPushButton>(u"storage-reset-prompts"_s);
    ASSERT_TRUE(reset->isEnabled());
    EXPECT_EQ(page->retentionRow(u"transcoder"_s)->valueButton()->text(), u"30d"_s);

    // A declined question must leave the stored days alone; the second click then runs the same
    // path with consent.
    confirmAnswer = false;
    reset->click();
    EXPECT_EQ(questions, QStringList{u"Reset retention prompts?"_s});
    EXPECT_TRUE(settings->contains(u"preserved_originals_retention_days_transcoder"_s));

    confirmAnswer = true;
    reset->click();
    for (const QString& feature : preservedOriginalFeatures()) {
        EXPECT_FALSE(settings->contains(u"preserved_originals_retention_days_"_s + feature));
        EXPECT_FALSE(settings->contains(u"preserved_originals_prompt_answered_"_s + feature));
        // The page is still open, so its rows have to go back to "Never" along with the settings.
        EXPECT_EQ(page->retentionRow(feature)->valueButton()->text(), u"Never"_s);
    }
    EXPECT_FALSE(reset->isEnabled());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(u"Retention prompts reset: "_s));

    // Builds a new page, so the disabled button is now worked out from the stored settings and is
    // not just left over from the click.
    freshWindow();
    open();
    EXPECT_FALSE(find<QPushButton>(u"storage-reset-prompts"_s)->isEnabled());
}

// The switch of the automatic _originals clean-up: on only past the lock
// check, then the age it keeps is the one the clean-up itself reads.
TEST_F(StorageSettingsPageTest, TheOriginalsCleanUpIsSwitchedOnPastTheLockCheckAndThenRemovesOldFiles) {
    open();
    auto* on = find<QCheckBox>(u"storage-originals-cleanup"_s);
    auto* days = find<QSpinBox>(u"storage-originals-cleanup-days"_s);
    ASSERT_TRUE(on && days);
    EXPECT_FALSE(on->isChecked());
    EXPECT_FALSE(days->isEnabled());
    // The age already shows 30 while the switch is off, so switching on has a number to name in
    // its question.
    EXPECT_EQ(days->value(), 30);

    struct Step {
        const char* what;
        std::function<void()> change;
        bool allow;
        bool asked;
        bool storedOn;
        int storedDays;
    };
    // A refused switch-on has to put the box back to unchecked, or the second click would turn it
    // off. Going from 30 to 14 days while on asks nothing, although it deletes sooner. Switching
    // off keeps the 14, so the last step asks about 14 days and not 30.
    const Step steps[] = {
        {"switched on, refused", [&] { on->click(); }, false, true, false, 30},
        {"switched on, allowed", [&] { on->click(); }, true, true, true, 30},
        {"a shorter age", [&] { days->setValue(14); }, false, false, true, 14},
        {"switched off", [&] { on->click(); }, false, false, false, 14},
        {"on again at the shorter age", [&] { on->click(); }, true, true, true, 14},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        credentialChecks.clear();
        credentialAnswer = step.allow;
        step.change();
        if (step.asked) {
            ASSERT_EQ(credentialChecks.size(), 1);
            EXPECT_EQ(credentialChecks[0],
                      u"Deleting originals automatically after %1 days needs your PIN or password."_s.arg(
                          step.storedDays));
        } else {
            EXPECT_TRUE(credentialChecks.isEmpty());
        }
        EXPECT_EQ(on->isChecked(), step.storedOn);
        EXPECT_EQ(days->isEnabled(), step.storedOn);
        const OriginalsCleanupSettings stored = originalsCleanupSettings(*settings);
        EXPECT_EQ(stored.enabled, step.storedOn);
        EXPECT_EQ(stored.days, step.storedDays);
    }

    // The steps above end with the clean-up on at 14 days. The file is written now and the clock
    // moved 20 days ahead: 20 is past 14 but short of the initial 30, so the file goes only if the
    // service reads the age set on the page.
    const QString old = writeFile(root, u"_originals/Old.mkv"_s, "old");
    ManualClock later(QDateTime::currentDateTime());
    later.advance(std::chrono::hours(24 * 20));
    LibraryCleanupService cleanup(*database(), *settings, {}, later);
    const Result<int> removed = cleanup.autoCleanupExpiredOriginals();
    ASSERT_TRUE(removed) << removed.error().toStdString();
    EXPECT_EQ(*removed, 1);
    EXPECT_FALSE(QFileInfo::exists(old));
}

TEST_F(StorageSettingsPageTest, ShowsTheOriginalsOnDiskAndSetsTheTrash) {
    const PreservedOriginal first = preserve(u"A.mkv"_s, u"transcoder"_s, 1);
    const PreservedOriginal second = preserve(u"B.mkv"_s, u"manual_rename"_s, 2);
    open();
    // The count may arrive after the page is shown, so the test polls for up to 5 s; the total is
    // read once the count is there.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return labelText(u"storage-originals-count"_s) == u"2 preserved original(s) on disk"_s; }, 5000));
    EXPECT_EQ(labelText(u"storage-originals-total"_s), formatByteSize(first.sizeBytes + second.sizeBytes));

    // Dragging shows the window and stores it once let go; a key stores it at
    // once. With the trash off the window stays shown but cannot be moved.
    auto* trashOn = find<QCheckBox>(u"storage-trash-enabled"_s);
    auto* days = find<QSlider>(u"storage-trash-days"_s);
    EXPECT_TRUE(trashOn->isChecked());
    EXPECT_EQ(labelText(u"storage-trash-days-value"_s), u"30d"_s);
    // Holding the slider down imitates a drag. The 120 is cut to the slider's maximum of 90, which
    // the label shows at once, while the stored value stays at 30 until the release.
    days->setSliderDown(true);
    days->setValue(120);
    EXPECT_EQ(labelText(u"storage-trash-days-value"_s), u"90d"_s);
    EXPECT_EQ(trashRetentionDays(*settings), 30);
    days->setSliderDown(false);
    EXPECT_EQ(trashRetentionDays(*settings), 90);
    days->setFocus();
    // The slider is not held down now, so the single step from 90 to 89 is stored without a
    // release.
    QTest::keyClick(days, Qt::Key_Left);
    EXPECT_EQ(trashRetentionDays(*settings), 89);
    trashOn->click();
    EXPECT_FALSE(isTrashEnabled(*settings));
    EXPECT_FALSE(days->isEnabled());
    EXPECT_EQ(labelText(u"storage-trash-days-value"_s), u"89d"_s);

    // Written straight to the folder with no record in the database, so the scan has one file to
    // register and the count goes from 2 to 3.
    writeFile(root, u"_originals/Old.mkv"_s, "old");
    find<QPushButton>(u"storage-scan-originals"_s)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.isEmpty(); }, 5000));
    EXPECT_EQ(messages[0], u"Scan complete: Registered 1 file(s) found in _originals/ folders."_s);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return labelText(u"storage-originals-count"_s) == u"3 preserved original(s) on disk"_s; }, 5000));
}

}  // namespace
}  // namespace vlx::test
