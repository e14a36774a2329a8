/*
 * Shows and edits the set of characters dropped from names, which is kept as one plain text. The
 * text is split into single characters by dropCharacterSet, and the two editing functions change
 * such a set and join it back into text. Nothing is saved here, so a change lasts only if the
 * caller stores the returned text.
 */
#include "app/naming/settings/drop_character_groups.h"

#include "app/catalog/names/naming_text.h"

namespace vlx {
namespace {

const QString kExampleName = QStringLiteral("Example Show's Story, Part 2 & More! (2020)");

void addOnce(QStringList& set, const QString& character) {
    if (!set.contains(character)) set.append(character);
}

}  // namespace

const std::vector<DropCharacterGroup>& dropCharacterGroups() {
    static const std::vector<DropCharacterGroup> groups{
        {QStringLiteral("Apostrophes"), {QStringLiteral("'"), QStringLiteral("\u2019"), QStringLiteral("\u2018")}},
        {QStringLiteral("Commas"), {QStringLiteral(",")}},
        {QStringLiteral("Ampersands"), {QStringLiteral("&")}},
        {QStringLiteral("Exclamation marks"), {QStringLiteral("!")}},
        {QStringLiteral("Periods"), {QStringLiteral(".")}},
        {QStringLiteral("Hyphens"), {QStringLiteral("-")}},
    };
    return groups;
}

QStringList allGroupCharacters() {
    QStringList all;
    for (const DropCharacterGroup& group : dropCharacterGroups()) {
        for (const QString& character : group.characters) addOnce(all, character);
    }
    return all;
}

QStringList dropCharacterSet(const QString& stored) {
    QStringList set;
    // Goes by code point, so a character outside the basic plane stays one entry instead of two
    // surrogate halves. The text ",x," gives "," and "x".
    for (const char32_t codePoint : stored.toUcs4()) addOnce(set, QString::fromUcs4(&codePoint, 1));
    return set;
}

QString dropGroupLabel(const DropCharacterGroup& group) {
    return group.label + QStringLiteral(" (") + group.characters.value(0) + QLatin1Char(')');
}

bool dropGroupTicked(const DropCharacterGroup& group, const QString& stored) {
    const QStringList set = dropCharacterSet(stored);
    for (const QString& character : group.characters) {
        // One missing character leaves the box clear: with only "'" stored, Apostrophes is not
        // ticked, and ticking it adds just the two curly forms.
        if (!set.contains(character)) return false;
    }
    return true;
}

QString otherDropCharacters(const QString& stored) {
    const QStringList grouped = allGroupCharacters();
    QString other;
    for (const QString& character : dropCharacterSet(stored)) {
        if (!grouped.contains(character)) other += character;
    }
    return other;
}

QString dropCharactersWithGroup(const QString& stored, const DropCharacterGroup& group, bool ticked) {
    QStringList set = dropCharacterSet(stored);
    for (const QString& character : group.characters) {
        if (ticked) {
            addOnce(set, character);
        } else {
            set.removeAll(character);
        }
    }
    return set.join(QString());
}

QString dropCharactersFromField(const QString& stored, const QString& fieldText) {
    const QStringList grouped = allGroupCharacters();
    QStringList set;
    for (const QString& character : dropCharacterSet(stored)) {
        // Group characters are kept from the stored text because the field does not list them.
        // With ",x" stored and "y ," in the field, "," stays, "x" goes, "y" is added and the typed
        // "," is already there, which gives ",y".
        if (grouped.contains(character)) set.append(character);
    }
    for (const char32_t codePoint : fieldText.toUcs4()) {
        if (QChar::isSpace(codePoint)) continue;
        addOnce(set, QString::fromUcs4(&codePoint, 1));
    }
    return set.join(QString());
}

QString dropCharactersBeforeLine() {
    return QStringLiteral("Before:  ") + kExampleName;
}

QString dropCharactersAfterLine(const QString& stored) {
    // The extra space makes this prefix nine characters long, the same as "Before:  ".
    return QStringLiteral("After:   ") + applyDropCharacters(kExampleName, stored);
}

}  // namespace vlx
