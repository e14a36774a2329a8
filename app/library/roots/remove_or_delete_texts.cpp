#include "app/library/roots/remove_or_delete_texts.h"

namespace vlx {

QString RemoveOrDeleteTexts::removeButton(bool keepOutOfScans) const {
    return keepOutOfScans ? QStringLiteral("Remove and ignore") : QStringLiteral("Remove from library");
}

RemoveOrDeleteTexts removeOrDeleteTexts(const RemoveOrDeleteSubject& subject, std::optional<int> trashDays) {
    const bool plural = subject.count > 1;
    const QString count = QString::number(subject.count);
    RemoveOrDeleteTexts texts;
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
    const QString skipped =
        subject.scope.value_or(plural ? QStringLiteral("these files") : QStringLiteral("this file"));
    texts.scansSkipText =
        QStringLiteral("Scans skip ") + skipped +
        (plural ? QStringLiteral(" until you take them off Scan exclusions in Corvanta settings (the Library roots "
                                 "button at the top of Corvanta), or Undo in Track Record.")
                : QStringLiteral(" until you take it off Scan exclusions in Corvanta settings (the Library roots "
                                 "button at the top of Corvanta), or Undo in Track Record."));
    if (trashDays) {
        texts.deleteHeading =
            plural ? QStringLiteral("Delete all %1 files").arg(count) : QStringLiteral("Delete the file");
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

}  // namespace vlx
