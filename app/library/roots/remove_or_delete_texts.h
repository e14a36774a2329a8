#pragma once

#include <QString>

#include <optional>

namespace vlx {

// What the remove-or-delete question is about.
struct RemoveOrDeleteSubject {
    QString note;  // appended to the delete section: "Its library entry is removed."
    QString name;  // shown in double quotes under the title when not empty
    QString kind;  // "film", "episode", "series"
    int count = 1;
    std::optional<QString> title;  // replaces the default title
    std::optional<QString> scope;  // what "Scans skip" names
};

// The words of the remove-or-delete question, worded by the trash: the days
// it keeps files, or nothing when it is off and files go for good.
struct RemoveOrDeleteTexts {
    QString title;
    QString quotedName;  // empty without a name
    QString removeHeading;
    QString removeText;
    QString keepOutLabel;
    QString scansSkipText;
    QString deleteHeading;
    QString deleteText;
    QString deleteButton;
    // The remove button: "Remove and ignore" while the files are kept out of scans.
    QString removeButton(bool keepOutOfScans) const;
};
RemoveOrDeleteTexts removeOrDeleteTexts(const RemoveOrDeleteSubject& subject, std::optional<int> trashDays);

}  // namespace vlx
