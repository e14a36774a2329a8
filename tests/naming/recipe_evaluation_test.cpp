// New names from rename recipes: what each piece gives, the cleaning of the
// joined text, the length caps and the checks that stop a batch.
#include "app/naming/recipes/recipe_evaluation.h"
#include "tests/catalog/qt_printing.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// The three times differ in year or month and in time of day, so a date taken from the wrong
// source shows up in the name. They are local times, and the expected texts use the same local
// fields, so the machine's time zone does not matter.
const QDateTime kEvaluatedAt(QDate(2026, 12, 17), QTime(9, 5, 7));
const QDateTime kTaken(QDate(2026, 8, 4), QTime(18, 30, 5));
const QDateTime kModified(QDate(2025, 1, 2), QTime(3, 4, 5));

// Both dates are always set; tests that need a missing date build the facts by hand. Without an id
// the file can still be previewed, but it does not reach the rename map.
RecipeFileFacts photo(const QString& path, std::optional<qint64> id = std::nullopt) {
    return {path, id, kModified, kTaken};
}

// The index is the file's position in the batch, which the counter uses. The flags for cleaning
// and missing values are dropped here, so tests of those call evaluateRecipeForFile directly.
QString nameFor(const QList<RecipePiece>& pieces, const RecipeFileFacts& facts, int index = 0) {
    return evaluateRecipeForFile(pieces, facts, index, kEvaluatedAt).name;
}

RecipeTextPiece textPiece(const QString& value) {
    return RecipeTextPiece{value};
}

TEST(RecipeEvaluation, TheDefaultRecipeNamesAPhotoByItsTakenTime) {
    EXPECT_EQ(nameFor(defaultRenameRecipe().pieces, photo(u"/p/IMG_1.jpg"_s)), u"Trip - 2026-08-04 18-30 - v1.jpg"_s);
}

// A row of the table below. The missingValue flag is expected when a piece had nothing to give for
// the file, which does not keep a name from being formed.
struct PieceCase {
    QString what;
    QList<RecipePiece> pieces;
    QString path;
    int index;
    QString name;
    bool missingValue;
};

TEST(RecipeEvaluation, EachPieceGivesItsValue) {
    // The value is start + index * step: position 0 gives 001 and position 1 gives 002. The digits
    // are a minimum width, so 100 with two digits is not cut.
    const RecipeCounterPiece counter{1, 1, 3};
    // Parts come from splitting the name without its extension. "Trip - Paris - Day 1" split at
    // "-" gives "Trip ", " Paris " and " Day 1", so the second is " Paris " with both spaces, the
    // last is " Day 1", and there is no fifth.
    const RecipeNamePartPiece secondPart{u"-"_s, 2, false};
    const RecipeNamePartPiece lastPart{u"-"_s, 1, true};
    const RecipeNamePartPiece fifthPart{u"-"_s, 5, false};
    const QString trip = u"/p/Trip - Paris - Day 1.jpg"_s;
    // The original extension is added at the end only when the recipe has no extension piece; a
    // piece placed in the middle gives "a.mkvb" with nothing after it. Text that looks like an
    // extension does not count, hence "film.mkv.mkv". In "a-- -b" the parts are "a", an empty one,
    // a space and "b"; the blank two are skipped, so "b" is the second. ".nomedia" is all name,
    // and it loses its leading dot in the cleaning.
    const std::vector<PieceCase> cases = {
        {u"counter by position"_s,
         {RecipeOriginalNamePiece{}, textPiece(u"_"_s), counter},
         u"/p/holiday.jpg"_s,
         0,
         u"holiday_001.jpg"_s,
         false},
        {u"counter steps on"_s,
         {RecipeOriginalNamePiece{}, textPiece(u"_"_s), counter},
         u"/p/beach.jpg"_s,
         1,
         u"beach_002.jpg"_s,
         false},
        {u"counter wider than its digits"_s, {RecipeCounterPiece{100, 1, 2}}, u"/p/a.jpg"_s, 0, u"100.jpg"_s, false},
        {u"extension where it stands"_s,
         {textPiece(u"a"_s), RecipeExtensionPiece{}, textPiece(u"b"_s)},
         u"/p/x.mkv"_s,
         0,
         u"a.mkvb"_s,
         false},
        {u"extension twice, leading dot dropped"_s,
         {RecipeExtensionPiece{}, textPiece(u"b"_s), RecipeExtensionPiece{}},
         u"/p/x.mkv"_s,
         0,
         u"mkvb.mkv"_s,
         false},
        {u"extension added after a typed one"_s, {textPiece(u"film.mkv"_s)}, u"/p/x.mkv"_s, 0, u"film.mkv.mkv"_s, false},
        {u"parts keep their spaces"_s, {textPiece(u"["_s), secondPart, textPiece(u"]"_s)}, trip, 0, u"[ Paris ].jpg"_s, false},
        {u"last part"_s, {textPiece(u"["_s), lastPart, textPiece(u"]"_s)}, trip, 0, u"[ Day 1].jpg"_s, false},
        {u"a part that is not there"_s, {textPiece(u"x"_s), fifthPart}, trip, 0, u"x.jpg"_s, true},
        {u"blank parts are not counted"_s,
         {RecipeNamePartPiece{u"-"_s, 2, false}},
         u"/p/a-- -b.jpg"_s,
         0,
         u"b.jpg"_s,
         false},
        {u"a name starting with a dot has no extension"_s,
         {RecipeOriginalNamePiece{}, textPiece(u"1"_s)},
         u"/p/.nomedia"_s,
         0,
         u"nomedia1"_s,
         false},
        {u"version"_s, {RecipeVersionPiece{u"draft"_s, 12}}, u"/p/a.txt"_s, 0, u"draft12.txt"_s, false},
    };
    for (const PieceCase& c : cases) {
        const RecipeNameResult result = evaluateRecipeForFile(c.pieces, photo(c.path), c.index, kEvaluatedAt);
        EXPECT_EQ(result.name, c.name) << c.what.toStdString();
        EXPECT_EQ(result.missingValue, c.missingValue) << c.what.toStdString();
    }
}

