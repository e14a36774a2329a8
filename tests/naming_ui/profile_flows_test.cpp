// The profile flows the picker runs: the export dialog's answers, the pasted
// import with its review, and edits and copies stored through the controller.
#include "app/naming/rules/profile_document.h"
#include "app/naming/ui/profiles/profile_dialogs.h"
#include "tests/catalog/qt_printing.h"
#include "tests/naming_ui/profiles_fixture.h"

#include <QFile>
#include <QTest>

namespace vlx::test {
namespace {

using namespace Qt::StringLiterals;

RenameProfile named(const QString& name) {
    RenameProfile profile;
    profile.name = name;
    profile.description = u"Kept"_s;
    RenameRule rule;
    rule.pattern = u"\\s+"_s;
    rule.replacement = u"_"_s;
    setProfileRules(profile, {rule});
    return profile;
}

class ProfileFlowsTest : public ProfilesScreenTest {
protected:
    void SetUp() override {
        ProfilesScreenTest::SetUp();
        controller = std::make_unique<RenameProfilesController>(services());
        screen = new QWidget;
        show(screen);
    }
    std::unique_ptr<RenameProfilesController> controller;
    QWidget* screen = nullptr;
};

TEST_F(ProfileFlowsTest, TheExportDialogCopiesOrSavesOnlyWhereTheUserPicks) {
    const qint64 id = store(named(u"Tidy"_s));
    exportAnswers = {kCopiedToClipboard};
    controller->exportRenameProfileFlow(screen, id);
    ASSERT_TRUE(QTest::qWaitFor([&] { return copied.size() == 1; }, 10000));
    ASSERT_EQ(exportedDocuments.size(), 1);
    EXPECT_EQ(copied[0], exportedDocuments[0]);
    EXPECT_TRUE(askedSaves.empty());

    // A typed path never leaves the folder the save dialog gives.
    exportAnswers = {u"../../escape"_s};
    savePaths = {path(u"picked.json"_s)};
    controller->exportRenameProfileFlow(screen, id);
    ASSERT_TRUE(waitForNotice(u"Profile exported"_s));
    ASSERT_EQ(askedSaves.size(), 1u);
    EXPECT_EQ(askedSaves[0].title, u"Export profile"_s);
    EXPECT_EQ(askedSaves[0].suggestedName, u"....escape.json"_s);
    EXPECT_TRUE(notices().back().text.contains(u"Saved to: "_s + path(u"picked.json"_s)))
        << notices().back().text.toStdString();
    QFile written(path(u"picked.json"_s));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(written.readAll()), exportedDocuments[1]);

    // An empty file name, a cancelled save dialog, or a profile that is gone do nothing.
    exportAnswers = {u""_s, u"kept.json"_s};
    savePaths = {std::nullopt};
    controller->exportRenameProfileFlow(screen, id);
    controller->exportRenameProfileFlow(screen, id);
    controller->exportRenameProfileFlow(screen, 9999);
    ASSERT_TRUE(QTest::qWaitFor([&] { return askedSaves.size() == 2; }, 10000));
    ASSERT_TRUE(flushDeferredWork());
    EXPECT_EQ(exportedDocuments.size(), 4);
    EXPECT_EQ(notices().size(), 1u);
}

TEST_F(ProfileFlowsTest, APastedImportIsReviewedThenReported) {
    store(named(u"Tidy"_s));
    importAnswers = {u""_s, renameProfilesExport({named(u"tidy"_s)}, clock.now())};
    std::optional<DbResult<ProfileImportResult>> reported;
    const auto report = [&](const DbResult<ProfileImportResult>& result) { reported = result; };
    controller->importRenameProfileFlow(screen, report);  // left empty: nothing happens
    controller->importRenameProfileFlow(screen, report);
    ASSERT_TRUE(QTest::qWaitFor([&] { return reported.has_value(); }, 10000));
    ASSERT_TRUE(reported->has_value());
    EXPECT_EQ((*reported)->imported, 1);
    ASSERT_EQ(edited.size(), 1u);
    EXPECT_EQ(edited[0]->name, u"tidy (imported)"_s);
    EXPECT_FALSE(edited[0]->autoApply);
    EXPECT_EQ(stored().size(), 2u);
}

TEST_F(ProfileFlowsTest, EditsAndCopiesAreStoredThroughTheEditor) {
    const qint64 id = store(named(u"Movies"_s));
    const RenameProfile original = stored().front();
    std::vector<qint64> saved;
    const auto keep = [&](qint64 savedId) { saved.push_back(savedId); };

    editorAnswers = {std::nullopt};
    controller->duplicateRenameProfile(screen, original, keep);
    ASSERT_EQ(edited.size(), 1u);
    EXPECT_EQ(edited[0]->name, u"Movies (copy)"_s);
    EXPECT_EQ(edited[0]->id, 0);
    ASSERT_TRUE(flushDeferredWork());
    EXPECT_EQ(stored().size(), 1u);  // cancelled: nothing stored

    RenameProfile copy = renameProfileCopy(original);
    copy.name = u"Movies, mine"_s;
    RenameProfile renamed = original;
    renamed.name = u"Films"_s;
    editorAnswers = {copy, renamed};
    controller->duplicateRenameProfile(screen, original, keep);
    controller->editRenameProfile(screen, original, keep);
    ASSERT_TRUE(QTest::qWaitFor([&] { return saved.size() == 2; }, 10000));
    EXPECT_NE(saved[0], id);
    EXPECT_EQ(saved[1], id);
    const std::vector<RenameProfile> rows = stored();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, u"Films"_s);
    EXPECT_EQ(rows[0].createdAt, original.createdAt);
    EXPECT_EQ(rows[1].name, u"Movies, mine"_s);
    EXPECT_EQ(rows[1].description, u"Kept"_s);
}

}  // namespace
}  // namespace vlx::test
