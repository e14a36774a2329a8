/*
 * Filters the show names offered for a move and words the notices about it. The outcome notice has
 * three levels: error when the move failed, success when everything after it worked too, and
 * warning for anything between.
 */
#include "app/browse/tvshows/move_to_show_texts.h"

namespace vlx {

QStringList showNamesMatching(const QStringList& names, const QString& filter) {
    const QString key = filter.toLower();
    if (key.isEmpty()) return names;
    QStringList shown;
    for (const QString& name : names) {
        if (name.toLower().contains(key)) shown << name;
    }
    return shown;
}

LibraryNoticeText noOtherShowsNotice() {
    LibraryNoticeText notice;
    notice.level = LibraryNoticeLevel::warning;
    notice.title = QStringLiteral("No other shows to move to");
    return notice;
}

LibraryNoticeText episodeMovedNotice(const QString& show, const std::optional<QString>& error, bool recorded,
                                     const std::optional<QString>& afterMove) {
    LibraryNoticeText notice;
    // A failed move is reported alone; the other two arguments are not looked at.
    if (error) {
        notice.level = LibraryNoticeLevel::error;
        notice.title = *error;
        return notice;
    }
    if (recorded && !afterMove) {
        notice.level = LibraryNoticeLevel::success;
        notice.title = QStringLiteral("Moved to \"%1\" (undo in Track Record)").arg(show);
        return notice;
    }
    notice.level = LibraryNoticeLevel::warning;
    notice.title = QStringLiteral("Moved to \"%1\"").arg(show);
    // Both follow-up problems can occur together, and each then gets its own line in the body, the
    // one after the move first.
    QStringList lines;
    if (afterMove) lines << *afterMove;
    if (!recorded) {
        lines << QStringLiteral(
            "The change could not be saved to Track Record, so it cannot be undone from inside the app.");
    }
    notice.body = lines.join(u'\n');
    return notice;
}

}  // namespace vlx
