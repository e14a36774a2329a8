#pragma once

#include "app/base/result.h"

#include <QString>

namespace vlx {

// Title case by language: the first word, the last word and every word outside the language's
// small-word set get an upper-case first character (the rest kept as written); the small words
// in between are written in lower case. Words are split at single spaces. The code is cut at
// "-" or "_" ("en-GB" -> "en"); an empty or unknown code uses the English set.
QString titleCase(const QString& text, const QString& languageCode = QStringLiteral("en"));

// The longest file or folder name, in UTF-8 bytes, that Linux file systems hold (NAME_MAX).
inline constexpr qsizetype kMaxNameBytes = 255;

// The characters the user wants left out of every generated name (the setting
// "naming_drop_characters"): one set for the whole process, empty until the settings are
// loaded. Names are built on worker threads too, so reading and replacing it are guarded.
QString currentDropCharacters();
// Replaces the set with the code points of `text`, in text order, each once.
void loadDropCharacters(const QString& text);

// The text without control characters (U+0000 to U+001F, U+007F), \ / : * ? " < > | and
// unpaired surrogates: what a Windows file name cannot hold.
QString removeForbiddenCharacters(const QString& text);

// A text usable as a Windows file name: removeForbiddenCharacters, applyDropCharacters
// (which alone tidies the spacing), runs of dots made one dot, trimmed, without leading
// dots or white space and at most kMaxNameBytes long (capNameBytes). Empty
// when nothing usable is left, which callers refuse; never "." or "..". Without `dropped`
// the process-wide drop characters apply.
QString sanitizeFileName(const QString& text);
QString sanitizeFileName(const QString& text, const QString& dropped);

// The text without the code points of `dropped`, then with white-space runs made one space,
// no white space before ")", "]" or "}", and trimmed; unchanged when `dropped` is empty. An
// emoji in `dropped` is one character: it never takes out the surrogate halves of another.
// Without `dropped` the process-wide drop characters apply.
QString applyDropCharacters(const QString& text);
QString applyDropCharacters(const QString& text, const QString& dropped);

// The longest start of the text that fits in maxBytes UTF-8 bytes, cut between code points.
QString cutToUtf8Bytes(const QString& text, qsizetype maxBytes);

// The name cut to at most kMaxNameBytes UTF-8 bytes on a code-point boundary, its extension
// (a last "." with 1 to 16 following characters and no white space) kept whole. A cut stem
// loses trailing spaces and dots so that it runs cleanly into the extension. A name already
// short enough comes back unchanged.
QString capNameBytes(const QString& name);

// Whether the text, trimmed and compared in any letter case, is a name Windows keeps for a
// device: con, prn, aux, nul, com0 to com9 and lpt0 to lpt9. File and folder names share it.
bool isWindowsDeviceName(const QString& stem);

// The name unchanged, or with "_" after its stem when the stem (the text before the first
// ".", without trailing white space) is a device name: "con.mkv" -> "con_.mkv", "Nul" -> "Nul_".
QString guardReservedDeviceName(const QString& name);


// Whether a typed folder name is acceptable; the refusal is the message to show, which
// quotes the name as typed after display clean-up, before file-name sanitising.
[[nodiscard]] Result<void> checkFolderName(const QString& typed);

}  // namespace vlx
