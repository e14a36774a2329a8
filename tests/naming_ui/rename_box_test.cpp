/*
 * Opens a rename box over a media item saved through the database and checks its label texts, the
 * stored row, the settings and the notices after typing and clicking. The fixture hands the box
 * callbacks that count calls or give prepared answers, so a test sees what the box asked of its
 * surroundings. Items, profiles and settings are stored before the box is opened. Saves and rule
 * loads finish later, so a test waits for a notice, a label text or the queued database work
 * before it reads the outcome.
 */
#include "app/naming/ui/rename_box/rename_box.h"
#include "app/db/tables/media_items.h"
#include "app/db/tables/rename_profiles.h"
#include "app/ui_kit/choice_controls.h"
#include "tests/naming_ui/rename_ui_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPromise>
#include <QPushButton>

namespace {

using vlx::MediaItem;

class RenameBoxTest : public vlx::test::RenameUiTest {
protected:
    // The item is passed to the save as a variable, not a temporary, because the tests use the id
    // in the returned copy to read the row back. Only the path text is made up here; no file is
    // created.
    MediaItem addItem(const QString& fileName, const QString& extension, const QString& type,
                      const std::optional<QString>& proposed = std::nullopt) {
        MediaItem item;
        item.originalPath = QStringLiteral("/media/in/") + fileName;
        item.fileName = fileName;
        item.extension = extension;
        item.type = vlx::StoredYardItemType::fromText(type);
        item.status = vlx::YardStatus::Ready;
        item.newName = proposed;
        EXPECT_TRUE(vlx::saveMediaItem(*database(), item).has_value());
        return item;
    }

    // Reads the row again from the table, since the item a test holds is a copy from before the
    // box changed anything. The id must belong to a stored item, because the result is the first
    // row found.
    MediaItem row(qint64 id) {
        auto rows = database()->run([id](vlx::DbSession& s) {
            return s.select<vlx::MediaItems>("SELECT * FROM media_items WHERE id = ?", {vlx::toSqlValue(id)});
        });
        EXPECT_TRUE(rows && rows->size() == 1);
        return rows->front();
    }

    qint64 addProfile(const QString& name, bool builtIn) {
        vlx::RenameProfile profile;
        profile.name = name;
        profile.isBuiltIn = builtIn;
        EXPECT_TRUE(vlx::saveRenameProfile(*database(), profile).has_value());
        return profile.id;
    }

    // The callbacks capture the fixture, so they see its fields as they are when called.
    // withRenameNow is the exception: it is read here, while the box is being set up.
    vlx::RenameBox* open(const MediaItem& item) {
        vlx::RenameBoxServices services;
        services.rules = {database(), settings.get(), [this] { ++namingOpened; }, {}};
        if (withRenameNow) services.renameNow = [this] { ++renamedNow; };
        // The question is noted before the answer is given, so a refusal leaves an entry too, such
        // as ".mkv→.mp4".
        services.confirmExtensionChange = [this](QWidget*, const QString& from, const QString& to) {
            asked << from + QStringLiteral("→") + to;
            return confirmAnswer;
        };
        // The future is already finished when it is returned. finish() must run before the local
        // promise goes out of scope, as an unfinished QPromise cancels its future when destroyed.
        services.reproposeLocalItem = [this](const MediaItem&) {
            ++reproposals;
            QPromise<std::optional<QString>> promise;
            promise.start();
            promise.addResult(std::optional<QString>(QStringLiteral("Reproposed.jpg")));
            promise.finish();
            return promise.future();
        };
        services.rederiveOtherNames = [this] { ++rederived; };
        auto* box = new vlx::RenameBox(item, std::move(services));
        show(box);
        return box;
    }

    // Replaces the whole text at once. QLineEdit sends textChanged for this but not textEdited,
    // which it keeps for real key strokes.
    void type(vlx::RenameBox* box, const QString& text) { box->nameBox()->setText(text); }

    QPushButton* button(const QString& name) { return find<QPushButton>(name); }

