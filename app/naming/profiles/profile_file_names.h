#pragma once

#include <QDateTime>
#include <QString>

namespace vlx {

// The file names offered when rename profiles are exported. None of them
// can hold a folder separator, so a name typed or stored by anyone only ever
// becomes a suggestion inside the folder the user picks.

// The export dialog's starting file name: the profile name without every
// character other than an ASCII letter or digit, "_", "-", "." or space,
// followed by ".json".
QString defaultExportFileName(const QString& profileName);

// The save dialog's suggestion for one profile: the same characters kept,
// every other one replaced by "_", followed by ".json".
QString suggestedProfileFileName(const QString& profileName);

// The save dialog's suggestion for every user profile: "vlx-profiles-", the
// local time in ISO-8601 with each ":" replaced by "-", and ".json".
QString userProfilesFileName(const QDateTime& localNow);

// What the export dialog's file name box becomes in the save dialog: the
// same characters kept, others removed, and ".json" added unless it ends
// so; empty when nothing but white space was typed.
QString cleanedExportFileName(const QString& typed);

}  // namespace vlx
