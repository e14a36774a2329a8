/*
 * Turns a recipe and the facts about the chosen files into preview rows and finally into a rename
 * map. evaluateRecipeForFile joins the values of the pieces for one file and cleans the result
 * through cleanRecipeName. evaluateRecipe does this for the whole batch first and only then looks
 * for collisions, since these depend on all the new names. Nothing here touches the disk: what
 * exists comes from the batch, and the current time is passed in.
 */
#include "app/naming/recipes/recipe_evaluation.h"

#include "app/catalog/names/naming_text.h"
#include "app/core/path_style.h"
#include "app/core/text_sanitizer.h"
#include "app/naming/engine/generated_name.h"

#include <QHash>
#include <QStringList>

#include <algorithm>

namespace vlx {

namespace {

bool isForbiddenNameCharacter(char32_t c) {
    switch (c) {
        case U'<':
        case U'>':
        case U':':
        case U'"':
        case U'/':
        case U'\\':
        case U'|':
        case U'?':
        case U'*':
            return true;
        default:
            return false;
    }
}

// Drops controls and unpaired surrogates and replaces what Windows forbids by
// "_", walking by code point; sets `changed` when anything went.
QString replaceUnfitCharacters(const QString& text, bool& changed) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Whole pairs have to be tested first, because isSurrogate below is true for each half of
        // a valid pair as well.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out += c;
            out += text.at(++i);
            continue;
        }
        if (c.isSurrogate() || c.unicode() < 32 || c.unicode() == 127) {
            changed = true;
        } else if (isForbiddenNameCharacter(c.unicode())) {
            out += u'_';
            changed = true;
        } else {
            out += c;
        }
    }
    return out;
}

QString replaceForbiddenCharacters(QString text) {
    for (QChar& c : text) {
        if (isForbiddenNameCharacter(c.unicode())) c = u'_';
    }
    return text;
}

void chopTrailingDotsAndSpaces(QString& text) {
    while (!text.isEmpty() && (text.back() == u'.' || text.back() == u' ')) text.chop(1);
}

// A character stored as a surrogate pair counts once here, though size() would count two.
qsizetype codePointCount(const QString& text) {
    return text.toUcs4().size();
}

// A backslash separates folders only in Windows-style paths; elsewhere it can be part of a file
// name. Without a separator this is -1, and the callers' + 1 then makes the whole path the file
// name and the folder part empty.
qsizetype lastSeparator(const QString& path) {
    if (pathStyleOf(path) == PathStyle::Windows) return std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.lastIndexOf(u'/');
}

QString fileNameAfterLastSeparator(const QString& path) {
    return path.mid(lastSeparator(path) + 1);
}

// The path beside `path` that a file named `name` would have.
QString siblingPath(const QString& path, const QString& name) {
    return path.left(lastSeparator(path) + 1) + name;
}

// Two paths with the same key name the same place: exactly for POSIX paths,
// letter case ignored for paths written the Windows way.
QString collisionKey(const QString& path) {
    return pathStyleOf(path) == PathStyle::Windows ? path.toLower() : path;
}

// Blank parts are dropped before counting. With "_" as separator, "IMG__2024_beach" keeps IMG,
// 2024 and beach: position 1 gives IMG, position 1 from the end gives index 3 - 1 = 2, beach, and
// position 4 gives nothing.
QString namePartValue(const RecipeNamePartPiece& part, const QString& stem) {
    if (part.separator.isEmpty()) return {};
    QStringList kept;
    for (const QString& piece : stem.split(part.separator)) {
        if (!piece.trimmed().isEmpty()) kept << piece;
    }
    const qsizetype index = part.fromEnd ? kept.size() - part.position : qsizetype(part.position) - 1;
    return index >= 0 && index < kept.size() ? kept.at(index) : QString();
}

QString dateValue(const RecipeDatePiece& date, const RecipeFileFacts& facts, const QDateTime& now) {
    std::optional<QDateTime> time;
    switch (date.source) {
        case RecipeDateSource::taken:
            // A file without a taken date uses its modification time, so the value is missing only
            // when both are.
            time = facts.takenAt ? facts.takenAt : facts.modifiedAt;
            break;
        case RecipeDateSource::modified:
            time = facts.modifiedAt;
            break;
        case RecipeDateSource::today:
            time = now;
            break;
    }
    return time ? formatRecipeDate(date.format, *time) : QString();
}

}  // namespace