    // Must be set before open(); changing it later does not affect a box that is already showing.
    bool withRenameNow = false;
    // Looked up at each question, so a test can refuse and then agree with the same box.
    bool confirmAnswer = false;
    int renamedNow = 0;
    int namingOpened = 0;
    int reproposals = 0;
    int rederived = 0;
    QStringList asked;
};

TEST_F(RenameBoxTest, ApplySavesTheCleanedNameWithTheItemsExtensionAndShowsIt) {
    const MediaItem item = addItem(QStringLiteral("IMG_0001.jpg"), QStringLiteral(".jpg"), QStringLiteral("Other"));
    vlx::RenameBox* box = open(item);
    EXPECT_EQ(box->nameBox()->text(), QStringLiteral("IMG_0001.jpg"));
    EXPECT_FALSE(button(QStringLiteral("inspector-rename-apply"))->isEnabled());
    EXPECT_EQ(find<QLabel>(QStringLiteral("inspector-rename-apply-note"))->text(), QStringLiteral("Name unchanged"));

    // The colon is dropped and the item's extension is added, so "Holiday: 2024" becomes "Holiday
    // 2024.jpg", first in the preview and then in the row.
    type(box, QStringLiteral("Holiday: 2024"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("inspector-rename-saved-as"))->text(),
              QStringLiteral("Will be saved as: Holiday 2024.jpg"));
    button(QStringLiteral("inspector-rename-apply"))->click();
    // The notice marks the end of the save; reading the row before it could still find the old
    // values.
    ASSERT_TRUE(waitForNotice(QStringLiteral("Name saved")));
    EXPECT_EQ(row(item.id).newName, QStringLiteral("Holiday 2024.jpg"));
    EXPECT_TRUE(row(item.id).customNameApplied);
    // The box now holds the stored name, not the typed one, so there is nothing left to apply and
    // the button goes off again.
    EXPECT_EQ(box->nameBox()->text(), QStringLiteral("Holiday 2024.jpg"));
    EXPECT_FALSE(button(QStringLiteral("inspector-rename-apply"))->isEnabled());
    // The typed text named no other extension, so there was nothing to confirm.
    EXPECT_TRUE(asked.isEmpty());
}

TEST_F(RenameBoxTest, AnotherExtensionIsSavedOnlyAfterTheUserAgrees) {
    const MediaItem item = addItem(QStringLiteral("clip.mkv"), QStringLiteral(".mkv"), QStringLiteral("Other"));
    vlx::RenameBox* box = open(item);
    type(box, QStringLiteral("clip.mp4"));
    confirmAnswer = false;
    button(QStringLiteral("inspector-rename-apply"))->click();
    EXPECT_EQ(asked, QStringList{QStringLiteral(".mkv→.mp4")});
    // A missing change proves nothing while a save may still be waiting, so the queue is emptied
    // before the row is checked.
    ASSERT_TRUE(vlx::test::waitForQueuedDatabaseWork(*database())) << "past a save the click might have queued";
    EXPECT_FALSE(row(item.id).newName.has_value());
    EXPECT_FALSE(noticeTitles().contains(QStringLiteral("Name saved")));
    EXPECT_EQ(box->nameBox()->text(), QStringLiteral("clip.mp4"));

    // The refused text is still in the box, so turning the answer round is enough for the second
    // click to save it.
    confirmAnswer = true;
    button(QStringLiteral("inspector-rename-apply"))->click();
    ASSERT_TRUE(waitForNotice(QStringLiteral("Name saved")));
    EXPECT_EQ(row(item.id).newName, QStringLiteral("clip.mp4"));
}

TEST_F(RenameBoxTest, UnusableTextSavesNothingAndSaysNothing) {
    const MediaItem item = addItem(QStringLiteral("a.mkv"), QStringLiteral(".mkv"), QStringLiteral("Other"));
    vlx::RenameBox* box = open(item);
    // Nothing usable is left of this text, so the preview ends after its prefix, without even the
    // extension.
    type(box, QStringLiteral("???"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("inspector-rename-saved-as"))->text(), QStringLiteral("Will be saved as: "));
    // Clicking a disabled button does nothing, and the checks below would then pass without the
    // box ever handling the text.
    ASSERT_TRUE(button(QStringLiteral("inspector-rename-apply"))->isEnabled());
    button(QStringLiteral("inspector-rename-apply"))->click();
    ASSERT_TRUE(vlx::test::waitForQueuedDatabaseWork(*database())) << "past a save the click might have queued";
    EXPECT_TRUE(noticeTitles().isEmpty());
    EXPECT_FALSE(row(item.id).newName.has_value());
}

TEST_F(RenameBoxTest, RenameNowShowsOnlyWithItsActionAndRunsItAfterTheSave) {
    const MediaItem item = addItem(QStringLiteral("show.s01e01.mkv"), QStringLiteral(".mkv"), QStringLiteral("TV"),
                                   QStringLiteral("Show - S01E01.mkv"));
    open(item);
    EXPECT_FALSE(button(QStringLiteral("inspector-rename-now"))->isVisibleTo(window.get()));

    // The second box gets its own window, so that a lookup by object name cannot meet the button
    // of the first one.
    freshWindow();
    withRenameNow = true;
    vlx::RenameBox* box = open(item);
    ASSERT_TRUE(button(QStringLiteral("inspector-rename-now"))->isVisibleTo(window.get()));
    // The proposal unchanged: nothing to apply, but the file can still be renamed.
    EXPECT_FALSE(button(QStringLiteral("inspector-rename-apply"))->isEnabled());
    button(QStringLiteral("inspector-rename-now"))->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return renamedNow == 1; }, 5000));
    EXPECT_FALSE(row(item.id).customNameApplied);

    // The row is read as soon as the counter reaches 2, with no wait for a notice, which shows
    // that the name was stored before the action ran.
    type(box, QStringLiteral("Show - Pilot"));
    button(QStringLiteral("inspector-rename-now"))->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return renamedNow == 2; }, 5000));
    EXPECT_EQ(row(item.id).newName, QStringLiteral("Show - Pilot.mkv"));
}

