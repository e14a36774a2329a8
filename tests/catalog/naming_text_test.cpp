/*
 * Pins how names are written: title case by language, cleaning for the file system, the byte cap,
 * device names and the messages for refused folder names. sanitizeFileName is the meeting point,
 * since its results here show unusable characters, drop characters, dots and length all handled in
 * one call. When no drop set is passed it uses one held for the whole process, so the plain tests
 * rely on that set being empty. Tests that load a set use a fixture that clears it afterwards.
 */
#include "app/catalog/names/naming_text.h"
#include "tests/catalog/qt_printing.h"
#include "tests/support/refusal_text.h"

#include <QtConcurrent/QtConcurrentRun>

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace vlx;

TEST(NamingText, TitleCaseKeepsSmallWordsLowerInside) {
    EXPECT_EQ(titleCase(QStringLiteral("the lord of the rings")), QStringLiteral("The Lord of the Rings"));
    // A small word is lowered even when typed in capitals, but the last word is raised.
    EXPECT_EQ(titleCase(QStringLiteral("war AND peace is")), QStringLiteral("War and Peace Is"));
    // Only the first letter of a word changes; the rest keeps its case, so "iPhone" becomes
    // "IPhone".
    EXPECT_EQ(titleCase(QStringLiteral("mcDonald's iPhone")), QStringLiteral("McDonald's IPhone"));
    // Spacing passes through untouched, double spaces included.
    EXPECT_EQ(titleCase(QStringLiteral("a  tale")), QStringLiteral("A  Tale"));
    EXPECT_EQ(titleCase(QString()), QString());
    EXPECT_EQ(titleCase(QStringLiteral("élan vital")), QStringLiteral("Élan Vital"));
}

TEST(NamingText, TitleCaseByLanguage) {
    // The language part decides: a region after a hyphen or an underscore is ignored, and so is
    // the case of the tag.
    EXPECT_EQ(titleCase(QStringLiteral("la casa de papel"), QStringLiteral("es-ES")),
              QStringLiteral("La Casa de Papel"));
    EXPECT_EQ(titleCase(QStringLiteral("der herr der ringe"), QStringLiteral("DE")),
              QStringLiteral("Der Herr der Ringe"));
    // An unknown language and an empty one give the same result, with "of" kept low as in the
    // default.
    EXPECT_EQ(titleCase(QStringLiteral("the man of steel"), QStringLiteral("xx")), QStringLiteral("The Man of Steel"));
    EXPECT_EQ(titleCase(QStringLiteral("the man of steel"), QString()), QStringLiteral("The Man of Steel"));
    // Each language's own small words, and only those.
    EXPECT_EQ(titleCase(QStringLiteral("el amor sobre unos días"), QStringLiteral("es")),
              QStringLiteral("El Amor sobre unos Días"));
    // "avec" is raised although "sans" and "mais" stay low: a word counts as small only if its
    // language's list holds it.
    EXPECT_EQ(titleCase(QStringLiteral("voyage sans retour mais avec style"), QStringLiteral("fr-CA")),
              QStringLiteral("Voyage sans Retour mais Avec Style"));
    EXPECT_EQ(titleCase(QStringLiteral("reise nach rom aber im winter"), QStringLiteral("de_AT")),
              QStringLiteral("Reise nach Rom aber Im Winter"));
    EXPECT_EQ(titleCase(QStringLiteral("viagem sem volta sobre o mar"), QStringLiteral("pt_BR")),
              QStringLiteral("Viagem sem Volta sobre o Mar"));
    EXPECT_EQ(titleCase(QStringLiteral("la vita nella città ed il mare"), QStringLiteral("it")),
              QStringLiteral("La Vita nella Città Ed il Mare"));
    EXPECT_EQ(titleCase(QStringLiteral("reis naar huis uit de stad"), QStringLiteral("nl")),
              QStringLiteral("Reis naar Huis Uit de Stad"));
}