bool isBlockingRecipeIssue(RecipeIssue issue) {
    return issue == RecipeIssue::duplicateInBatch || issue == RecipeIssue::existsOnDisk || issue == RecipeIssue::empty;
}

QString recipeIssueText(RecipeIssue issue) {
    switch (issue) {
        case RecipeIssue::missingValue:
            return QStringLiteral("A piece had nothing for this file and was left out.");
        case RecipeIssue::cleaned:
            return QStringLiteral("Characters a file name cannot hold were replaced with _.");
        case RecipeIssue::unchanged:
            return QStringLiteral("The name stays the same.");
        case RecipeIssue::duplicateInBatch:
            return QStringLiteral("Two files would get this name. Add a counter or the time.");
        case RecipeIssue::existsOnDisk:
            return QStringLiteral("A file with this name is already there.");
        case RecipeIssue::empty:
            break;
    }
    return QStringLiteral("This would leave the file without a name.");
}

bool RecipePreviewRow::isBlocked() const {
    return std::any_of(issues.begin(), issues.end(), isBlockingRecipeIssue);
}

// An unchanged row is neither renamable nor blocked: it is passed over without holding up the
// others.
bool RecipePreviewRow::isRenamable() const {
    return !isBlocked() && !has(RecipeIssue::unchanged);
}

RecipeCleaning cleanRecipeName(const QString& text, int maxLength) {
    RecipeCleaning result;
    const QString fitted = replaceUnfitCharacters(text, result.cleaned);
    QString name = replaceForbiddenCharacters(stripEmojiAndControls(fitted)).simplified();
    while (name.startsWith(u'.')) name.remove(0, 1);
    chopTrailingDotsAndSpaces(name);
    // The cut can leave a dot or space at the new end, so the chopping is repeated after it:
    // "abcd. x" cut to 5 is "abcd.", which becomes "abcd".
    name = truncateText(name, maxLength).trimmed();
    chopTrailingDotsAndSpaces(name);
    // Gives a fresh result, so a text that cleans away to nothing does not report `cleaned`.
    if (name.isEmpty()) return {};
    // Only the part before the first dot decides: "nul.txt" is tested as "nul" and becomes
    // "_nul.txt".
    if (isWindowsDeviceName(name.section(u'.', 0, 0))) {
        name.prepend(u'_');
        result.cleaned = true;
    }
    result.text = name;
    return result;
}

RecipeNameResult evaluateRecipeForFile(const QList<RecipePiece>& pieces, const RecipeFileFacts& facts, int index,
                                       const QDateTime& now) {
    const QString fileName = fileNameAfterLastSeparator(facts.path);
    const QString extension = fileNameExtension(fileName);
    const QString stem = fileNameStem(fileName);

    RecipeNameResult result;
    // The joined values, split wherever an Extension piece stands.
    QStringList segments{QString()};
    // For pieces that take their value from the file, the index or the clock: an empty value is
    // noted as missing. Text pieces bypass this, so an empty text raises no issue.
    const auto append = [&](const QString& value) {
        if (value.isEmpty()) result.missingValue = true;
        segments.last() += value;
    };
    for (const RecipePiece& piece : pieces) {
        std::visit(
            RecipePieceVisitor{
                [&](const RecipeTextPiece& text) { segments.last() += text.text; },
                [&](const RecipeOriginalNamePiece&) { append(stem); },
                [&](const RecipeNamePartPiece& part) { append(namePartValue(part, stem)); },
                [&](const RecipeCounterPiece& counter) { append(formatRecipeCounter(counter, index)); },
                [&](const RecipeDatePiece& date) { append(dateValue(date, facts, now)); },
                [&](const RecipeExtensionPiece&) { segments.append(QString()); },
                [&](const RecipeVersionPiece& version) { append(version.prefix + QString::number(version.number)); },
            },
            piece);
    }

    // A single segment means that no Extension piece was met. The extension is added after
    // cleaning, so it does not count towards the 200 code points.
    if (segments.size() == 1) {
        const RecipeCleaning cleaning = cleanRecipeName(segments.first(), kRecipeNameLimit);
        if (cleaning.text.isEmpty()) return result;
        // Still needed after the code-point limit, as 200 characters of four bytes each make 800
        // bytes.
        result.name = capNameBytes(cleaning.text + extension);
        result.cleaned = cleaning.cleaned;
        return result;
    }

    // Tested without the extension first. Otherwise a recipe holding nothing but an Extension
    // piece would turn ".jpg" into a file named "jpg", as cleaning drops the leading dot.
    if (cleanRecipeName(segments.join(QString())).text.isEmpty()) return result;
    bool segmentChanged = false;
    // After this the cleaning of the joined text finds nothing more to replace in the segments, so
    // segmentChanged has to carry the news into result.cleaned.
    for (QString& segment : segments) segment = replaceUnfitCharacters(segment, segmentChanged);
    // The limit grows by the length of one extension: 204 for ".jpg".
    const RecipeCleaning cleaning =
        cleanRecipeName(segments.join(extension), kRecipeNameLimit + int(codePointCount(extension)));
    if (cleaning.text.isEmpty()) return result;
    result.name = capNameBytes(cleaning.text);
    result.cleaned = segmentChanged || cleaning.cleaned;
    return result;
}