TEST_F(RenameBoxTest, TheRulesPanelShowsTheControlsOfTheItemsKind) {
    struct Case {
        QString fileName;
        bool dimensions, dateFormat, appendText, pointer;
    };
    // The stored type is "Other" in all four cases, so the differences come from the file name and
    // extension. The video shows the pointer to the naming page in place of the three controls.
    for (const Case& c : {Case{QStringLiteral("IMG_1.jpg"), true, true, true, false},
                          Case{QStringLiteral("song.flac"), false, true, true, false},
                          Case{QStringLiteral("report.pdf"), false, false, true, false},
                          Case{QStringLiteral("show.s01e01.mkv"), false, false, false, true}}) {
        SCOPED_TRACE(c.fileName.toStdString());
        freshWindow();
        // Section -1 is the part after the last dot, so "show.s01e01.mkv" gives "mkv" and not
        // "s01e01.mkv".
        vlx::RenameBox* box = open(addItem(c.fileName, QStringLiteral(".") + c.fileName.section(QLatin1Char('.'), -1),
                                           QStringLiteral("Other")));
        box->rulesPanel()->setUnfolded(true);
        // A control may be absent or merely hidden; both count as not shown.
        const auto shown = [&](const QString& name) {
            auto* widget = window->findChild<QWidget*>(name);
            return widget != nullptr && widget->isVisibleTo(window.get());
        };
        EXPECT_EQ(shown(QStringLiteral("rename-rules-dimensions")), c.dimensions);
        EXPECT_EQ(shown(QStringLiteral("rename-rules-date-format")), c.dateFormat);
        EXPECT_EQ(shown(QStringLiteral("rename-rules-append-text")), c.appendText);
        EXPECT_EQ(shown(QStringLiteral("rename-rules-open-naming")), c.pointer);
    }
    // Uses the window left by the last case, so the video has to stay at the end of the list.
    button(QStringLiteral("rename-rules-open-naming"))->click();
    EXPECT_EQ(namingOpened, 1);
}

