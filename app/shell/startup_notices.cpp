/*
 * Turns the list of set-aside settings files into the notice's texts by string work alone, so the
 * result depends on nothing but that list.
 */
#include "app/shell/startup_notices.h"

namespace vlx {

std::optional<StartupNoticeText> settingsSetAsideNotice(const QStringList& setAsideFiles) {
    if (setAsideFiles.isEmpty()) return std::nullopt;
    StartupNoticeText notice;
    notice.title = setAsideFiles.size() == 1
                       ? QStringLiteral("Your settings could not be read")
                       : QStringLiteral("%1 settings files could not be read").arg(setAsideFiles.size());
    QStringList lines;
    // One line per file: a and b give "Kept as a" above "Kept as b".
    for (const QString& file : setAsideFiles) lines << QStringLiteral("Kept as ") + file;
    notice.details = lines.join(QLatin1Char('\n'));
    notice.next = QStringLiteral(
        "Velmora started with the default settings. Choose your settings again; the unreadable file was kept "
        "beside them and nothing else was changed.");
    return notice;
}

}  // namespace vlx
