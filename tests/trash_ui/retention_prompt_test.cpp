// The first-use question of how long a feature's preserved originals are
// kept: the dialog, what each answer stores, and which feature is asked about.
#include "app/trash/ui/originals/retention_prompt_dialog.h"

#include "app/trash/originals/retention_prompt_feature.h"
#include "tests/trash_ui/originals_ui_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QRadioButton>
#include <QTimer>

namespace vlx::test {
namespace {

using namespace Qt::StringLiterals;

// Takes the retention question through its steps: the dialog alone, the asker that runs it
// modally, the function that stores an answer, and the lookup of the next feature to ask about.
// The storing test swaps the dialog and the lock check for lambdas, so it can fix every reply and
// look at what reaches the settings. The lookup test needs originals in the database, because a
// feature that has kept nothing is not asked about.
const QString kRetentionKey = u"preserved_originals_retention_days_transcoder"_s;

class RetentionPromptTest : public OriginalsUiTest {};

TEST_F(RetentionPromptTest, DialogStartsAtKeepForeverAndSavesTheChosenCard) {
    int settingsOpened = 0;
    auto* dialog = new RetentionPromptDialog(u"audio_normalization"_s, [&](QWidget*) { ++settingsOpened; });
    show(dialog);
    EXPECT_EQ(dialog->selected(), RetentionPromptChoice::forever);
    EXPECT_TRUE(find<QLabel>(u"retention-prompt-text"_s)->text().contains(u"from your audio normalization so"_s));

    find<QAbstractButton>(u"retention-settings-link"_s)->click();
    EXPECT_EQ(settingsOpened, 1);

    auto* card = find<QWidget>(u"retention-choice-thirtyDays"_s);
    // Sends a real mouse click 4 px from the card's right edge instead of calling select(), so the
    // card's own mouse handling is covered and the radio button has to follow it.
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(card->width() - 4, card->height() / 2));
    EXPECT_EQ(dialog->selected(), RetentionPromptChoice::thirtyDays);
    EXPECT_TRUE(card->findChild<QRadioButton*>()->isChecked());
    // The radio buttons sit under different cards, and Qt's automatic exclusivity works only among
    // buttons with the same parent. Unchecking the old choice is therefore something the dialog
    // has to arrange, and it is checked here.
    EXPECT_FALSE(find<QWidget>(u"retention-choice-forever"_s)->findChild<QRadioButton*>()->isChecked());

    find<QAbstractButton>(u"retention-save"_s)->click();
    EXPECT_EQ(dialog->answer(), RetentionPromptChoice::thirtyDays);

    auto* later = new RetentionPromptDialog(u"transcoder"_s, {});
    show(later);
    // A card is picked before "decide later" to show that selected() and answer() are separate:
    // the choice of seven days must not leak into the answer.
    later->select(RetentionPromptChoice::sevenDays);
    find<QAbstractButton>(u"retention-decide-later"_s)->click();
    EXPECT_FALSE(later->answer().has_value());
}

TEST_F(RetentionPromptTest, TheAskerOpensTheDialogOfTheFeatureItIsGivenAndReturnsItsAnswer) {
    auto* home = new QWidget;
    show(home);
    const auto ask = retentionPromptAsker({});
    struct Case {
        QString feature;
        QString phrase;
    };
    // The phrase is looked up, not built from the id: "transcoder" reads as "transcode", and an id
    // with no phrase of its own falls back to "operation".
    const Case cases[] = {{u"audio_normalization"_s, u"audio normalization"_s},
                          {u"transcoder"_s, u"transcode"_s},
                          {u"manual_rename"_s, u"rename"_s},
                          {u"something_else"_s, u"operation"_s}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.feature.toStdString());
        QString shown;
        // Answers the dialog once it is up: notes its text and keeps the 90-day card.
        QTimer answerer;
        // ask() does not return until the dialog closes, so the reply has to come from a timer
        // that fires inside the dialog's event loop.
        QObject::connect(&answerer, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<RetentionPromptDialog*>(QApplication::activeModalWidget());
            // A tick can come before the dialog is up; the timer then keeps running and tries
            // again 10 ms later.
            if (dialog == nullptr) return;
            answerer.stop();
            shown = dialog->findChild<QLabel*>(u"retention-prompt-text"_s)->text();
            dialog->select(RetentionPromptChoice::ninetyDays);
            dialog->findChild<QAbstractButton*>(u"retention-save"_s)->click();
        });
        answerer.start(10);
        // Rejects a dialog that is still open after 5 s, so a fault shows as a wrong answer and
        // not as a hang. With answerer as context the call is dropped when the round ends, and
        // cannot close the dialog of a later case.
        QTimer::singleShot(5000, &answerer, [&] {
            if (auto* stuck = QApplication::activeModalWidget()) qobject_cast<QDialog*>(stuck)->reject();
        });
        EXPECT_EQ(ask(home, c.feature), RetentionPromptChoice::ninetyDays);
        EXPECT_TRUE(shown.contains(u"from your "_s + c.phrase + u" so you can roll back"_s)) << shown.toStdString();
    }
}