TEST_F(RenameBoxTest, TickingARuleStoresItOnceAndReproposesUntilTheUserTypesAName) {
    const qint64 builtIn = addProfile(QStringLiteral("Dates first"), true);
    const qint64 own = addProfile(QStringLiteral("Mine"), false);
    // Stored before the box opens, so that "Mine" starts ticked and the built-in profile does not.
    settings->setStringList(QStringLiteral("naming_rules_photo"), {QString::number(own)});
    const MediaItem item = addItem(QStringLiteral("IMG_1.jpg"), QStringLiteral(".jpg"), QStringLiteral("Other"));
    vlx::RenameBox* box = open(item);
    box->rulesPanel()->setUnfolded(true);

    const QString builtInName = QStringLiteral("rename-rules-profile-%1").arg(builtIn);
    // The profile boxes appear once the rules have been loaded, which may be after the panel is
    // unfolded.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->findChild<QCheckBox*>(builtInName) != nullptr; }, 5000));
    auto* builtInBox = find<QCheckBox>(builtInName);
    EXPECT_EQ(builtInBox->text(), QStringLiteral("Dates first (built in)"));
    EXPECT_FALSE(builtInBox->isChecked());
    EXPECT_TRUE(find<QCheckBox>(QStringLiteral("rename-rules-profile-%1").arg(own))->isChecked());

    // The new id goes behind the one already chosen, so the list becomes own, then built-in.
    builtInBox->click();
    EXPECT_EQ(settings->getStringList(QStringLiteral("naming_rules_photo")),
              (QStringList{QString::number(own), QString::number(builtIn)}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return box->nameBox()->text() == QStringLiteral("Reproposed.jpg"); }, 5000));

    auto* append = find<QLineEdit>(QStringLiteral("rename-rules-append-text"));
    // Return commits the text, and the spaces around it are trimmed before it is stored.
    append->setText(QStringLiteral("  trip "));
    QTest::keyClick(append, Qt::Key_Return);
    EXPECT_EQ(settings->getString(QStringLiteral("naming_append_text")), QStringLiteral("trip"));
    // One proposal for the ticked profile and one for the appended text.
    EXPECT_EQ(reproposals, 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rederived == 2; }, 5000)) << "the other items follow each change";

    type(box, QStringLiteral("Mine"));
    button(QStringLiteral("inspector-rename-apply"))->click();
    ASSERT_TRUE(waitForNotice(QStringLiteral("Name saved")));
    auto* dateFormat = find<vlx::AppComboBox>(QStringLiteral("rename-rules-date-format"));
    // Looked up by its stored value, so the test does not depend on the order or wording of the
    // entries.
    const int dateOnly = dateFormat->findData(QStringLiteral("dateOnly"));
    // activated is the signal of a user's pick; QComboBox does not send it for a change made in
    // code.
    Q_EMIT dateFormat->activated(dateOnly);
    EXPECT_EQ(settings->getString(QStringLiteral("capture_date_format")), QStringLiteral("dateOnly"));
    ASSERT_TRUE(vlx::test::flushDeferredWork()) << "past the answer a new proposal would hand back";
    EXPECT_EQ(reproposals, 2);
    EXPECT_EQ(box->nameBox()->text(), QStringLiteral("Mine.jpg"));
    // Two changes before the typed name and the date format after it make three, while the
    // proposals stay at two.
    EXPECT_EQ(rederived, 3) << "a typed name stays, but the other items still follow";
}

TEST_F(RenameBoxTest, WithoutRulesThePanelPointsToTheRulesPage) {
    const MediaItem item = addItem(QStringLiteral("song.flac"), QStringLiteral(".flac"), QStringLiteral("Other"));
    vlx::RenameBox* box = open(item);
    box->rulesPanel()->setUnfolded(true);
    auto* state = find<QLabel>(QStringLiteral("rename-rules-profiles-state"));
    ASSERT_NE(state, nullptr);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return state->text() == QStringLiteral("No rules yet. Create one in Settings → Rules & Profiles."); },
        5000))
        << state->text().toStdString();
    // A button doubles "&" so that it is not read as a mnemonic.
    EXPECT_EQ(
        button(QStringLiteral("rename-rules-open-profiles"))->text().replace(QStringLiteral("&&"), QStringLiteral("&")),
        QStringLiteral("Edit the rules in Settings → Rules & Profiles"));
}

TEST_F(RenameBoxTest, RulesThatCannotBeReadSaySo) {
    const MediaItem item = addItem(QStringLiteral("song.flac"), QStringLiteral(".flac"), QStringLiteral("Other"));
    // The item has to be saved while the database is open, and the closing has to come before the
    // box tries to load the rules.
    database()->close();
    vlx::RenameBox* box = open(item);
    box->rulesPanel()->setUnfolded(true);
    auto* state = find<QLabel>(QStringLiteral("rename-rules-profiles-state"));
    ASSERT_NE(state, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return state->text() == QStringLiteral("Rules could not be loaded."); }, 5000))
        << state->text().toStdString();
}

}  // namespace
