#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace vlx {

// A named group of characters the user can drop from generated names with
// one tick.
struct DropCharacterGroup {
    QString label;
    QStringList characters;  // one code point per entry
};

// "Apostrophes", "Commas", "Ampersands", "Exclamation marks", "Periods",
// "Hyphens", in the order the drop-characters card shows them.
const std::vector<DropCharacterGroup>& dropCharacterGroups();
// The characters of every group.
QStringList allGroupCharacters();

// The stored "naming_drop_characters" text as a set: its code points in
// stored order, each once.
QStringList dropCharacterSet(const QString& stored);

// The rules of the drop-characters card. Each takes the stored text and gives
// what the card shows or the text it stores next.

// The group's check-box label: the label and its first character in brackets.
QString dropGroupLabel(const DropCharacterGroup& group);
// Ticked when every character of the group is in the stored set.
bool dropGroupTicked(const DropCharacterGroup& group, const QString& stored);
// The starting text of "Other characters": the stored characters that belong
// to no group, in stored order.
QString otherDropCharacters(const QString& stored);
// The text to store when a group's box is ticked (its characters added at the
// end) or cleared (its characters taken out).
QString dropCharactersWithGroup(const QString& stored, const DropCharacterGroup& group, bool ticked);
// The text to store after "Other characters" changed: the stored characters
// that belong to a group, then the field's characters, each once and without
// white space. Characters of no group that left the field are dropped.
QString dropCharactersFromField(const QString& stored, const QString& fieldText);

// The example lines under the card: the example name as it is and as the
// stored characters leave it.
QString dropCharactersBeforeLine();
QString dropCharactersAfterLine(const QString& stored);

}  // namespace vlx