TEST_F(RetentionPromptTest, EveryAnswerMarksTheQuestionAndOnlyAllowedDaysAreStored) {
    struct Case {
        const char* what;
        std::optional<RetentionPromptChoice> answer;
        bool allow;
        bool stored;
        // The day count expected under the transcoder's key; nullopt means the key must be absent,
        // which is not the same as 0.
        std::optional<qint64> key;
        bool asked;
    };
    // "Forever" is stored as 0 even though allow is false, which shows that it does not go through
    // the lock check. A refused thirty days stores nothing, yet the question still counts as
    // answered.
    const Case cases[] = {
        {"decide later", std::nullopt, true, false, std::nullopt, false},
        {"forever", RetentionPromptChoice::forever, false, true, 0, false},
        {"seven days, allowed", RetentionPromptChoice::sevenDays, true, true, 7, true},
        {"thirty days, refused", RetentionPromptChoice::thirtyDays, false, false, std::nullopt, true},
    };
    auto* home = new QWidget;
    show(home);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows share one settings store. Without clearing, the 7 stored by the third row would
        // still be there in the fourth, which expects no key.
        clearRetentionPreferences(*settings);
        QStringList checks;
        QStringList details;
        const RetentionPromptServices services{*settings, [&](QWidget*, const QString&) { return c.answer; },
                                               [&](QWidget*, const CredentialPrompt& prompt, const QString& detail) {
                                                   checks << prompt.message;
                                                   details << detail;
                                                   return c.allow;
                                               }};

        EXPECT_EQ(showRetentionPrompt(home, u"transcoder"_s, services), c.stored);
        EXPECT_TRUE(isRetentionPromptAnswered(*settings, u"transcoder"_s));
        EXPECT_EQ(settings->getInt(kRetentionKey), c.key);
        EXPECT_EQ(!checks.isEmpty(), c.asked);
        if (c.asked) {
            // Reading *c.answer is valid here because the rows with asked set both carry an
            // answer.
            EXPECT_EQ(checks[0], u"Deleting originals automatically after "_s + retentionChoiceText(*c.answer).label +
                                     u" needs your PIN or password."_s);
            EXPECT_EQ(details[0], u"You can choose a number of days later in Settings → Storage & Backups."_s);
        }
    }
}

TEST_F(RetentionPromptTest, AskedFeatureIsTheFirstUnansweredOneThatKeptOriginals) {
    EXPECT_EQ(pendingRetentionPromptFeature(*database(), *settings), std::nullopt);

    // The transcoder has not been asked about but has kept nothing.
    preserve(u"Song.flac"_s, u"audio_normalization"_s, 1);
    preserve(u"Renamed.mkv"_s, u"manual_rename"_s, 1);
    EXPECT_EQ(pendingRetentionPromptFeature(*database(), *settings), u"audio_normalization"_s);

    // The mark alone moves the lookup on, although the feature still has its original and no
    // retention is stored for it.
    markRetentionPromptAnswered(*settings, u"audio_normalization"_s);
    EXPECT_EQ(pendingRetentionPromptFeature(*database(), *settings), u"manual_rename"_s);

    // Saving a number of days settles the question too, with no separate call to mark it answered.
    saveFeatureRetention(*settings, u"manual_rename"_s, std::chrono::days(30));
    EXPECT_EQ(pendingRetentionPromptFeature(*database(), *settings), std::nullopt);
}

}  // namespace
}  // namespace vlx::test