TEST(RecipeEvaluation, DatesComeFromTheirSourceAndTakenFallsBackToModified) {
    const RecipeDatePiece taken{RecipeDateSource::taken, RecipeDateFormat::compactDateTime};
    const RecipeDatePiece modified{RecipeDateSource::modified, RecipeDateFormat::date};
    const RecipeDatePiece today{RecipeDateSource::today, RecipeDateFormat::readable};
    EXPECT_EQ(nameFor({taken}, photo(u"/p/a.jpg"_s)), u"20260804_183005.jpg"_s);
    // The clip has no taken time, so the name uses its modified time, 2 January 2025.
    EXPECT_EQ(nameFor({taken}, {u"/p/clip.mp4"_s, 1, kModified, std::nullopt}), u"20250102_030405.mp4"_s);
    EXPECT_EQ(nameFor({modified}, photo(u"/p/a.jpg"_s)), u"2025-01-02.jpg"_s);
    // Today is the evaluation time passed in, not the system clock, so the result does not change
    // from day to day.
    EXPECT_EQ(nameFor({today}, photo(u"/p/a.jpg"_s)), u"17 Dec 2026.jpg"_s);

    // A file that could not be read has no dates: the piece is left out and the rest still forms.
    const RecipeNameResult unread =
        evaluateRecipeForFile({textPiece(u"x "_s), modified}, {u"/p/gone.jpg"_s, 1, std::nullopt, std::nullopt}, 0, kEvaluatedAt);
    // The missing date leaves "x " behind, and its trailing space is trimmed before the extension
    // is added.
    EXPECT_EQ(unread.name, u"x.jpg"_s);
    EXPECT_TRUE(unread.missingValue);
}

// The formats avoid colons, which the cleaning would replace, and use hyphens in times instead.
TEST(RecipeEvaluation, EveryDateFormat) {
    const std::vector<std::pair<RecipeDateFormat, QString>> cases = {
        {RecipeDateFormat::dateTime, u"2026-08-04 18-30-05"_s},
        {RecipeDateFormat::dateHourMinute, u"2026-08-04 18-30"_s},
        {RecipeDateFormat::date, u"2026-08-04"_s},
        {RecipeDateFormat::compactDateTime, u"20260804_183005"_s},
        {RecipeDateFormat::compactDate, u"20260804"_s},
        {RecipeDateFormat::dotted, u"2026.08.04"_s},
        {RecipeDateFormat::readable, u"4 Aug 2026"_s},
        {RecipeDateFormat::monthYear, u"2026-08"_s},
        {RecipeDateFormat::year, u"2026"_s},
        {RecipeDateFormat::time, u"18-30-05"_s},
    };
    for (const auto& [format, expected] : cases) EXPECT_EQ(formatRecipeDate(format, kTaken), expected);
    // Years are padded to four digits, so names beginning with a date still sort in order of time.
    EXPECT_EQ(formatRecipeDate(RecipeDateFormat::date, QDateTime(QDate(812, 3, 9), QTime(1, 2, 3))), u"0812-03-09"_s);
}

// The cleaned flag does not mean that the text changed: it stays false when outer dots and spaces
// or a symbol are removed.
struct CleaningCase {
    QString text;
    QString cleanedText;
    bool cleaned;
};

