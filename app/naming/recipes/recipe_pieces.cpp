/*
 * Holds the fixed vocabulary of recipe pieces and the formatting of their counters and dates.
 * Names and tags are the spelling used in recipe documents, and reading a name back searches the
 * same function that writes it, so the two directions cannot drift apart. Labels are for the user
 * and can differ from those names. The date label is made by the real date formatter on a sample
 * time, so it shows what a rename would write.
 */
#include "app/naming/recipes/recipe_pieces.h"

#include <algorithm>
#include <array>

namespace vlx {

namespace {

// The width is a minimum: 4 becomes "04" and 12 stays "12".
QString twoDigits(int value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

QString fourDigitYear(int year) {
    return QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0'));
}

}  // namespace

RecipePieceKind recipePieceKind(const RecipePiece& piece) {
    // The cast holds only while RecipePieceKind lists its kinds in the order of the variant's
    // alternatives; reordering one without the other would give pieces the wrong tag.
    return static_cast<RecipePieceKind>(piece.index());
}

QString recipePieceTag(RecipePieceKind kind) {
    switch (kind) {
        case RecipePieceKind::text:
            return QStringLiteral("text");
        case RecipePieceKind::name:
            return QStringLiteral("name");
        case RecipePieceKind::part:
            return QStringLiteral("part");
        case RecipePieceKind::counter:
            return QStringLiteral("counter");
        case RecipePieceKind::date:
            return QStringLiteral("date");
        case RecipePieceKind::ext:
            return QStringLiteral("ext");
        // The last kind leaves the switch for the return below, so every path returns a value
        // without a default case that would hide a newly added kind from compiler warnings. The
        // date switches below are built the same way.
        case RecipePieceKind::version:
            break;
    }
    return QStringLiteral("version");
}

// For a photo taken on 4 August 2026 at 18:30 the pieces join to "Trip - 2026-08-04 18-30 - v1".
// The separators are text pieces of their own because joining adds nothing between pieces, and the
// recipe's name stays empty.
RenameRecipe defaultRenameRecipe() {
    return {{},
            {RecipeTextPiece{QStringLiteral("Trip")}, RecipeTextPiece{QStringLiteral(" - ")},
             RecipeDatePiece{RecipeDateSource::taken, RecipeDateFormat::dateHourMinute},
             RecipeTextPiece{QStringLiteral(" - ")}, RecipeVersionPiece{QStringLiteral("v"), 1}}};
}

// Each tile adds a piece with its default values; the three date tiles differ only in their
// source. The literal labels repeat the titles in recipePieceTitle, so a change of wording belongs
// in both places.
QList<RecipePaletteTile> recipePaletteTiles() {
    return {
        {QStringLiteral("Text"), RecipeTextPiece{}},
        {QStringLiteral("Original name"), RecipeOriginalNamePiece{}},
        {QStringLiteral("Part of name"), RecipeNamePartPiece{}},
        {QStringLiteral("Counter"), RecipeCounterPiece{}},
        {recipeDateSourceLabel(RecipeDateSource::taken), RecipeDatePiece{RecipeDateSource::taken}},
        {recipeDateSourceLabel(RecipeDateSource::modified), RecipeDatePiece{RecipeDateSource::modified}},
        {recipeDateSourceLabel(RecipeDateSource::today), RecipeDatePiece{RecipeDateSource::today}},
        {QStringLiteral("Version"), RecipeVersionPiece{}},
        {QStringLiteral("Extension"), RecipeExtensionPiece{}},
    };
}

QString recipeDateSourceName(RecipeDateSource source) {
    switch (source) {
        case RecipeDateSource::taken:
            return QStringLiteral("taken");
        case RecipeDateSource::modified:
            return QStringLiteral("modified");
        case RecipeDateSource::today:
            break;
    }
    return QStringLiteral("today");
}

QString recipeDateFormatName(RecipeDateFormat format) {
    switch (format) {
        case RecipeDateFormat::dateTime:
            return QStringLiteral("dateTime");
        case RecipeDateFormat::dateHourMinute:
            return QStringLiteral("dateHourMinute");
        case RecipeDateFormat::date:
            return QStringLiteral("date");
        case RecipeDateFormat::compactDateTime:
            return QStringLiteral("compactDateTime");
        case RecipeDateFormat::compactDate:
            return QStringLiteral("compactDate");
        case RecipeDateFormat::dotted:
            return QStringLiteral("dotted");
        case RecipeDateFormat::readable:
            return QStringLiteral("readable");
        case RecipeDateFormat::monthYear:
            return QStringLiteral("monthYear");
        case RecipeDateFormat::year:
            return QStringLiteral("year");
        case RecipeDateFormat::time:
            break;
    }
    return QStringLiteral("time");
}

// The match is exact and case-sensitive: "taken" is found, "Taken" gives nullopt. Only sources
// listed in kRecipeDateSources are tried, so a new one must be added there or its written name
// cannot be read back.
std::optional<RecipeDateSource> recipeDateSourceFromName(const QString& name) {
    for (const RecipeDateSource source : kRecipeDateSources) {
        if (recipeDateSourceName(source) == name) return source;
    }
    return std::nullopt;
}

std::optional<RecipeDateFormat> recipeDateFormatFromName(const QString& name) {
    // As with the sources, a format left out of kRecipeDateFormats could be written but not read
    // back.
    for (const RecipeDateFormat format : kRecipeDateFormats) {
        if (recipeDateFormatName(format) == name) return format;
    }
    return std::nullopt;
}

QString recipeDateSourceLabel(RecipeDateSource source) {
    switch (source) {
        case RecipeDateSource::taken:
            return QStringLiteral("Date taken");
        case RecipeDateSource::modified:
            return QStringLiteral("Date modified");
        case RecipeDateSource::today:
            break;
    }
    return QStringLiteral("Today");
}

QString recipeDateFormatLabel(RecipeDateFormat format) {
    // The sample is built in local time, so the conversion in formatRecipeDate leaves it at
    // 18:30:05 in whatever time zone the program runs.
    return formatRecipeDate(format, QDateTime(QDate(2026, 8, 4), QTime(18, 30, 5)));
}

QString formatRecipeCounter(const RecipeCounterPiece& counter, int index) {
    // The sum is done in 64 bits because index times step can pass the int range: index 3,000,000
    // with step 1,000 is already 3,000,000,000.
    const qint64 value = qint64(counter.start) + qint64(index) * qint64(counter.step);
    // At least one digit and at most the maximum is padded, and the width never cuts a number:
    // start 998, step 1, three digits and index 2 give "1000".
    const int digits = std::clamp(counter.digits, 1, kRecipeCounterDigitsMax);
    return QStringLiteral("%1").arg(value, digits, 10, QLatin1Char('0'));
}

QString formatRecipeDate(RecipeDateFormat format, const QDateTime& time) {
    static const std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // An invalid time gives an empty string. It must leave here, since an invalid date has month 0
    // and the month lookup below would then throw.
    if (!time.isValid()) return {};
    // The day can change with the conversion: 22:30 UTC on 4 August is 00:30 on 5 August at UTC+2,
    // and the name shows the latter.
    const QDateTime local = time.toLocalTime();
    const QDate day = local.date();
    const QTime clock = local.time();
    const QString year = fourDigitYear(day.year());
    const QString month = twoDigits(day.month());
    const QString dayOfMonth = twoDigits(day.day());
    const QString hours = twoDigits(clock.hour());
    const QString minutes = twoDigits(clock.minute());
    const QString seconds = twoDigits(clock.second());
    switch (format) {
        case RecipeDateFormat::dateTime:
            return year + u'-' + month + u'-' + dayOfMonth + u' ' + hours + u'-' + minutes + u'-' + seconds;
        case RecipeDateFormat::dateHourMinute:
            return year + u'-' + month + u'-' + dayOfMonth + u' ' + hours + u'-' + minutes;
        case RecipeDateFormat::date:
            return year + u'-' + month + u'-' + dayOfMonth;
        case RecipeDateFormat::compactDateTime:
            return year + month + dayOfMonth + u'_' + hours + minutes + seconds;
        case RecipeDateFormat::compactDate:
            return year + month + dayOfMonth;
        case RecipeDateFormat::dotted:
            return year + u'.' + month + u'.' + dayOfMonth;
        case RecipeDateFormat::readable:
            // The day is unpadded here, unlike in the other formats, and months count from 1 while
            // the array starts at 0.
            return QString::number(day.day()) + u' ' + QLatin1String(kMonths.at(day.month() - 1)) + u' ' + year;
        case RecipeDateFormat::monthYear:
            return year + u'-' + month;
        case RecipeDateFormat::year:
            return year;
        case RecipeDateFormat::time:
            break;
    }
    return hours + u'-' + minutes + u'-' + seconds;
}

}  // namespace vlx
