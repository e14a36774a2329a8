// The Rules & Profiles page over a real library: the list as the database
// publishes it, the delete question, exports to the file the user picks, and
// imports that arrive switched off and go through the editor.
#include "app/core/json.h"
#include "app/naming/profiles/profile_exchange.h"
#include "app/naming/rules/profile_document.h"
#include "app/naming/rules/rule_json.h"
#include "app/naming/ui/profiles/rules_profiles_page.h"
#include "app/ui_kit/elided_label.h"
#include "tests/catalog/qt_printing.h"
#include "tests/naming_ui/profiles_fixture.h"

#include <nlohmann/json.hpp>

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace vlx::test {
namespace {

using namespace Qt::StringLiterals;

// Builds an unsaved profile of `rules` identical counter rules. It is switched on for automatic
// use, so the import tests can tell that arriving switched off is the import's doing.
RenameProfile userProfile(const QString& name, int rules = 1, const QString& description = {}) {
    RenameProfile profile;
    profile.name = name;
    profile.description = description;
    RenameRule counter;
    counter.type = RenameRuleType::Counter;
    counter.replacement = u"{name} {counter:2}"_s;
    // The parentheses matter: they ask for `rules` copies of `counter`.
    setProfileRules(profile, QList<RenameRule>(rules, counter));
    profile.autoApply = true;
    return profile;
}

// The export time is fixed, so the text does not depend on when the test runs.
QString profilesFile(const std::vector<RenameProfile>& profiles) {
    return renameProfilesExport(profiles, QDateTime(QDate(2026, 1, 2), QTime(3, 4)));
}

// The file is closed when `file` goes out of scope, so the bytes are on disk before a page reads
// them. A failed assertion leaves only this function; the calling test is marked as failed but
// runs on.
void writeText(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Profiles are stored either before makePage() or while the page is shown, since it follows the
// table. File dialogs, the editor and the delete question are answered from lists the test fills
// in before it clicks.
class RulesProfilesPageTest : public ProfilesScreenTest {
protected:
    // With `seeds` false the library holds just what the test stores. An empty `openPicker` means
    // that the page has no button for the picker.
    RulesProfilesPage* makePage(bool seeds = false, std::function<void(QWidget*)> openPicker = {}) {
        controller = std::make_unique<RenameProfilesController>(services(seeds));
        auto* page = new RulesProfilesPage(*controller, std::move(openPicker));
        show(page);
        return page;
    }
    // The rows once the list shows `count` profiles.
    QList<QWidget*> rowsOnceShown(RulesProfilesPage* page, qsizetype count) {
        // The count is part of the title only when there is something to count: 0 gives
        // "Profiles", 2 gives "Profiles (2)".
        const QString title = count == 0 ? u"Profiles"_s : u"Profiles (%1)"_s.arg(count);
        const bool shown = QTest::qWaitFor(
            [&] {
                // Looked up on each pass, because the label may not exist yet or may have been
                // replaced since the last one.
                auto* label = page->findChild<QLabel*>(u"profiles-title"_s);
                return label != nullptr && label->text() == title;
            },
            10000);
        EXPECT_TRUE(shown) << "the list never showed " << title.toStdString();
        EXPECT_TRUE(QTest::qWaitFor([&] { return page->findChild<QLabel*>(u"profiles-title"_s)->isVisible(); }, 5000));
        QList<QWidget*> rows;
        for (QWidget* row : page->findChildren<QWidget*>()) {
            // Matched by prefix, as the rest of the name is the profile id, which this helper does
            // not know.
            if (row->objectName().startsWith(u"profile-row-"_s)) rows << row;
        }
        return rows;
    }
    static QWidget* rowOf(RulesProfilesPage* page, qint64 id) {
        return page->findChild<QWidget*>(u"profile-row-%1"_s.arg(id));
    }
    // The click is delivered to the button within the row passed in, so the same button name in
    // other rows is not mistaken for it. The row itself must not be null.
    static void click(QWidget* row, const QString& button) {
        auto* found = row->findChild<QToolButton*>(button);
        ASSERT_NE(found, nullptr) << button.toStdString();
        QTest::mouseClick(found, Qt::LeftButton);
    }

    // The page is given a reference to this controller, so it has to stay alive for as long as the
    // page is in use.
    std::unique_ptr<RenameProfilesController> controller;
};

TEST_F(RulesProfilesPageTest, AnEmptyLibraryShowsTheReadyMadeProfilesOnceSeededAsBuiltIns) {
    RulesProfilesPage* page = makePage(false);
    EXPECT_TRUE(rowsOnceShown(page, 0).isEmpty());
    EXPECT_EQ(page->findChild<QLabel*>(u"profiles-empty"_s)->text(),
              u"No rename profiles yet. The Switching Yard's Pipelines view auto-creates the bundled built-ins on "
              u"first use."_s);
    EXPECT_EQ(page->findChild<QPushButton*>(u"profiles-open-picker"_s), nullptr);

    // A controller made now stores the ready-made profiles; the page follows the table.
    RenameProfilesController seeding(services(true));
    // The profiles were stored by a second controller, not by the page's own. The page can show
    // all 21 only by following the database.
    const QList<QWidget*> rows = rowsOnceShown(page, 21);
    ASSERT_EQ(rows.size(), 21);
    for (QWidget* row : rows) {
        auto* badge = row->findChild<QLabel*>(u"profile-built-in"_s);
        ASSERT_NE(badge, nullptr);
        EXPECT_EQ(badge->text(), u"BUILT-IN"_s);
        EXPECT_EQ(row->findChild<QToolButton*>(u"profile-delete"_s), nullptr);
        EXPECT_EQ(row->findChild<QToolButton*>(u"profile-export"_s)->toolTip(), u"Export profile"_s);
    }
}

TEST_F(RulesProfilesPageTest, RowsCountTheirRulesAndOnlyDeleteRemovesAProfile) {
    const qint64 one = store(userProfile(u"One"_s, 1));
    const qint64 scene = store(userProfile(u"Scene tidy"_s, 3, u"Scene"_s));
    RulesProfilesPage* page = makePage();
    ASSERT_EQ(rowsOnceShown(page, 2).size(), 2);
    EXPECT_EQ(rowOf(page, one)->findChild<ElidedLabel*>(u"profile-summary"_s)->fullText(), u"1 rule"_s);
    EXPECT_EQ(rowOf(page, scene)->findChild<ElidedLabel*>(u"profile-summary"_s)->fullText(), u"3 rules · Scene"_s);

    deleteAnswers = {false};
    click(rowOf(page, scene), u"profile-delete"_s);
    // Gives a mistaken delete the time to happen before the rows are counted.
    ASSERT_TRUE(flushDeferredWork());
    EXPECT_EQ(askedDeletes, QStringList{u"Scene tidy"_s});
    EXPECT_EQ(stored().size(), 2u);

    deleteAnswers = {true};
    click(rowOf(page, scene), u"profile-delete"_s);
    ASSERT_TRUE(waitForNotice(u"Profile deleted"_s));
    ASSERT_EQ(rowsOnceShown(page, 1).size(), 1);
    EXPECT_NE(rowOf(page, one), nullptr);
    ASSERT_EQ(stored().size(), 1u);
    // Checks the id as well as the count, so deleting the wrong one of the two would be noticed.
    EXPECT_EQ(stored().front().id, one);
}

TEST_F(RulesProfilesPageTest, ExportsWriteTheWholeDocumentWhereTheUserChose) {
    // The colon and the question mark are not allowed in Windows file names. The suggested name
    // replaces each with an underscore, while the exported document keeps the name as it is.
    const qint64 id = store(userProfile(u"My: Profile?"_s, 2, u"Mine"_s));
    RulesProfilesPage* page = makePage();
    ASSERT_EQ(rowsOnceShown(page, 1).size(), 1);

    // The first export is cancelled, the second gets a path. Answers are taken in order, so the
    // test waits for the first question before it clicks again.
    savePaths = {std::nullopt, path(u"chosen.json"_s)};
    click(rowOf(page, id), u"profile-export"_s);  // cancelled
    ASSERT_TRUE(QTest::qWaitFor([&] { return askedSaves.size() == 1; }, 10000));
    click(rowOf(page, id), u"profile-export"_s);
    ASSERT_TRUE(waitForNotice(u"Profile exported to chosen.json"_s));
    EXPECT_EQ(askedSaves[0].title, u"Export profile"_s);
    EXPECT_EQ(askedSaves[0].suggestedName, u"My_ Profile_.json"_s);
    // One notice for two clicks: cancelling the file dialog is silent.
    EXPECT_EQ(notices().size(), 1u);

    QFile written(path(u"chosen.json"_s));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Reads the file back through the importer, so the check covers a full round trip and not just
    // the presence of some text.
    const auto profiles = importRenameProfilesFile(QString::fromUtf8(written.readAll()), clock.now());
    ASSERT_TRUE(profiles.has_value());
    ASSERT_EQ(profiles->size(), 1u);
    EXPECT_EQ(profiles->front().name, u"My: Profile?"_s);
    EXPECT_EQ(profiles->front().description, u"Mine"_s);
    EXPECT_EQ(profiles->front().rulesJson, stored().front().rulesJson);

    // A write that fails says so and leaves nothing behind.
    savePaths = {path(u"no-such-folder/chosen.json"_s)};
    // The folder in this path does not exist, so the file cannot be created. The export must not
    // create the folder either.
    click(rowOf(page, id), u"profile-export"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return notices().size() == 2; }, 10000));
    EXPECT_TRUE(notices()[1].title.startsWith(u"Export failed: "_s)) << notices()[1].title.toStdString();
    EXPECT_EQ(notices()[1].severity, NoticeSeverity::Error);
    EXPECT_FALSE(QFile::exists(path(u"no-such-folder/chosen.json"_s)));
}

TEST_F(RulesProfilesPageTest, ExportAllSkipsBuiltInsAndSaysSoWhenNothingIsLeft) {
    RulesProfilesPage* page = makePage(true);
    ASSERT_EQ(rowsOnceShown(page, 21).size(), 21);
    auto* exportAll = page->findChild<QPushButton*>(u"profiles-export-all"_s);
    QTest::mouseClick(exportAll, Qt::LeftButton);
    ASSERT_TRUE(waitForNotice(u"No user profiles to export"_s));
    // With nothing to export, the user is told at once and not asked for a file first.
    EXPECT_TRUE(askedSaves.empty());

    store(userProfile(u"Mine"_s));
    // Waits until the page knows the new profile, making 21 built-in ones and one of the user's,
    // before exporting again.
    ASSERT_EQ(rowsOnceShown(page, 22).size(), 22);
    savePaths = {path(u"all.json"_s)};
    QTest::mouseClick(exportAll, Qt::LeftButton);
    ASSERT_TRUE(waitForNotice(u"Exported to all.json"_s));
    ASSERT_EQ(askedSaves.size(), 1u);
    EXPECT_EQ(askedSaves[0].title, u"Export all user profiles"_s);
    // Taken from the test clock. The time is written with hyphens, since a colon is not allowed in
    // Windows file names.
    EXPECT_EQ(askedSaves[0].suggestedName, u"vlx-profiles-2026-03-14T09-26-53.json"_s);
    QFile written(path(u"all.json"_s));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const Json document = Json::parse(written.readAll().toStdString());
    EXPECT_EQ(document["schema"], "vlx-rename-profiles");
    // Of the 22 profiles listed, only the user's own is written.
    ASSERT_EQ(document["profiles"].size(), 1u);
    EXPECT_EQ(document["profiles"][0]["name"], "Mine");
}

TEST_F(RulesProfilesPageTest, ImportedProfilesArriveSwitchedOffAndEachOpensInTheEditor) {
    writeText(path(u"in.json"_s), profilesFile({userProfile(u"First"_s), userProfile(u"Second"_s)}).toUtf8());
    RulesProfilesPage* page = makePage();
    ASSERT_EQ(rowsOnceShown(page, 0).size(), 0);
    RenameProfile reviewed = userProfile(u"First, reviewed"_s, 2);
    reviewed.autoApply = true;  // the user switched it on after looking at it
    // The first profile is changed and saved in the editor, the second one's editor is cancelled.
    editorAnswers = {reviewed, std::nullopt};
    openPaths = {path(u"in.json"_s)};
    QTest::mouseClick(page->findChild<QPushButton*>(u"profiles-import"_s), Qt::LeftButton);
    ASSERT_TRUE(waitForNotice(u"Imported 2 profiles"_s));

    ASSERT_EQ(edited.size(), 2u);
    EXPECT_EQ(edited[0]->name, u"First"_s);
    EXPECT_EQ(edited[1]->name, u"Second"_s);
    for (const auto& opened : edited) {
        EXPECT_FALSE(opened->autoApply);
        // A real id shows that the profile was already stored when its editor opened, so
        // cancelling the editor does not undo the import.
        EXPECT_GT(opened->id, 0);
    }
    // The check for an empty list comes first, because reading element 0 of an empty vector is
    // undefined.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !stored().empty() && stored()[0].name == u"First, reviewed"_s; }, 10000));
    const std::vector<RenameProfile> rows = stored();
    ASSERT_EQ(rows.size(), 2u);
    // The scripted answer was built without an id, yet the saved row has the id of the imported
    // one: the edit updated that row and did not add a third.
    EXPECT_EQ(rows[0].id, edited[0]->id);
    EXPECT_TRUE(rows[0].autoApply);
    EXPECT_EQ(parseRenameRules(rows[0].rulesJson).size(), 2);
    EXPECT_EQ(rows[1].name, u"Second"_s);
    // The cancelled profile stays in the library as it was imported, still switched off.
    EXPECT_FALSE(rows[1].autoApply);
    EXPECT_EQ(rowsOnceShown(page, 2).size(), 2);
}

// A summary with problem lines under it stays the standard five seconds too.
TEST_F(RulesProfilesPageTest, AnImportSummaryWithItsProblemsStaysFiveSeconds) {
    RenameProfile odd = userProfile(u"Odd"_s);
    RenameRule lost;
    lost.type = RenameRuleType::RegexReplace;
    // This rule has a replacement but no pattern, which gives the import a problem to report under
    // its summary.
    lost.replacement = u"x"_s;
    setProfileRules(odd, {lost});
    writeText(path(u"odd.json"_s), profilesFile({odd, userProfile(u"Plain"_s)}).toUtf8());
    RulesProfilesPage* page = makePage();
    ASSERT_EQ(rowsOnceShown(page, 0).size(), 0);
    // One cancelled editor for each of the two profiles in the file.
    editorAnswers = {std::nullopt, std::nullopt};
    openPaths = {path(u"odd.json"_s)};
    QTest::mouseClick(page->findChild<QPushButton*>(u"profiles-import"_s), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !notices().empty(); }, 10000));

    EXPECT_TRUE(notices()[0].title.startsWith(u"Imported "_s)) << notices()[0].title.toStdString();
    EXPECT_TRUE(notices()[0].text.contains(u"Odd"_s)) << notices()[0].text.toStdString();
    EXPECT_EQ(notices()[0].shownFor, NoticeHost::kDefaultDuration);
}