QList<RecipePreviewRow> evaluateRecipe(const RenameRecipe& recipe, const RecipeFactsBatch& batch,
                                       const QDateTime& now) {
    QList<RecipeNameResult> results;
    results.reserve(batch.files.size());
    QHash<QString, int> targetCounts;
    for (int index = 0; index < batch.files.size(); ++index) {
        const RecipeFileFacts& facts = batch.files.at(index);
        results.append(evaluateRecipeForFile(recipe.pieces, facts, index, now));
        // Counts full target paths, so equal names in different folders do not clash. Names that
        // stay the same are counted too, which catches a file taking the name a chosen neighbour
        // keeps.
        if (!results.last().name.isEmpty()) ++targetCounts[collisionKey(siblingPath(facts.path, results.last().name))];
    }
    QSet<QString> existingKeys;
    for (const QString& path : batch.existingPaths) existingKeys.insert(collisionKey(path));

    QList<RecipePreviewRow> rows;
    rows.reserve(results.size());
    for (int index = 0; index < results.size(); ++index) {
        const RecipeNameResult& result = results.at(index);
        RecipePreviewRow row{batch.files.at(index), result.name, {}};
        // The issues are added in enum order, which the row type promises.
        if (result.missingValue) row.issues << RecipeIssue::missingValue;
        if (result.cleaned) row.issues << RecipeIssue::cleaned;
        if (result.name.isEmpty()) {
            row.issues << RecipeIssue::empty;
        } else if (result.name == fileNameAfterLastSeparator(row.facts.path)) {
            // Such a row is not checked for collisions; if another file wants its name, that other
            // row is the blocked one.
            row.issues << RecipeIssue::unchanged;
        } else {
            const QString target = collisionKey(siblingPath(row.facts.path, result.name));
            if (targetCounts.value(target) > 1) row.issues << RecipeIssue::duplicateInBatch;
            // The first test lets a Windows-style path change only its letter case without
            // colliding with itself. A name held by another chosen file counts as taken even if
            // that file is about to be renamed: with a.jpg to b.jpg and b.jpg to c.jpg, the first
            // row is blocked.
            if (target != collisionKey(row.facts.path) && existingKeys.contains(target))
                row.issues << RecipeIssue::existsOnDisk;
        }
        rows.append(std::move(row));
    }
    return rows;
}

// Looks at each row alone, so blocked rows elsewhere do not empty the map; holding back the whole
// batch is up to the caller. Renamable rows without an item id are left out, so the map can be
// smaller than the renamable count.
QMap<qint64, QString> renameMapFromRows(const QList<RecipePreviewRow>& rows) {
    QMap<qint64, QString> map;
    for (const RecipePreviewRow& row : rows) {
        if (row.isRenamable() && row.facts.itemId) map.insert(*row.facts.itemId, row.newName);
    }
    return map;
}

}  // namespace vlx