TEST(RecipeEvaluation, CleaningKeepsANameAFileCanHold) {
    // Forbidden characters become underscores, while control characters vanish without one. Taking
    // the sun symbol out leaves two spaces, which collapse into one. Device names reserved by
    // Windows get an underscore in front, also when something follows a dot, as in "nul.txt";
    // "console" merely begins like one. Text of only dots and spaces ends up empty.
    const std::vector<CleaningCase> cases = {
        {u"a/b:c?"_s, u"a_b_c_"_s, true},
        {u"tab\there\x01"_s, u"tabhere"_s, true},
        {u"sun \u2600 set"_s, u"sun set"_s, false},
        {u"  ..hidden name.. "_s, u"hidden name"_s, false},
        {u"CON"_s, u"_CON"_s, true},
        {u"nul.txt"_s, u"_nul.txt"_s, true},
        {u"console"_s, u"console"_s, false},
        {u" . "_s, QString(), false},
    };
    for (const CleaningCase& c : cases) {
        const RecipeCleaning result = cleanRecipeName(c.text);
        EXPECT_EQ(result.text, c.cleanedText) << c.text.toStdString();
        EXPECT_EQ(result.cleaned, c.cleaned) << c.text.toStdString();
    }
    // The device name is caught whether the extension is added automatically or comes from a
    // piece. Matching ignores case, but the typed case is kept, as "_con.txt" shows.
    const RecipeNameResult alone = evaluateRecipeForFile({textPiece(u"CON"_s)}, photo(u"/p/a.txt"_s), 0, kEvaluatedAt);
    EXPECT_EQ(alone.name, u"_CON.txt"_s);
    EXPECT_TRUE(alone.cleaned);
    EXPECT_EQ(nameFor({textPiece(u"con"_s), RecipeExtensionPiece{}}, photo(u"/p/a.txt"_s)), u"_con.txt"_s);
    const RecipeNameResult slash =
        evaluateRecipeForFile({textPiece(u"a/b"_s), RecipeExtensionPiece{}}, photo(u"/p/x.mkv"_s), 0, kEvaluatedAt);
    EXPECT_EQ(slash.name, u"a_b.mkv"_s);
    EXPECT_TRUE(slash.cleaned);
}

TEST(RecipeEvaluation, LongNamesAreCutBeforeTheExtension) {
    const RecipeNameResult cut = evaluateRecipeForFile({textPiece(QString(250, u'a'))}, photo(u"/p/x.jpg"_s), 0, kEvaluatedAt);
    // The limit of 200 applies to the name without its extension, so the whole has 204 characters.
    // Cutting does not set the cleaned flag.
    EXPECT_EQ(cut.name, QString(200, u'a') + u".jpg"_s);
    EXPECT_FALSE(cut.cleaned);

    // Dots and spaces the cut leaves at the end go.
    const QString dotted = QString(198, u'b') + u" ."_s + QString(40, u'c');
    EXPECT_EQ(nameFor({textPiece(dotted)}, photo(u"/p/x.jpg"_s)), QString(198, u'b') + u".jpg"_s);

    // 200 characters of three UTF-8 bytes each would be 600 bytes; file
    // systems hold 255, so the name is cut on a character with its extension kept.
    const QString wide = nameFor({textPiece(QString(250, QChar(0x6771)))}, photo(u"/p/x.jpg"_s));
    // The extension takes 4 of the 255 bytes and leaves 251. At three bytes each, 83 characters
    // fit in 249, and the name comes to 253 bytes; an 84th character would make 256.
    EXPECT_EQ(wide, QString(83, QChar(0x6771)) + u".jpg"_s);
    EXPECT_LE(wide.toUtf8().size(), 255);
}

// The recipe's own name is left empty. The set lists the paths that exist on disk, and a realistic
// one includes the files being renamed themselves.
QList<RecipePreviewRow> rowsFor(const QList<RecipePiece>& pieces, const QList<RecipeFileFacts>& files,
                                const QSet<QString>& existing) {
    return evaluateRecipe({{}, pieces}, {files, existing}, kEvaluatedAt);
}

