/*
 * Maps an item's status, and where needed its type, error log or file kind, to what the screen
 * shows for it: colours and icon, the first details tab, and short texts. The functions are
 * independent of each other and keep no state, so each result depends on its arguments alone.
 */
#include "app/yard/yard_status_looks.h"

#include "app/yard/media_item_status.h"

namespace vlx {

StatusLook statusLook(YardStatus status) {
    using T = StatusTone;
    switch (status) {
        case YardStatus::Ready:
            return {T::Success, T::SuccessFill, T::Success, u'\uE8FB'};
        case YardStatus::LocalReady:
            // Shares its icon with Ready, so only the colours tell the two apart.
            return {T::Warning, T::WarningFill, T::OrangeAccent, u'\uE8FB'};
        case YardStatus::Review:
            return {T::Warning, T::WarningFill, T::OrangeAccent, u'\uE7BA'};
        case YardStatus::Ambiguous:
            return {T::AmbiguousAccent, T::AmbiguousFill, T::PurpleAccent, u'\uF142'};
        case YardStatus::NoAction:
            return {T::Information, T::InformationFill, T::InformationFill, u'\uE73A'};
        case YardStatus::Duplicate:
            return {T::Duplicate, T::DuplicateFill, T::DuplicateFill, u'\uE8C8'};
        case YardStatus::VersionConflict:
            return {T::VersionConflict, T::VersionConflictFill, T::DuplicateFill, u'\uE8C8'};
        case YardStatus::Error:
        case YardStatus::Conflict:
            return {T::Error, T::ErrorFill, T::ErrorFill, u'\uE783'};
        // These statuses leave the switch for the neutral look below it. They are listed instead
        // of caught by a default, so a compiler that warns about unhandled enumerators can point
        // out a newly added one.
        case YardStatus::Pending:
        case YardStatus::Processing:
        case YardStatus::Unsure:
        case YardStatus::Sidecar:
        case YardStatus::Unrecognised:
            break;
    }
    return {T::PrimaryText, T::Transparent, T::MutedText, u'\uF13E'};
}

YardDetailTab defaultDetailTab(const MediaItem& item) {
    using enum YardStatus;
    const YardStatus status = item.status.value();
    // The unknown type is tested before the statuses below, so a Duplicate of unknown type opens
    // on Rename, not Details.
    if (item.type == YardItemType::Unknown || status == Ready || status == NoAction || status == Conflict) {
        return YardDetailTab::Rename;
    }
    if (status == VersionConflict || status == Duplicate) return YardDetailTab::Details;
    return YardDetailTab::Match;
}

QString renameReasonPhrase(YardStatus status, const std::optional<QString>& errorLog) {
    if (status == YardStatus::NoAction) return QStringLiteral("already had that name");
    if (status == YardStatus::Conflict) {
        // An absent log compares unequal to the explanation, so a conflict without one is reported
        // as an existing file.
        return errorLog == QLatin1String(kBatchClashExplanation)
                   ? QStringLiteral("would get the same name as another file")
                   : QStringLiteral("a file with that name already exists");
    }
    // Only the beginning of the log is compared, so whatever follows it, such as a path, does not
    // matter. NoAction and Conflict have returned by now, whatever their log says.
    if (errorLog && errorLog->startsWith(QLatin1String("File not found"))) {
        return QStringLiteral("are no longer on disk");
    }
    return QStringLiteral("could not be renamed");
}

std::optional<QString> nonVideoNote(std::optional<LibraryFileKind> kind, bool longForm) {
    // Without a kind there is no note, even when the long form is asked for.
    if (!kind) return std::nullopt;
    QString note = *kind == LibraryFileKind::other
                       ? QStringLiteral("Not looked up online. Type the name you want in the Rename tab.")
                       : QStringLiteral("Named from the file — photos and audio are not looked up online.");
    if (longForm) {
        note += QStringLiteral(
            "\n\nFor a rule that runs on every file like this one, build a pipeline: Switching Yard → Pipelines.");
    }
    return note;
}

}  // namespace vlx