TEST_F(RulesProfilesPageTest, ARefusedFileImportsNothing) {
    Json newer = Json::parse(profilesFile({userProfile(u"Later"_s)}).toStdString());
    // Starts from a valid export and changes the version alone, so nothing else can be the reason
    // for the refusal.
    newer["version"] = 2;
    writeText(path(u"newer.json"_s), QByteArray::fromStdString(newer.dump()));
    // One byte over the limit, the smallest file that has to be refused for its size.
    writeText(path(u"huge.json"_s), QByteArray(kMaxProfileImportLength + 1, ' '));
    RulesProfilesPage* page = makePage();
    ASSERT_EQ(rowsOnceShown(page, 0).size(), 0);
    auto* import = page->findChild<QPushButton*>(u"profiles-import"_s);

    // The last file was never written, so opening it fails.
    openPaths = {path(u"newer.json"_s), path(u"huge.json"_s), path(u"missing.json"_s)};
    for (int i = 0; i < 3; ++i) {
        QTest::mouseClick(import, Qt::LeftButton);
        // Waits for each notice before the next click, so notice 0, 1 and 2 belong to the files in
        // the order given above.
        ASSERT_TRUE(QTest::qWaitFor([&] { return notices().size() == std::size_t(i + 1); }, 10000));
    }
    EXPECT_EQ(notices()[0].title, u"Nothing was imported"_s);
    EXPECT_TRUE(notices()[0].text.contains(u"made by a newer version of Velmora"_s)) << notices()[0].text.toStdString();
    EXPECT_EQ(notices()[1].title, u"Nothing was imported"_s);
    EXPECT_TRUE(notices()[1].text.contains(u"This file is too large to be a rename profile export."_s));
    // A file that could not be read gets a different title from one that was read and refused.
    EXPECT_EQ(notices()[2].title, u"Could not import the profiles"_s);
    EXPECT_TRUE(notices()[2].text.contains(u"Check that the file can be opened, then try again."_s));
    EXPECT_TRUE(stored().empty());
    EXPECT_TRUE(edited.empty());
}

