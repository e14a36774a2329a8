/*
 * Builds the wording for taking entries out of the library: first the question with its remove and
 * delete sections, then the notice after a removal, then the notice after Undo. The functions
 * share no state; each works from its arguments alone, so the caller has to pass matching counts
 * and choices from one step to the next. Singular and plural are written as whole sentences rather
 * than assembled from parts, so a change to one wording usually needs the same change in its twin.
 */
#include "app/catalog/roots/remove_or_delete_texts.h"

namespace vlx {

QString RemoveOrDeleteTexts::removeButton(bool keepOutOfScans) const {
    return keepOutOfScans ? QStringLiteral("Remove and ignore") : QStringLiteral("Remove from library");
}

// A count of 0 or 1 gives the singular wording; from 2 on the number itself appears in the texts.
// With 3 files and a 30-day trash the delete section reads "Delete all 3 files", "for 30 days" and
// "Move 3 files to trash".
RemoveOrDeleteTexts removeOrDeleteTexts(const RemoveOrDeleteSubject& subject, std::optional<int> trashDays) {
    const bool plural = subject.count > 1;
    const QString count = QString::number(subject.count);
    RemoveOrDeleteTexts texts;
    // A title that is set replaces the default even when it is an empty string; only an unset one
    // falls back to the kind.
    texts.title = subject.title.value_or(QStringLiteral("Remove or delete this %1?").arg(subject.kind));
    if (!subject.name.isEmpty()) texts.quotedName = QLatin1Char('"') + subject.name + QLatin1Char('"');
    texts.removeHeading = QStringLiteral("Remove from library");
    texts.removeText =
        plural ? QStringLiteral(
                     "The %1 files stay where they are. The next scan adds them to the library again as new "
                     "items to identify; Undo on the message that follows, or in Track Record, puts them "
                     "back sooner, as they were, with their matches.")
                     .arg(count)
               : QStringLiteral(
                     "The file stays where it is. The next scan adds it to the library again as a new item "
                     "to identify; Undo on the message that follows, or in Track Record, puts it back "
                     "sooner, as it was, with its match.");
    texts.keepOutLabel =
        plural ? QStringLiteral("Keep them out of future scans") : QStringLiteral("Keep it out of future scans");
    // The scope lands in the middle of a sentence, so it has to be a noun phrase without a full
    // stop. Without one, 3 files give "Scans skip these files until you take them off Scan
    // exclusions".
    const QString skipped =
        subject.scope.value_or(plural ? QStringLiteral("these files") : QStringLiteral("this file"));
    texts.scansSkipText =
        QStringLiteral("Scans skip ") + skipped +
        (plural ? QStringLiteral(" until you take them off Scan exclusions in Corvanta settings (the Library roots "
                                 "button at the top of Corvanta), or Undo in Track Record.")
                : QStringLiteral(" until you take it off Scan exclusions in Corvanta settings (the Library roots "
                                 "button at the top of Corvanta), or Undo in Track Record."));
    // What counts is whether a number of days is present, not its value: 0 days would still be
    // worded as a move to the trash.
    if (trashDays) {
        texts.deleteHeading =
            plural ? QStringLiteral("Delete all %1 files").arg(count) : QStringLiteral("Delete the file");
        // The days are filled in before the note is joined on, so a "%1" inside the note stays as
        // it is. The sentences end in a space because the note follows directly.
        texts.deleteText =
            (plural ? QStringLiteral("They move to the VLX trash in their library folders for %1 days, and Undo in "
                                     "Track Record puts each one back before then. ")
                    : QStringLiteral("It moves to the VLX trash in its library folder for %1 days, and Undo in Track "
                                     "Record puts it back before then. "))
                .arg(*trashDays) +
            subject.note;
        texts.deleteButton =
            plural ? QStringLiteral("Move %1 files to trash").arg(count) : QStringLiteral("Move file to trash");
    } else {
        texts.deleteHeading = plural ? QStringLiteral("Delete all %1 files for good").arg(count)
                                     : QStringLiteral("Delete the file for good");
        texts.deleteText = (plural ? QStringLiteral("They are") : QStringLiteral("It is")) +
                           QStringLiteral(
                               " deleted permanently, because the trash is turned off in Settings → "
                               "Storage & Backups. ") +
                           subject.note;
        texts.deleteButton = plural ? QStringLiteral("Delete %1 files").arg(count) : QStringLiteral("Delete file");
    }
    return texts;
}

QString removalLabel(const QString& kindLabel, int count) {
    // "Film" with a count of 3 becomes "3 films"; with 1 it stays "Film", capital included,
    // because the label opens the notice's title.
    return count > 1 ? QStringLiteral("%1 %2s").arg(count).arg(kindLabel.toLower()) : kindLabel;
}

// The label is used as given and should come from removalLabel() with the same count, or the title
// and the body disagree about singular and plural.
LibraryNoticeText removalNotice(const QString& label, int count, bool keepOutOfScans, bool undoOffered) {
    const bool plural = count > 1;
    LibraryNoticeText notice;
    notice.level = LibraryNoticeLevel::success;
    notice.duration = undoOffered ? std::chrono::seconds(30) : std::chrono::seconds(8);
    if (keepOutOfScans) {
        notice.title = label + QStringLiteral(" removed and kept out of scans");
        notice.body = plural ? QStringLiteral(
                                   "Their files stay on disk. Scans skip them while they are on Scan exclusions in "
                                   "Corvanta Settings.")
                             : QStringLiteral(
                                   "Its file stays on disk. Scans skip it while it is on Scan exclusions in Corvanta "
                                   "settings.");
    } else {
        notice.title = label + QStringLiteral(" removed from the library");
        notice.body = plural ? QStringLiteral(
                                   "Their files stay on disk. The next scan adds them again as new items; Undo puts "
                                   "them back as they were.")
                             : QStringLiteral(
                                   "Its file stays on disk. The next scan adds it again as a new item; Undo puts it "
                                   "back as it was.");
    }
    return notice;
}

LibraryNoticeText removalUndoneNotice(const QString& label, bool plural, int restored, int entries,
                                      const QStringList& messages) {
    LibraryNoticeText notice;
    // Success needs both: every entry restored and nothing to report. With 3 of 3 restored and one
    // message, the user gets the warning titled "3 of 3 put back in the library", with that
    // message as its body.
    if (messages.isEmpty() && restored >= entries) {
        notice.level = LibraryNoticeLevel::success;
        notice.title = label + QStringLiteral(" back in the library");
        notice.body = plural
                          ? QStringLiteral("They are back as they were, with their matches, and off Scan exclusions.")
                          : QStringLiteral("It is back as it was, with its match, and off Scan Exclusions.");
        return notice;
    }
    notice.level = LibraryNoticeLevel::warning;
    notice.duration = std::chrono::seconds(12);
    // With nothing restored the numbers are left out, so 0 of 3 does not appear as a count.
    notice.title = restored > 0 ? QStringLiteral("%1 of %2 put back in the library").arg(restored).arg(entries)
                                : QStringLiteral("Could not put it back in the library");
    if (!messages.isEmpty()) notice.body = messages.join(QLatin1Char('\n'));
    return notice;
}

}  // namespace vlx
