// The Custom rename dialog's controller over real settings and real files:
// editing the pieces, drops, the remembered recipe and the closing map.
#include "app/core/settings_store.h"
#include "app/naming/recipes/custom_rename_controller.h"
#include "app/naming/recipes/recipe_document.h"
#include "tests/catalog/qt_printing.h"
#include "tests/support/fixtures.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

RecipePiece text(const QString& value) {
    return RecipeTextPiece{value};
}

// Builds a fresh temporary folder, settings store and controller for each test, so no remembered
// recipe leaks from one test into the next. Members are destroyed in reverse order of declaration:
// the controller goes before the settings store and the clock it was given, and the folder goes
// last.
class RecipeControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        settings = std::make_unique<SettingsStore>(dir.filePath(u"settings.json"_s), &clock);
        controller = std::make_unique<CustomRenameController>(*settings, clock);
    }

    // Flattens the recipe into one string per piece, so order and content can be compared in a
    // single check. A text piece gives its text and other kinds give their tag, such as "ext" for
    // an extension piece.
    QStringList texts() const {
        QStringList found;
        for (const RecipePiece& piece : controller->state().recipe.pieces)
            found << (std::holds_alternative<RecipeTextPiece>(piece) ? std::get<RecipeTextPiece>(piece).text
                                                                     : recipePieceTag(recipePieceKind(piece)));
        return found;
    }

    // Clears first because the controller already holds a recipe, the default one, before any
    // edit. Adding without an index appends, so the pieces end up in the order given.
    void startWith(const QStringList& pieces) {
        controller->clearPieces();
        for (const QString& piece : pieces) controller->addPiece(text(piece));
    }

    QTemporaryDir dir;
    test::ManualClock clock;
    std::unique_ptr<SettingsStore> settings;
    std::unique_ptr<CustomRenameController> controller;
};

TEST_F(RecipeControllerTest, EditsKeepTheirPlacesAndIgnoreStaleIndexes) {
    startWith({u"a"_s, u"b"_s, u"c"_s});
    // An index is the place the new piece takes: 1 puts "x" between "a" and "b". Out-of-range
    // places are clamped when adding, so 99 appends "y" and -4 puts "z" in front.
    controller->addPiece(text(u"x"_s), 1);
    controller->addPiece(text(u"y"_s), 99);
    controller->addPiece(text(u"z"_s), -4);
    EXPECT_EQ(texts(), (QStringList{u"z"_s, u"a"_s, u"x"_s, u"b"_s, u"c"_s, u"y"_s}));

    // A target past the end is clamped, which sends "z" to the back: a, x, b, c, y, z. A source
    // that does not exist is ignored instead, as in the next three calls; 6 is just one past the
    // last of six pieces.
    controller->movePiece(0, 99);
    controller->movePiece(9, 0);
    controller->removePiece(-1);
    controller->replacePiece(6, text(u"never"_s));
    // The extension piece takes the place of "a" without shifting the others, so index 1 is still
    // "x" when it is removed.
    controller->replacePiece(0, RecipeExtensionPiece{});
    controller->removePiece(1);
    EXPECT_EQ(texts(), (QStringList{u"ext"_s, u"b"_s, u"c"_s, u"y"_s, u"z"_s}));

    while (controller->state().recipe.pieces.size() < kMaxRecipePieces) controller->addPiece(RecipeOriginalNamePiece{});
    // A full recipe ignores the addition: the size stays at the limit and no earlier piece is
    // pushed out.
    controller->addPiece(text(u"25th"_s));
    EXPECT_EQ(controller->state().recipe.pieces.size(), kMaxRecipePieces);
    EXPECT_FALSE(texts().contains(u"25th"_s));
}

TEST_F(RecipeControllerTest, DropsLandBeforeThePieceOfTheirZone) {
    startWith({u"a"_s, u"b"_s, u"c"_s});
    // Zone n is the gap before piece n, and the zone numbered like the piece count is the trailing
    // one. Zone 1 is therefore the gap before "b", and with four pieces zone 4 appends.
    controller->dropTile(text(u"t"_s), 1);
    EXPECT_EQ(texts(), (QStringList{u"a"_s, u"t"_s, u"b"_s, u"c"_s}));
    controller->dropTile(text(u"end"_s), 4);
    EXPECT_EQ(texts(), (QStringList{u"a"_s, u"t"_s, u"b"_s, u"c"_s, u"end"_s}));

    // Moving right: dropped on the zone before "c", "a" lands just before it.
    controller->dropPlacedPiece(0, 3);
    // Zones are counted while the dragged piece is still in place. Taking "a" out shifts "c" from
    // 3 to 2, so the piece has to go in at 2; using 3 would put it after "c".
    EXPECT_EQ(texts(), (QStringList{u"t"_s, u"b"_s, u"a"_s, u"c"_s, u"end"_s}));
    // Moving left, and onto the trailing zone.
    controller->dropPlacedPiece(3, 0);
    EXPECT_EQ(texts(), (QStringList{u"c"_s, u"t"_s, u"b"_s, u"a"_s, u"end"_s}));
    // Zone 5 is the trailing zone of five pieces. Once "c" is lifted out four remain, so it lands
    // at index 4, the new end.
    controller->dropPlacedPiece(0, 5);
    EXPECT_EQ(texts(), (QStringList{u"t"_s, u"b"_s, u"a"_s, u"end"_s, u"c"_s}));
}

