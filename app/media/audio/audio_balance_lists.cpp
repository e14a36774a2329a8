/*
 * Keeps a list of audio balance reports in step with the database, and changes which files are
 * ignored. A list reads when it is built and again when the change feed names its table, so
 * callers wait for `changed` instead of asking for a refresh.
 */
#include "app/media/audio/audio_balance_lists.h"

#include "app/core/guarded_continuation.h"
#include "app/db/library_database.h"

namespace vlx {

AudioBalanceReportList::AudioBalanceReportList(std::shared_ptr<LibraryDatabase> database, Kind kind, QObject* parent)
    : QObject(parent), database_(std::move(database)), kind_(kind) {
    // Connected before the first read, so a change reported from then on leads to another read.
    connect(database_->changes(), &DatabaseChangeFeed::tablesChanged, this, [this](const QStringList& tables) {
        if (tables.contains(QStringLiteral("audio_balance_reports"))) refresh();
    });
    refresh();
}

void AudioBalanceReportList::refresh() {
    // Copied so that the database worker does not touch this object.
    const Kind kind = kind_;
    continueOnThreadOf(this, database_->submit([kind](DbSession& session) {
        return kind == Kind::flagged ? audioBalanceIssues(session) : suppressedAudioBalanceReports(session);
    }),
                       [this](const DbResult<std::vector<AudioBalanceReport>>& read) {
                           loaded_ = true;
                           if (read) {
                               error_.reset();
                               rows_ = *read;
                           } else {
                               error_ = read.error().message;
                               // Old rows are not kept beside an error. `loaded_` becomes true
                               // either way, so it means that a read has ended, not that it
                               // succeeded.
                               rows_.clear();
                           }
                           Q_EMIT changed();
                       });
}

QFuture<std::optional<QString>> setAudioBalanceIgnored(LibraryDatabase& database, const QStringList& paths,
                                                       bool ignored) {
    // The arguments are captured by value because the work may run after the caller's list is
    // gone. Success yields an empty optional; the row count is dropped.
    return database
        .submit([paths, ignored](DbSession& session) { return setAudioBalanceSuppressed(session, paths, ignored); })
        .then([](const DbResult<int>& done) -> std::optional<QString> {
            if (done) return std::nullopt;
            return done.error().message;
        });
}

AudioBalanceIgnoreNotice audioBalanceIgnoreNotice(bool ignored, int count, const std::optional<QString>& error) {
    // An error decides the notice whatever `ignored` says. `count` is used only when ignoring: 1
    // gives "Ignored 1 file", 3 gives "Ignored 3 files".
    if (error)
        return {QStringLiteral("That did not stick"), QStringLiteral("Nothing changed. ") + *error, false, false};
    if (!ignored)
        return {QStringLiteral("Back in the list"), QStringLiteral("They will be reported again."), true, false};
    return {QStringLiteral("Ignored %1 file%2").arg(count).arg(count == 1 ? QString() : QStringLiteral("s")),
            QStringLiteral("They stay out of this list, and out of the count, until you bring them back from Ignored."),
            true, true};
}

}  // namespace vlx
