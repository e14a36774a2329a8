#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>
#include <variant>

namespace vlx {

// A rename recipe builds a file's new name from pieces joined in order with
// nothing between them: typed text, the original name or a part of it, a
// counter, a date, a version tag and the extension.

// Which time a date piece shows.
enum class RecipeDateSource { taken, modified, today };

// How a date piece writes its time (local time, zero-padded fields).
enum class RecipeDateFormat {
    dateTime,         // 2026-08-04 18-30-05
    dateHourMinute,   // 2026-08-04 18-30
    date,             // 2026-08-04
    compactDateTime,  // 20260804_183005
    compactDate,      // 20260804
    dotted,           // 2026.08.04
    readable,         // 4 Aug 2026
    monthYear,        // 2026-08
    year,             // 2026
    time,             // 18-30-05
};

inline constexpr RecipeDateSource kRecipeDateSources[] = {RecipeDateSource::taken, RecipeDateSource::modified,
                                                          RecipeDateSource::today};
inline constexpr RecipeDateFormat kRecipeDateFormats[] = {
    RecipeDateFormat::dateTime,    RecipeDateFormat::dateHourMinute,
    RecipeDateFormat::date,        RecipeDateFormat::compactDateTime,
    RecipeDateFormat::compactDate, RecipeDateFormat::dotted,
    RecipeDateFormat::readable,    RecipeDateFormat::monthYear,
    RecipeDateFormat::year,        RecipeDateFormat::time};

struct RecipeTextPiece {
    QString text;  // spaces and dashes included
    bool operator==(const RecipeTextPiece&) const = default;
};

// The file's current name without its extension.
struct RecipeOriginalNamePiece {
    bool operator==(const RecipeOriginalNamePiece&) const = default;
};

// One part of the current name split at a separator.
struct RecipeNamePartPiece {
    QString separator = QStringLiteral(" ");  // never empty
    int position = 1;                         // 1-based
    bool fromEnd = false;
    bool operator==(const RecipeNamePartPiece&) const = default;
};

// start + index × step, zero-padded to `digits` (a longer number stays whole).
struct RecipeCounterPiece {
    int start = 1;
    int step = 1;
    int digits = 3;
    bool operator==(const RecipeCounterPiece&) const = default;
};

struct RecipeDatePiece {
    RecipeDateSource source = RecipeDateSource::taken;
    RecipeDateFormat format = RecipeDateFormat::date;
    bool operator==(const RecipeDatePiece&) const = default;
};

// The file's own extension, standing where the piece stands.
struct RecipeExtensionPiece {
    bool operator==(const RecipeExtensionPiece&) const = default;
};

// The prefix followed by the number, unpadded ("v1").
struct RecipeVersionPiece {
    QString prefix = QStringLiteral("v");
    int number = 1;
    bool operator==(const RecipeVersionPiece&) const = default;
};

using RecipePiece = std::variant<RecipeTextPiece, RecipeOriginalNamePiece, RecipeNamePartPiece, RecipeCounterPiece,
                                 RecipeDatePiece, RecipeExtensionPiece, RecipeVersionPiece>;

// One handler per kind for std::visit over a piece.
template <class... Handlers>
struct RecipePieceVisitor : Handlers... {
    using Handlers::operator()...;
};

// The kinds in the order of the variant's alternatives.
enum class RecipePieceKind { text, name, part, counter, date, ext, version };
RecipePieceKind recipePieceKind(const RecipePiece& piece);
// The kind's tag in a recipe document: "text", "name", "part", "counter", "date", "ext", "version".
QString recipePieceTag(RecipePieceKind kind);

// The most pieces a recipe holds, in the builder and in a document alike.
inline constexpr int kMaxRecipePieces = 24;

// The bounds of a piece's values, shared by the piece editors and the
// document reader so that every recipe the builder makes can be saved and
// opened again. Text lengths count code points.
inline constexpr int kRecipeTextLimit = 120;
inline constexpr int kRecipeSeparatorLimit = 10;
inline constexpr int kRecipePartPositionMax = 50;
inline constexpr int kRecipeCounterStartMax = 999999;
inline constexpr int kRecipeCounterStepMax = 1000;
inline constexpr int kRecipeCounterDigitsMax = 6;
inline constexpr int kRecipeVersionPrefixLimit = 20;
inline constexpr int kRecipeVersionNumberMax = 9999;

struct RenameRecipe {
    QString name;  // carried over from an opened document; the builder never edits it
    QList<RecipePiece> pieces;
    bool operator==(const RenameRecipe&) const = default;
};

// Used when no remembered recipe can be read: "Trip - <taken date and time> - v1".
RenameRecipe defaultRenameRecipe();

// One tile of the builder's palette: its label and the piece it adds.
struct RecipePaletteTile {
    QString label;
    RecipePiece piece;
};
// "Text", "Original name", "Part of name", "Counter", "Date taken",
// "Date modified", "Today", "Version", "Extension", in that order.
QList<RecipePaletteTile> recipePaletteTiles();

// The value names as documents write them ("taken", "dateHourMinute", ...).
QString recipeDateSourceName(RecipeDateSource source);
QString recipeDateFormatName(RecipeDateFormat format);
std::optional<RecipeDateSource> recipeDateSourceFromName(const QString& name);
std::optional<RecipeDateFormat> recipeDateFormatFromName(const QString& name);

// "Date taken", "Date modified", "Today".
QString recipeDateSourceLabel(RecipeDateSource source);
// The format shown on a fixed example day, 4 August 2026 at 18:30:05
// ("2026-08-04 18-30", "4 Aug 2026"), so the user sees what it gives.
QString recipeDateFormatLabel(RecipeDateFormat format);

// The counter's value for the file at 0-based `index`: start + index × step,
// zero-padded to its digits.
QString formatRecipeCounter(const RecipeCounterPiece& counter, int index);

// The time written in the format; the month names of `readable` are the
// English three-letter abbreviations whatever the system's language.
QString formatRecipeDate(RecipeDateFormat format, const QDateTime& time);

}  // namespace vlx
