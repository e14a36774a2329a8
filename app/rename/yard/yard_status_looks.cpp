#include "app/rename/yard/yard_status_looks.h"

#include "app/rename/yard/media_item_status.h"

namespace vlx {

StatusLook statusLook(const QString& status) {
    using namespace yard_status;
    using T = StatusTone;
    const auto is = [&status](const char* word) { return status == QLatin1String(word); };
    if (is(Ready)) return {T::Success, T::SuccessFill, T::Success, u'\uE8FB'};
    if (is(LocalReady)) return {T::Warning, T::WarningFill, T::OrangeAccent, u'\uE8FB'};
    if (is(Review)) return {T::Warning, T::WarningFill, T::OrangeAccent, u'\uE7BA'};
    if (is(Ambiguous)) return {T::AmbiguousAccent, T::AmbiguousFill, T::PurpleAccent, u'\uF142'};
    if (is(NoAction)) return {T::Information, T::InformationFill, T::InformationFill, u'\uE73A'};
    if (is(Duplicate)) return {T::Duplicate, T::DuplicateFill, T::DuplicateFill, u'\uE8C8'};
    if (is(VersionConflict)) return {T::VersionConflict, T::VersionConflictFill, T::DuplicateFill, u'\uE8C8'};
    if (is(Error) || is(Conflict)) return {T::Error, T::ErrorFill, T::ErrorFill, u'\uE783'};
    return {T::PrimaryText, T::Transparent, T::MutedText, u'\uF13E'};
}

YardDetailTab defaultDetailTab(const MediaItem& item) {
    using namespace yard_status;
    const auto is = [&item](const char* word) { return item.status == QLatin1String(word); };
    if (item.type == QLatin1String(yard_type::Unknown) || is(Ready) || is(NoAction) || is(Conflict)) {
        return YardDetailTab::Rename;
    }
    if (is(VersionConflict) || is(Duplicate)) return YardDetailTab::Details;
    return YardDetailTab::Match;
}

QString renameReasonPhrase(const QString& status, const std::optional<QString>& errorLog) {
    if (status == QLatin1String(yard_status::NoAction)) return QStringLiteral("already had that name");
    if (status == QLatin1String(yard_status::Conflict)) {
        return errorLog == QLatin1String(kBatchClashExplanation)
                   ? QStringLiteral("would get the same name as another file")
                   : QStringLiteral("a file with that name already exists");
    }
    if (errorLog && errorLog->startsWith(QLatin1String("File not found"))) {
        return QStringLiteral("are no longer on disk");
    }
    return QStringLiteral("could not be renamed");
}

std::optional<QString> nonVideoNote(std::optional<LibraryFileKind> kind, bool longForm) {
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
