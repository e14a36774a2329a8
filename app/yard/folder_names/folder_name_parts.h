#pragma once

#include <QDate>
#include <QString>

#include <optional>

namespace vlx {

// Folders that hold part of a title (Season 1, S01, Show - Season 1-3,
// Series.2, Specials); they never get a name of their own.
bool isSeasonFolderName(const QString& name);

// Folders named for what they gather rather than for a title (Downloads, TV,
// Movies, 1080p, x265, ...).
bool isGenericFolderName(const QString& name);

// A folder name or title taken apart: "Show (US) (2005)" is base "Show",
// country "US", year "2005".
struct FolderNameParts {
    QString base;
    std::optional<QString> country;  // US, UK, AU, CA, NZ or IE
    std::optional<QString> year;     // four digits
};

// A trailing year counts only up to `currentYear` + 1; a later one stays in
// the base ("Show 2099").
FolderNameParts splitFolderName(const QString& text, int currentYear = QDate::currentDate().year());

// "Show (US) (2005)", "Show (2005)" or "Show".
QString composeFolderName(const QString& base, const std::optional<QString>& country,
                          const std::optional<QString>& year);

// A proposed name made usable as a folder name: sanitised, runs of white
// space collapsed. A name with a path separator stays as it is, so that the
// caller's check refuses it.
QString cleanProposedFolderName(const QString& name);

// The text with every "(1999)" removed, trimmed, reduced to its letters and
// digits in lower case: the form in which two folder names or a folder and a
// title are compared.
QString yearlessNameKey(const QString& text);

}  // namespace vlx