TEST(NamingText, SanitizeFileName) {
    // Taking out the bar leaves the spaces on both sides of it, hence the two before the 2. Inner
    // spacing is tidied only when there are drop characters.
    EXPECT_EQ(sanitizeFileName(QStringLiteral("Show: Name? <Part> \"1\" | 2*")), QStringLiteral("Show Name Part 1  2"));
    EXPECT_EQ(sanitizeFileName(QStringLiteral("a\\b/c\x01\x7f")), QStringLiteral("abc"));
    EXPECT_EQ(sanitizeFileName(QStringLiteral("Name ( 2010 )")), QStringLiteral("Name ( 2010 )"));
    // Leading dots vanish, and a run of dots further in shrinks to one.
    EXPECT_EQ(sanitizeFileName(QStringLiteral("...Hidden...name..mkv")), QStringLiteral("Hidden.name.mkv"));
    EXPECT_EQ(sanitizeFileName(QStringLiteral("  Spaces    here  ")), QStringLiteral("Spaces    here"));
    // Dropping "&" would leave a double space, but a drop set also collapses spacing.
    EXPECT_EQ(sanitizeFileName(QStringLiteral("Tom & Jerry #1"), QStringLiteral("&#")), QStringLiteral("Tom Jerry 1"));
    // The result can be empty, so a caller must be ready to have no name at all.
    EXPECT_EQ(sanitizeFileName(QStringLiteral("///")), QString());
}

// Bytes on disk and the exact text back: a split surrogate pair would come back as U+FFFD.
void expectStorable(const QString& name) {
    EXPECT_LE(name.toUtf8().size(), kMaxNameBytes) << name.toStdString();
    EXPECT_EQ(QString::fromUtf8(name.toUtf8()), name);
}

TEST(NamingText, SanitizeFileNameLeavesNoLeadingDotsAndNoDotOnlyNames) {
    struct Case {
        const char16_t* input;
        const char16_t* expected;
    };
    // Leading dots and spaces have to go together: in ". .hidden", taking off the first dot bares
    // a space, and behind it another dot. A single trailing dot stays, as "name ending." shows.
    const Case cases[] = {
        {u"Who: Are You?", u"Who Are You"},
        {u"..hidden..name", u"hidden.name"},
        {u"name ending.", u"name ending."},
        {u".", u""},
        {u"..", u""},
        {u"....", u""},
        {u". .", u""},
        {u" . . ", u""},
        {u". .hidden", u"hidden"},
        {u".. ..mkv", u"mkv"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sanitizeFileName(QString::fromUtf16(c.input)), QString::fromUtf16(c.expected))
            << QString::fromUtf16(c.input).toStdString();
    }
}

TEST(NamingText, DropCharactersAreWholeCodePointsAndTidyTheSpacing) {
    // In UTF-16 both emoji begin with the same unit, D83D, followed by DE00 and DE0E. Dropping by
    // unit would therefore damage the second when only the first is in the set.
    const QString grin = QStringLiteral("\U0001F600");
    const QString cool = QStringLiteral("\U0001F60E");
    // An empty set returns the text as it came, outer spaces included.
    EXPECT_EQ(applyDropCharacters(QStringLiteral(" a  b ( x ) "), QString()), QStringLiteral(" a  b ( x ) "));
    // Dropping also tidies: the space and tab become one space, and the space before the closing
    // bracket goes, giving "(2020]".
    EXPECT_EQ(applyDropCharacters(QStringLiteral("Tom & Jerry's \t(2020 ]"), QStringLiteral("&'")),
              QStringLiteral("Tom Jerrys (2020]"));
    EXPECT_EQ(applyDropCharacters(grin + QStringLiteral(" x ") + cool, grin), QStringLiteral("x ") + cool);
    EXPECT_EQ(sanitizeFileName(QStringLiteral("a") + grin + QStringLiteral("b") + cool + QStringLiteral("c"), grin),
              QStringLiteral("ab") + cool + QStringLiteral("c"));
    EXPECT_EQ(sanitizeFileName(QStringLiteral("Movie  (2020 )!"), QStringLiteral("!")), QStringLiteral("Movie (2020)"));
    EXPECT_EQ(sanitizeFileName(QStringLiteral("Movie  (2020 )"), QString()), QStringLiteral("Movie  (2020 )"));
    // Half a surrogate pair has no valid UTF-8 form, so it is removed instead of reaching the disk
    // as a replacement character.
    const QString loneHigh = QStringLiteral("a") + QChar(0xD83D) + QStringLiteral("b");
    const QString loneLow = QStringLiteral("c") + QChar(0xDE00);
    EXPECT_EQ(sanitizeFileName(loneHigh), QStringLiteral("ab"));
    EXPECT_EQ(sanitizeFileName(loneLow), QStringLiteral("c"));
}

