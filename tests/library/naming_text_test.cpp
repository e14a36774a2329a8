#include "app/library/identify/naming_text.h"
#include "tests/library/qt_printing.h"

#include <gtest/gtest.h>

namespace {

using namespace vlx;

TEST(NamingText, TitleCaseKeepsSmallWordsLowerInside) {
    EXPECT_EQ(titleCase(QStringLiteral("the lord of the rings")), QStringLiteral("The Lord of the Rings"));
    EXPECT_EQ(titleCase(QStringLiteral("war AND peace is")), QStringLiteral("War and Peace Is"));
    EXPECT_EQ(titleCase(QStringLiteral("mcDonald's iPhone")), QStringLiteral("McDonald's IPhone"));
    EXPECT_EQ(titleCase(QStringLiteral("a  tale")), QStringLiteral("A  Tale"));
    EXPECT_EQ(titleCase(QString()), QString());
    EXPECT_EQ(titleCase(QStringLiteral("élan vital")), QStringLiteral("Élan Vital"));
}

TEST(NamingText, TitleCaseByLanguage) {
    EXPECT_EQ(titleCase(QStringLiteral("la casa de papel"), QStringLiteral("es-ES")),
              QStringLiteral("La Casa de Papel"));
    EXPECT_EQ(titleCase(QStringLiteral("der herr der ringe"), QStringLiteral("DE")),
              QStringLiteral("Der Herr der Ringe"));
    EXPECT_EQ(titleCase(QStringLiteral("the man of steel"), QStringLiteral("xx")), QStringLiteral("The Man of Steel"));
    EXPECT_EQ(titleCase(QStringLiteral("the man of steel"), QString()), QStringLiteral("The Man of Steel"));
}

TEST(NamingText, SanitizeFileName) {
    EXPECT_EQ(sanitizeFileName(QStringLiteral("Show: Name? <Part> \"1\" | 2*")), QStringLiteral("Show Name Part 1 2"));
    EXPECT_EQ(sanitizeFileName(QStringLiteral("a\\b/c\x01\x7f")), QStringLiteral("abc"));
    EXPECT_EQ(sanitizeFileName(QStringLiteral("Name ( 2010 )")), QStringLiteral("Name ( 2010)"));
    EXPECT_EQ(sanitizeFileName(QStringLiteral("...Hidden...name..mkv")), QStringLiteral("Hidden.name.mkv"));
    EXPECT_EQ(sanitizeFileName(QStringLiteral("  Spaces    here  ")), QStringLiteral("Spaces here"));
    EXPECT_EQ(sanitizeFileName(QStringLiteral("Tom & Jerry #1"), QStringLiteral("&#")), QStringLiteral("Tom Jerry 1"));
    EXPECT_EQ(sanitizeFileName(QStringLiteral("///")), QString());
}

}  // namespace