TEST_F(RecipeControllerTest, RowsWaitForTheFactsAndFollowEveryEditAfterwards) {
    startWith({u"new"_s});
    EXPECT_TRUE(controller->state().rows.isEmpty());
    EXPECT_EQ(customRenameSummary(*controller), u"Reading the files…"_s);
    EXPECT_FALSE(controller->canRename());

    // The first list holds the files to rename with their item ids, the second the paths that
    // exist in their folders.
    const RecipeFactsBatch facts{
        {{u"/p/a.jpg"_s, 1, std::nullopt, std::nullopt}, {u"/p/b.jpg"_s, 2, std::nullopt, std::nullopt}},
        {u"/p/a.jpg"_s, u"/p/b.jpg"_s}};
    controller->setFacts(facts);
    // Both files would be "new.jpg".
    EXPECT_EQ(controller->blockedCount(), 2);
    EXPECT_FALSE(controller->canRename());
    EXPECT_EQ(customRenameSummary(*controller), u"0 of 2 will be renamed. 2 need a fix before anything is renamed."_s);
    // With nothing to rename the button carries no count, rather than "Rename 0 files".
    EXPECT_EQ(customRenameButtonText(controller->renamableCount()), u"Rename"_s);

    // An edit after the facts have arrived recomputes the rows without another setFacts. The
    // counter starts at 1 with step 1 and two digits, so the second file gets 1 + 1 = 2, written
    // "02", and the two names no longer collide.
    controller->addPiece(RecipeCounterPiece{1, 1, 2});
    EXPECT_EQ(controller->state().rows.at(1).newName, u"new02.jpg"_s);
    EXPECT_TRUE(controller->canRename());
    EXPECT_EQ(customRenameSummary(*controller), u"2 of 2 will be renamed."_s);
    EXPECT_EQ(customRenameButtonText(controller->renamableCount()), u"Rename 2 files"_s);
    EXPECT_EQ(customRenameButtonText(1), u"Rename 1 file"_s);

    // Loading replaces the pieces but keeps the facts, so rows are there at once: the original
    // name "a", then "!", then the extension.
    controller->loadRecipe({u"Opened"_s, {RecipeOriginalNamePiece{}, text(u"!"_s)}});
    EXPECT_EQ(controller->state().rows.at(0).newName, u"a!.jpg"_s);
}

TEST_F(RecipeControllerTest, TheLastRecipeIsRememberedOnRenameAndRestoredOnOpening) {
    // An unreadable remembered recipe leaves the default one, with a log line only.
    settings->setString(QString::fromLatin1(kLastRecipeSettingsKey), u"{not json"_s);
    {
        test::LogCapture log;
        controller->restoreLastRecipe();
        EXPECT_TRUE(log.contains(u"CustomRenameController: last recipe: This file is not a rename recipe."_s));
    }
    EXPECT_EQ(controller->state().recipe, defaultRenameRecipe());

    startWith({u"kept"_s});
    // The existing paths are left empty and the file has no dates; a recipe of plain text needs
    // neither.
    controller->setFacts({{{u"/p/a.jpg"_s, 4, std::nullopt, std::nullopt}}, {}});
    const QMap<qint64, QString> expected{{4, u"kept.jpg"_s}};
    // The closing map goes from item id to new name, not from path to path.
    EXPECT_EQ(controller->finishCustomRename(), expected);

    // A second controller over the same store stands for opening the dialog again. It has to find
    // "kept" in the settings, since it shares nothing else with the first but the clock.
    CustomRenameController next(*settings, clock);
    next.restoreLastRecipe();
    EXPECT_EQ(next.state().recipe.pieces, (QList<RecipePiece>{text(u"kept"_s)}));
}

TEST_F(RecipeControllerTest, OpeningReadsTheChosenFilesOffTheCallersThread) {
    // The two names differ only in case, so the test needs a file system that keeps them apart;
    // otherwise the second write would land in the first file.
    const QString a = test::writeFile(dir.path(), u"shots/A.txt"_s, "x");
    test::writeFile(dir.path(), u"shots/a.txt"_s, "y");
    startWith({u"a"_s});
    // The pool is local to the test, and its destructor waits for running work, so no reading
    // outlives the fixture's controller.
    QThreadPool pool;
    controller->open({{7, a}}, &pool);
    // Waiting this way keeps the event loop running, which lets a result from another thread be
    // delivered. The assertion stops the test after five seconds without facts, before rows are
    // indexed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller->state().facts.has_value(); }, 5000));
    ASSERT_EQ(controller->state().rows.size(), 1);
    // Only A.txt was opened, yet its new name a.txt is reported as taken, so the reading must also
    // have looked at the other files in the folder.
    EXPECT_EQ(controller->state().rows.at(0).issues, QList<RecipeIssue>{RecipeIssue::existsOnDisk});
}

}  // namespace
}  // namespace vlx