TEST(NamingText, LongNamesAreCutToTheByteCapKeepingTheExtension) {
    const QString han = QStringLiteral("\u6F22");
    const QString grin = QStringLiteral("\U0001F600");
    const QString mkv = QStringLiteral(".mkv");
    struct Case {
        const char* label;
        QString input;
        QString expected;
    };
    // The cap is 255 bytes of UTF-8, extension included. With ".mkv" taking 4, the stem has 251:
    // 251 ASCII letters, 83 Han characters (249 bytes) or 62 emoji (248). The straddling case
    // fills 2 + 63 * 4 = 254 bytes and leaves the last byte unused, as another emoji needs four.
    // In the dot case the cut leaves 250 letters and a dot, and that dot is dropped before ".mkv"
    // is added.
    const Case cases[] = {
        {"short name unchanged", QStringLiteral("Show - S01E02.mkv"), QStringLiteral("Show - S01E02.mkv")},
        {"ascii", QStringLiteral("a").repeated(300) + mkv, QStringLiteral("a").repeated(251) + mkv},
        {"ascii exactly at the cap", QStringLiteral("a").repeated(251) + mkv, QStringLiteral("a").repeated(251) + mkv},
        {"cjk, three bytes each", han.repeated(100) + mkv, han.repeated(83) + mkv},
        {"emoji, four bytes each", grin.repeated(70) + mkv, grin.repeated(62) + mkv},
        {"pair straddling the cut", QStringLiteral("ab") + grin.repeated(70),
         QStringLiteral("ab") + grin.repeated(63)},
        {"no extension", QStringLiteral("x").repeated(300), QStringLiteral("x").repeated(255)},
        {"a dotted tail with spaces is no extension", QStringLiteral("a").repeated(300) + QStringLiteral(".not one"),
         QStringLiteral("a").repeated(255)},
        {"cut stem loses a dot that would double the extension's",
         QStringLiteral("a").repeated(250) + QStringLiteral(".") + QStringLiteral("b").repeated(50) + mkv,
         QStringLiteral("a").repeated(250) + mkv},
        {"cut stem loses trailing spaces", QStringLiteral("a").repeated(254) + QStringLiteral(" b"),
         QStringLiteral("a").repeated(254)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const QString capped = capNameBytes(c.input);
        EXPECT_EQ(capped, c.expected);
        expectStorable(capped);
        // Cleaning applies the same cap, so a caller of sanitizeFileName need not call
        // capNameBytes afterwards.
        EXPECT_EQ(sanitizeFileName(c.input), c.expected);
    }
}

TEST(NamingText, DeviceNamesShareOneListForFilesAndFolders) {
    // Zero counts as a device number, and a trailing space does not hide the name.
    for (const char* name : {"con", "PRN", "Aux", "nul", "com0", "COM9", "lpt0", "Lpt9", "con "}) {
        EXPECT_TRUE(isWindowsDeviceName(QString::fromUtf8(name))) << name;
    }
    // Exactly one digit must follow "com" or "lpt": "com10" and a bare "lpt" are ordinary names.
    for (const char* name : {"console", "com10", "lpt", "", "co n", "auxiliary"}) {
        EXPECT_FALSE(isWindowsDeviceName(QString::fromUtf8(name))) << name;
    }
    struct Case {
        const char* input;
        const char* expected;
    };
    // Only the part before the first dot is tested, and the underscore goes right behind it:
    // "LPT0.backup.txt" becomes "LPT0_.backup.txt". "Show.con.mkv" stays as it is because its
    // device word comes later.
    const Case cases[] = {
        {"con.mkv", "con_.mkv"},       {"Nul", "Nul_"},
        {"LPT0.backup.txt", "LPT0_.backup.txt"}, {"con .mkv", "con_.mkv"},
        {"COM0", "COM0_"},             {"console.mkv", "console.mkv"},
        {"Show.con.mkv", "Show.con.mkv"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(guardReservedDeviceName(QString::fromUtf8(c.input)), QString::fromUtf8(c.expected)) << c.input;
    }
}

TEST(NamingText, ValidateFolderNameExplainsWhatIsWrong) {
    const QString typeName = QStringLiteral("Type a name.");
    const auto noLetters = [](const char* name) {
        return QStringLiteral("A folder cannot be called \"%1\": it has no letters or numbers a folder name can hold. "
                              "Use letters or numbers.")
            .arg(QString::fromUtf8(name));
    };
    const auto device = [](const char* name) {
        return QStringLiteral("A folder cannot be called \"%1\": Windows keeps that name for a device. "
                              "Choose another name.")
            .arg(QString::fromUtf8(name));
    };
    struct Case {
        QString typed;
        // No value means that the name is accepted.
        std::optional<QString> message;
    };
    // Blank text and text of emoji alone get the same request to type a name, whereas marks such
    // as "..." are quoted back. The quoted text is trimmed, so "  CON.backup " appears as
    // "CON.backup".
    const Case cases[] = {
        {QString(), typeName},
        {QStringLiteral("   \t "), typeName},
        {QStringLiteral("\U0001F600\u2764\uFE0F"), typeName},
        {QStringLiteral("..."), noLetters("...")},
        {QStringLiteral("?!*"), noLetters("?!*")},
        {QStringLiteral("con"), device("con")},
        {QStringLiteral("  CON.backup "), device("CON.backup")},
        {QStringLiteral("LPT0"), device("LPT0")},
        {QStringLiteral("console"), std::nullopt},
        {QStringLiteral("Season 1"), std::nullopt},
        {QStringLiteral("Who: Are You?"), std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(refusalText(checkFolderName(c.typed)), c.message) << c.typed.toStdString();
    }
}

// The user's drop characters are one set for the whole process; each test leaves it empty.
class ProcessDropCharacters : public ::testing::Test {
protected:
    // Runs even when a fatal assertion ends the test early, so a loaded set does not leak into
    // later tests in the process.
    void TearDown() override { loadDropCharacters(QString()); }
};

TEST_F(ProcessDropCharacters, EveryCleanedNameLeavesThemOut) {
    EXPECT_EQ(currentDropCharacters(), QString());
    EXPECT_EQ(sanitizeFileName(QStringLiteral("Tom & Jerry #1")), QStringLiteral("Tom & Jerry #1"));
    const QString grin = QStringLiteral("\U0001F600");
    // Repeats collapse and first appearances keep their order; the emoji counts as one character,
    // not two units.
    loadDropCharacters(QStringLiteral("&#&") + grin + grin);
    EXPECT_EQ(currentDropCharacters(), QStringLiteral("&#") + grin);
    EXPECT_EQ(sanitizeFileName(QStringLiteral("Tom & Jerry #1 ") + grin), QStringLiteral("Tom Jerry 1"));
    EXPECT_EQ(applyDropCharacters(QStringLiteral("R&D (2020 #)")), QStringLiteral("RD (2020)"));
    // An explicit set still wins over the process-wide one.
    EXPECT_EQ(sanitizeFileName(QStringLiteral("a&b!"), QStringLiteral("!")), QStringLiteral("a&b"));
    loadDropCharacters(QString());
    EXPECT_EQ(sanitizeFileName(QStringLiteral("R&D")), QStringLiteral("R&D"));
}

TEST_F(ProcessDropCharacters, NamesBuiltOnOtherThreadsSeeAWholeSet) {
    const QString name = QStringLiteral("a-b_c");
    // The name is captured by value for the other thread, and the lambda only collects results;
    // the checks wait for the main thread.
    auto cleanMany = [name] {
        QStringList seen;
        for (int i = 0; i < 2000; ++i) seen << sanitizeFileName(name);
        return seen;
    };
    auto worker = QtConcurrent::run(cleanMany);
    // Odd rounds load both characters and even rounds none, so the loop ends with a set loaded and
    // relies on TearDown to clear it.
    for (int i = 0; i < 2000; ++i) loadDropCharacters(i % 2 ? QStringLiteral("-_") : QString());
    const QStringList seen = worker.result();
    for (const QString& cleaned : seen) {
        // A half-seen set would show as "ab_c" or "a-bc". Which of the two allowed answers comes
        // up in a given round depends on timing.
        EXPECT_TRUE(cleaned == name || cleaned == QStringLiteral("abc")) << cleaned.toStdString();
    }
}

}  // namespace