TEST_F(RulesProfilesPageTest, AListThatCannotBeReadSaysWhy) {
    (void)closeLibraryDatabase(database);
    controller = std::make_unique<RenameProfilesController>(services());
    auto* page = new RulesProfilesPage(*controller);
    show(page);
    // Waits for the error label to exist, since it is not there before the read has failed. The
    // title label is then absent, so no empty list is shown that could pass for a library without
    // profiles.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->findChild<QLabel*>(u"profiles-error"_s) != nullptr; }, 10000));
    EXPECT_TRUE(
        page->findChild<QLabel*>(u"profiles-error"_s)->text().startsWith(u"Could not load your rename profiles: "_s));
    EXPECT_EQ(page->findChild<QLabel*>(u"profiles-title"_s), nullptr);
}

TEST_F(RulesProfilesPageTest, EditProfilesOpensThePickerWhenOneIsWired) {
    QWidget* openedOver = nullptr;
    RulesProfilesPage* page = makePage(false, [&](QWidget* parent) { openedOver = parent; });
    auto* edit = page->findChild<QPushButton*>(u"profiles-open-picker"_s);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), u"Edit profiles…"_s);
    QTest::mouseClick(edit, Qt::LeftButton);
    // The picker is opened over the page itself, which gives its dialog the right parent.
    EXPECT_EQ(openedOver, page);
}

}  // namespace
}  // namespace vlx::test
