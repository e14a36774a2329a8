/*
 * Turns a recipe piece into the words shown for it: a title by its kind and a description by its
 * values. Both go through std::visit with one handler per variant alternative, so a new kind of
 * piece does not compile here until each visitor handles it. Parts of a name are worded by
 * combining the ordinal and separator helpers, while dates and counters reuse the formatting that
 * belongs to the pieces themselves.
 */
#include "app/naming/recipes/recipe_piece_texts.h"

#include "app/core/quoted_text.h"

namespace vlx {

namespace {

// Position 1 from the end reads "last" and not "1st from last"; position 2 from the end, split at
// "-", reads "2nd from last split at a dash (-)".
QString partDescription(const RecipeNamePartPiece& part) {
    QString which;
    if (!part.fromEnd)
        which = ordinalText(part.position);
    else if (part.position == 1)
        which = QStringLiteral("last");
    else
        which = ordinalText(part.position) + QStringLiteral(" from last");
    return which + QStringLiteral(" split at ") + recipeSeparatorWords(part.separator);
}

}  // namespace

QString recipePieceTitle(const RecipePiece& piece) {
    return std::visit(RecipePieceVisitor{
                          [](const RecipeTextPiece&) -> QString { return QStringLiteral("Text"); },
                          [](const RecipeOriginalNamePiece&) -> QString { return QStringLiteral("Original name"); },
                          [](const RecipeNamePartPiece&) -> QString { return QStringLiteral("Part of name"); },
                          [](const RecipeCounterPiece&) -> QString { return QStringLiteral("Counter"); },
                          [](const RecipeDatePiece& date) -> QString { return recipeDateSourceLabel(date.source); },
                          [](const RecipeExtensionPiece&) -> QString { return QStringLiteral("Extension"); },
                          [](const RecipeVersionPiece&) -> QString { return QStringLiteral("Version"); },
                      },
                      piece);
}

// The counter is formatted for index 0, so it shows its start value: a default counter gives
// "001".
QString recipePieceDescription(const RecipePiece& piece) {
    return std::visit(RecipePieceVisitor{
                          [](const RecipeTextPiece& text) -> QString {
                              return text.text.isEmpty() ? QStringLiteral("(empty)") : quoted(text.text);
                          },
                          [](const RecipeOriginalNamePiece&) -> QString { return QStringLiteral("as it is now"); },
                          [](const RecipeNamePartPiece& part) -> QString { return partDescription(part); },
                          [](const RecipeCounterPiece& counter) -> QString { return formatRecipeCounter(counter, 0); },
                          [](const RecipeDatePiece& date) -> QString { return recipeDateFormatLabel(date.format); },
                          [](const RecipeExtensionPiece&) -> QString { return QStringLiteral(".ext"); },
                          [](const RecipeVersionPiece& version) -> QString {
                              return version.prefix + QString::number(version.number);
                          },
                      },
                      piece);
}

// Each separator listed here has its own wording in recipeSeparatorWords; one added only here
// would be shown in quotes.
QStringList namedRecipeSeparators() {
    return {QStringLiteral(" "), QStringLiteral("-"),   QStringLiteral("_"),
            QStringLiteral("."), QStringLiteral(" - "), QStringLiteral(",")};
}

// The whole separator has to match, so " - " is a spaced dash and neither a space nor a dash, and
// "--" falls through to the quoted form.
QString recipeSeparatorWords(const QString& separator) {
    if (separator == u" ") return QStringLiteral("a space");
    if (separator == u"-") return QStringLiteral("a dash (-)");
    if (separator == u"_") return QStringLiteral("an underscore (_)");
    if (separator == u".") return QStringLiteral("a dot (.)");
    if (separator == u" - ") return QStringLiteral("a spaced dash ( - )");
    if (separator == u",") return QStringLiteral("a comma (,)");
    return quoted(separator);
}

QString ordinalText(int number) {
    const int lastTwo = std::abs(number) % 100;
    const int last = std::abs(number) % 10;
    QString suffix = QStringLiteral("th");
    // Numbers ending in 11, 12 or 13 keep "th" whatever their last digit: 111 has lastTwo 11 and
    // stays "111th", while 121 has lastTwo 21 and last 1 and becomes "121st".
    if (lastTwo < 11 || lastTwo > 13) {
        if (last == 1) suffix = QStringLiteral("st");
        if (last == 2) suffix = QStringLiteral("nd");
        if (last == 3) suffix = QStringLiteral("rd");
    }
    return QString::number(number) + suffix;
}

}  // namespace vlx
