#pragma once

#include <QString>
#include <QStringList>

#include "app/catalog/names/language_codes.h"

#include <optional>

namespace vlx {

// metadataLanguageParam (a language as the hosted service takes it) lives with
// the other language codes.

// A locale of the `language` setting ("en-US") as a service code ("eng").
// Unlisted codes pass through lower-cased; a part shorter than two characters gives "eng".
QString languageCode3(const QString& locale);

// The likely languages of a text by its script: kana gives "jpn", Han
// "zho" and "jpn", Cyrillic "rus" and "ukr", ...; an empty list for others.
QStringList languagesForScript(const QString& text);

}  // namespace vlx
