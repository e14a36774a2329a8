#pragma once

#include "app/catalog/library_notice_text.h"

#include <QString>
#include <QStringList>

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

// How a removal's notices name what left: the kind ("Film", "Episode") for one
// entry, "3 films" for several.
QString removalLabel(const QString& kindLabel, int count);

// The notice after `count` entries left the library: whether their files are
// kept out of scans, and what Undo does when it is offered (the notice then
// stays 30 s, else 8 s).
LibraryNoticeText removalNotice(const QString& label, int count, bool keepOutOfScans, bool undoOffered);

// The notice after Undo on a removal put `restored` of `entries` rows back;
// `messages` say what stayed out (or on Scan exclusions).
LibraryNoticeText removalUndoneNotice(const QString& label, bool plural, int restored, int entries,
                                      const QStringList& messages);

}  // namespace vlx
