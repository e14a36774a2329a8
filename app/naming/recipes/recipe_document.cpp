/*
 * Writes rename recipes as JSON documents and reads them back strictly. Writing goes from recipe
 * to object to text. Reading runs the other way: readRecipeDocument refuses by size and form,
 * parseRecipe checks schema, version and piece list, and parsePiece checks each piece. A refusal
 * comes back as a sentence for the user, and no half-read recipe is returned. The keys written in
 * recipePieceToJson and read in parsePiece have to stay in step.
 */
#include "app/naming/recipes/recipe_document.h"

#include "app/core/json.h"
#include "app/core/json_text.h"
#include "app/core/text_sanitizer.h"
#include "app/core/untrusted_json.h"
#include "app/db/tables/conventions.h"
#include "app/naming/document_json.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace vlx {

namespace {

// The member's whole number; nothing for any other value, a fraction included.
std::optional<qint64> wholeNumber(const Json& object, const char* key) {
    const Json* value = memberOf(object, key);
    if (!value) return std::nullopt;
    // Tested before is_number_integer, which is also true for unsigned values. A number above
    // INT64_MAX would wrap to a negative one if read as signed, so it is clamped and then fails
    // the callers' upper limits.
    if (value->is_number_unsigned()) {
        const auto number = value->get<std::uint64_t>();
        return number > std::uint64_t(INT64_MAX) ? INT64_MAX : qint64(number);
    }
    if (value->is_number_integer()) return value->get<std::int64_t>();
    if (value->is_number_float()) {
        const double number = value->get<double>();
        // 1e300 is whole too; clamp it rather than overflow the conversion.
        if (!std::isfinite(number) || number != std::floor(number)) return std::nullopt;
        // 3.0 passes as 3 while 2.5 was refused above. The bounds lie just inside the qint64 range
        // of about 9.22e18, so the conversion cannot overflow.
        return qint64(std::clamp(number, -9.0e18, 9.0e18));
    }
    return std::nullopt;
}

// Both limits are inclusive. The range test comes before the cast, so the narrowing to int loses
// nothing.
std::optional<int> wholeNumberIn(const Json& object, const char* key, int minimum, int maximum) {
    const std::optional<qint64> number = wholeNumber(object, key);
    if (!number || *number < minimum || *number > maximum) return std::nullopt;
    return int(*number);
}

// A missing or non-text member gives nothing, but a text made up only of invisible characters
// gives an empty string; callers that need content must test for that themselves. Spaces at the
// ends stay, so a separator such as " - " survives.
std::optional<QString> cleanTextMember(const Json& object, const char* key, int limit) {
    const std::optional<QString> text = jsonTextMember(object, key);
    if (!text) return std::nullopt;
    return stripInvisibleCharacters(*text, limit, false);
}

}  // namespace

QString recipeTooLargeMessage() {
    return QStringLiteral("This file is too large to be a rename recipe.");
}

QString recipeNotARecipeMessage() {
    return QStringLiteral("This file is not a rename recipe.");
}

QString recipeDamagedMessage() {
    return QStringLiteral("This recipe is damaged and could not be opened.");
}

QString recipeNewerVersionMessage() {
    return QStringLiteral("This recipe was saved by a newer version of VLX. Update VLX to open it.");
}

// Pieces without settings write only their tag. The key "n" has two meanings, a position for a
// name part and a number for a version, so it can only be read once "t" is known. std::visit makes
// a new piece kind fail to compile here until it has a branch, but parsePiece gives no such
// warning and would refuse the new tag.
Json recipePieceToJson(const RecipePiece& piece) {
    Json object = Json::object();
    object["t"] = utf8(recipePieceTag(recipePieceKind(piece)));
    std::visit(RecipePieceVisitor{
                   [&](const RecipeTextPiece& text) { object["v"] = utf8(text.text); },
                   [](const RecipeOriginalNamePiece&) {},
                   [&](const RecipeNamePartPiece& part) {
                       object["sep"] = utf8(part.separator);
                       object["n"] = part.position;
                       object["end"] = part.fromEnd;
                   },
                   [&](const RecipeCounterPiece& counter) {
                       object["start"] = counter.start;
                       object["step"] = counter.step;
                       object["digits"] = counter.digits;
                   },
                   [&](const RecipeDatePiece& date) {
                       object["src"] = utf8(recipeDateSourceName(date.source));
                       object["fmt"] = utf8(recipeDateFormatName(date.format));
                   },
                   [](const RecipeExtensionPiece&) {},
                   [&](const RecipeVersionPiece& version) {
                       object["pre"] = utf8(version.prefix);
                       object["n"] = version.number;
                   },
               },
               piece);
    return object;
}

// The keys appear in the text in the order they are set, because the object is an ordered_json.
Json recipeToJson(const RenameRecipe& recipe, const QDateTime& now) {
    Json document = Json::object();
    document["schema"] = kRecipeDocumentSchema;
    // Has to match the highest version parseRecipe accepts, or saved recipes could not be opened
    // again.
    document["version"] = 1;
    document["exportedAt"] = utf8(isoDateTimeText(now.toUTC()));
    document["name"] = utf8(recipe.name);
    Json tokens = Json::array();
    for (const RecipePiece& piece : recipe.pieces) tokens.push_back(recipePieceToJson(piece));
    document["tokens"] = std::move(tokens);
    return document;
}

