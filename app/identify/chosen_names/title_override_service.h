#pragma once

// Setting and clearing the name the user chose for a show or a film. Each
// change is one transaction holding the clash check, the row and its Track
// Record entry; the audit entry follows once it has committed.

#include "app/db/tables/identify_attempts_title_overrides.h"
#include "app/identify/chosen_names/chosen_name_journal.h"

#include <QDateTime>
#include <QFuture>
#include <QString>

#include "app/base/result.h"

#include <memory>
#include <optional>

namespace vlx {

class Clock;
class DbSession;
class LibraryDatabase;

struct ChosenNameResult {
    bool changed = false;
    QString newName;
    std::optional<QString> previousName;
    std::optional<qint64> trackRecordEntryId;  // present when changed

    friend bool operator==(const ChosenNameResult&, const ChosenNameResult&) = default;
};

// Why a set or clear did not happen. A refusal carries one sentence for the
// user (not matched, an unusable name, a clash, the match held by another
// choice); anything else is a failure with the error's message. Either way
// nothing was written.
struct ChosenNameError {
    ChosenNameError() = default;
    ChosenNameError(bool refusal, QString text) : refused(refusal), message(std::move(text)) {}
    // A database failure, as the worker reports work that could not run.
    ChosenNameError(const DbError& error) : message(error.message) {}  // NOLINT(google-explicit-constructor)

    bool refused = false;
    QString message;
};
using ChosenNameOutcome = Result<ChosenNameResult, ChosenNameError>;

// "show" for kind "show", "film" for every other kind.
QString showOrFilmWord(const QString& kind);
// A typed name as it is checked and stored: zero-width and direction-control
// characters made spaces, trimmed, cut to 200 characters.
QString chosenNameText(const QString& typed);
// The sentence that refuses a request without a TheTVDB or TMDB id above 0,
// or none when the item is matched.
std::optional<QString> notMatchedSentence(const ChosenNameRequest& request);

// The clash a chosen `name` would make for the request's item, read afresh
// from the library; none when there is none.
DbResult<std::optional<QString>> checkNameClash(DbSession& session, const ChosenNameRequest& request,
                                                const QString& name);

// Stores `name` (the typed text; `origin` "english", "original", "alias" or
// else "typed") as the item's chosen name. Choosing the service's own name
// with no choice stored, or the stored name with its own origin again,
// changes nothing.
ChosenNameOutcome setChosenName(DbSession& session, const ChosenNameRequest& request, const QString& name,
                                const QString& origin, const QDateTime& now);
// Removes the item's chosen name so it goes by the service's name again;
// without a stored choice nothing changes.
ChosenNameOutcome clearChosenName(DbSession& session, const ChosenNameRequest& request, const QDateTime& now);

// The same on one database, on its worker thread.
class TitleOverrideService {
public:
    TitleOverrideService(std::shared_ptr<LibraryDatabase> database, const Clock& clock);

    QFuture<ChosenNameOutcome> setChosenName(const ChosenNameRequest& request, const QString& name,
                                             const QString& origin) const;
    QFuture<ChosenNameOutcome> clearChosenName(const ChosenNameRequest& request) const;
    // The stored chosen name of the item, held back or not; none when there
    // is none.
    QFuture<DbResult<std::optional<TitleOverrideRow>>> currentChosenName(const ChosenNameRequest& request) const;

private:
    std::shared_ptr<LibraryDatabase> database_;
    const Clock& clock_;
};

}  // namespace vlx
