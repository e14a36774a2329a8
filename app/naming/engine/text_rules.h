#pragma once

#include "app/naming/rules/rename_rule.h"

#include <QString>

namespace vlx {

// The text in the case the mode names, the mode compared in any letter case:
// "upper", "lower", "title" (toTitleCase), "sentence" (sentenceCase); any
// other mode leaves the text unchanged.
QString transformCase(const QString& mode, const QString& text);

// The first character in upper case and the rest in lower case.
QString sentenceCase(const QString& text);

// The insert rule: the rule's replacement put in at its position, counted in
// characters (a character outside the Basic Multilingual Plane counts once
// and is never split); a negative position counts from the end; positions
// are clamped to the text. An empty replacement leaves the text unchanged.
QString insertText(const RenameRule& rule, const QString& text);

// The remove rule: the rule's count of characters taken out from its
// position, counted and clamped as insertText counts; a count below 1 leaves
// the text unchanged.
QString removeCharacters(const RenameRule& rule, const QString& text);

}  // namespace vlx