QString encodeRecipe(const RenameRecipe& recipe, const QDateTime& now) {
    return QString::fromStdString(recipeToJson(recipe, now).dump(2));
}

std::optional<RecipePiece> parsePiece(const Json& object) {
    if (!object.is_object()) return std::nullopt;
    const std::optional<QString> tag = jsonTextMember(object, "t");
    if (!tag) return std::nullopt;
    if (*tag == u"text") {
        const auto text = cleanTextMember(object, "v", kRecipeTextLimit);
        if (!text) return std::nullopt;
        return RecipeTextPiece{*text};
    }
    if (*tag == u"name") return RecipeOriginalNamePiece{};
    if (*tag == u"ext") return RecipeExtensionPiece{};
    if (*tag == u"part") {
        const auto separator = cleanTextMember(object, "sep", kRecipeSeparatorLimit);
        const auto position = wholeNumberIn(object, "n", 1, kRecipePartPositionMax);
        const Json* fromEnd = memberOf(object, "end");
        // An empty separator is refused because a name cannot be split on it. "end" must be a real
        // boolean; 0 or 1 does not count.
        if (!separator || separator->isEmpty() || !position || !fromEnd || !fromEnd->is_boolean()) return std::nullopt;
        return RecipeNamePartPiece{*separator, *position, fromEnd->get<bool>()};
    }
    if (*tag == u"counter") {
        // A counter may start at 0, but its step and digits begin at 1.
        const auto start = wholeNumberIn(object, "start", 0, kRecipeCounterStartMax);
        const auto step = wholeNumberIn(object, "step", 1, kRecipeCounterStepMax);
        const auto digits = wholeNumberIn(object, "digits", 1, kRecipeCounterDigitsMax);
        if (!start || !step || !digits) return std::nullopt;
        return RecipeCounterPiece{*start, *step, *digits};
    }
    if (*tag == u"date") {
        const auto sourceName = jsonTextMember(object, "src");
        const auto formatName = jsonTextMember(object, "fmt");
        // A name the lookup does not know gives nothing, just like a missing key, so one test
        // below covers both.
        const auto source = sourceName ? recipeDateSourceFromName(*sourceName) : std::nullopt;
        const auto format = formatName ? recipeDateFormatFromName(*formatName) : std::nullopt;
        if (!source || !format) return std::nullopt;
        return RecipeDatePiece{*source, *format};
    }
    if (*tag == u"version") {
        const auto prefix = cleanTextMember(object, "pre", kRecipeVersionPrefixLimit);
        const auto number = wholeNumberIn(object, "n", 0, kRecipeVersionNumberMax);
        if (!prefix || !number) return std::nullopt;
        return RecipeVersionPiece{*prefix, *number};
    }
    return std::nullopt;
}

Result<RenameRecipe> parseRecipe(const Json& object) {
    // A missing schema compares unequal too. Checking it first means that unrelated JSON is called
    // "not a rename recipe" rather than damaged.
    if (!object.is_object() || jsonTextMember(object, "schema") != QString::fromLatin1(kRecipeDocumentSchema))
        return tl::make_unexpected(recipeNotARecipeMessage());
    // Judged before the rest, so a document with a newer layout gets the update message and not
    // the damaged one. Versions 0, -1 and 1.5 are damaged; 2 is newer.
    const std::optional<qint64> version = wholeNumber(object, "version");
    if (!version || *version <= 0) return tl::make_unexpected(recipeDamagedMessage());
    if (*version > 1) return tl::make_unexpected(recipeNewerVersionMessage());

    RenameRecipe recipe;
    if (const auto name = jsonTextMember(object, "name"))
        recipe.name = stripInvisibleCharacters(*name, kRecipeDocumentNameLimit);
    const Json* tokens = memberOf(object, "tokens");
    if (!tokens || !tokens->is_array() || tokens->size() > std::size_t(kMaxRecipePieces))
        return tl::make_unexpected(recipeDamagedMessage());
    // One unreadable piece refuses the whole recipe; leaving it out would quietly change the names
    // the recipe makes.
    for (const Json& entry : *tokens) {
        std::optional<RecipePiece> piece = parsePiece(entry);
        if (!piece) return tl::make_unexpected(recipeDamagedMessage());
        recipe.pieces.append(std::move(*piece));
    }
    return recipe;
}

Result<RenameRecipe> readRecipeDocument(const QString& text) {
    // Counts UTF-16 units, before the text is converted or parsed.
    if (text.size() > kMaxRecipeDocumentSize) return tl::make_unexpected(recipeTooLargeMessage());
    const Json document = parseUntrustedJson<Json>(text.toUtf8());
    if (document.is_discarded() || !document.is_object()) return tl::make_unexpected(recipeNotARecipeMessage());
    return parseRecipe(document);
}

}  // namespace vlx