TEST(RecipeEvaluation, ACaseOnlyRenameCollidesOnlyWithAnotherFile) {
    const QList<RecipePiece> lower = {textPiece(u"a"_s)};
    // Alone in its folder, A.jpg becomes a.jpg.
    const auto alone = rowsFor(lower, {photo(u"/p/A.jpg"_s, 1)}, {u"/p/A.jpg"_s});
    // The file's own current path is in the set of existing paths and must not count as a
    // collision.
    EXPECT_TRUE(alone.at(0).issues.isEmpty());
    EXPECT_TRUE(alone.at(0).isRenamable());

    // Beside a different a.jpg it would replace that file.
    const auto beside = rowsFor(lower, {photo(u"/p/A.jpg"_s, 1)}, {u"/p/A.jpg"_s, u"/p/a.jpg"_s});
    EXPECT_EQ(beside.at(0).issues, QList<RecipeIssue>{RecipeIssue::existsOnDisk});

    // Paths written the Windows way ignore case, as that file system does.
    const auto windows = rowsFor(lower, {photo(u"D:\\p\\A.jpg"_s, 1)}, {u"D:\\p\\A.jpg"_s});
    EXPECT_TRUE(windows.at(0).issues.isEmpty());
}

TEST(RecipeEvaluation, NamesCollideOnlyInOneFolder) {
    // Gives "v1.jpg" for every file, and the set of existing paths stays empty, so any collision
    // comes from the batch itself.
    const RecipeVersionPiece same{u"v"_s, 1};
    const auto twoFolders = rowsFor({same}, {photo(u"/p/a.jpg"_s, 1), photo(u"/q/b.jpg"_s, 2)}, {});
    EXPECT_TRUE(twoFolders.at(0).isRenamable());
    EXPECT_TRUE(twoFolders.at(1).isRenamable());

    const auto oneFolder = rowsFor({same}, {photo(u"/p/a.jpg"_s, 1), photo(u"/p/b.jpg"_s, 2)}, {});
    // Both files are marked, not just the later one, since neither has a better claim to the name.
    EXPECT_TRUE(oneFolder.at(0).has(RecipeIssue::duplicateInBatch));
    EXPECT_TRUE(oneFolder.at(1).has(RecipeIssue::duplicateInBatch));

    // "V1.jpg" and "v1.jpg" are two names in a folder of this platform, one on Windows.
    const QList<RecipePiece> numbered = {RecipeOriginalNamePiece{}, textPiece(u"1"_s)};
    // The path's style decides how names are compared, not the machine the test runs on, so both
    // cases can be checked in one run.
    const auto posix = rowsFor(numbered, {photo(u"/p/V.jpg"_s, 1), photo(u"/p/v.jpg"_s, 2)}, {});
    EXPECT_TRUE(posix.at(0).isRenamable());
    EXPECT_TRUE(posix.at(1).isRenamable());
    const auto windows = rowsFor(numbered, {photo(u"D:\\p\\V.jpg"_s, 1), photo(u"D:\\p\\v.jpg"_s, 2)}, {});
    EXPECT_TRUE(windows.at(0).has(RecipeIssue::duplicateInBatch));
}

TEST(RecipeEvaluation, RowsTellWhatStopsOrSkipsAFile) {
    // The third file has no item id, which matters for the map at the end.
    const QList<RecipeFileFacts> files = {photo(u"/p/keep.jpg"_s, 1), photo(u"/p/b.jpg"_s, 2), photo(u"/p/c.jpg"_s)};
    const auto rows = rowsFor({RecipeOriginalNamePiece{}}, files, {u"/p/keep.jpg"_s, u"/p/b.jpg"_s, u"/p/c.jpg"_s});
    // The target exists on disk, but as the file itself, so "unchanged" is the single issue. Such
    // a row is neither renamable nor blocked: it is skipped without holding up the others.
    EXPECT_EQ(rows.at(0).issues, QList<RecipeIssue>{RecipeIssue::unchanged});
    EXPECT_FALSE(rows.at(0).isRenamable());
    EXPECT_FALSE(rows.at(0).isBlocked());
    EXPECT_TRUE(renameMapFromRows(rows).isEmpty());

    // A recipe without pieces does not produce a bare ".jpg". Each row is blocked as empty, and
    // the map built from such rows has no entries.
    const auto empty = rowsFor({}, files, {});
    for (const RecipePreviewRow& row : empty) {
        EXPECT_EQ(row.issues, QList<RecipeIssue>{RecipeIssue::empty});
        EXPECT_TRUE(row.isBlocked());
    }
    EXPECT_TRUE(renameMapFromRows(empty).isEmpty());

    // Only renamable rows with an item id are handed on.
    const auto renamed = rowsFor({RecipeOriginalNamePiece{}, textPiece(u"-x"_s)}, files, {});
    // The file without an id gets a new name in its row as well, but the map is keyed by id and
    // has no place for it.
    const QMap<qint64, QString> expected{{1, u"keep-x.jpg"_s}, {2, u"b-x.jpg"_s}};
    EXPECT_EQ(renameMapFromRows(renamed), expected);
}

}  // namespace
}  // namespace vlx
