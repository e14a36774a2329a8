#pragma once

// What the name chooser offers and decides, without a screen: the other
// titles the metadata service knows for an item, the reasons to doubt its
// match, the request a show or film page hands in, and what "Use this name"
// asks for.

#include "app/catalog/records/detail_records.h"
#include "app/core/json_fields.h"
#include "app/db/tables/identify_attempts_title_overrides.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_movies.h"
#include "app/identify/chosen_names/chosen_name_journal.h"

#include <QString>
#include <QStringList>

#include "app/base/result.h"

#include <optional>
#include <variant>
#include <vector>

namespace vlx {

class VlxProxy;

struct NameCandidate {
    QString name;
    QString origin;                   // "english", "original" or "alias"
    std::optional<QString> language;  // three lower-case letters

    friend bool operator==(const NameCandidate&, const NameCandidate&) = default;
};

struct NameCandidates {
    QString serviceName;  // the name in the preferred metadata language
    std::vector<NameCandidate> candidates;

    friend bool operator==(const NameCandidates&, const NameCandidates&) = default;
};

// The titles to offer from the heading of the item's English record and its
// name in the preferred language: none repeats the service's name or another
// title in any letter case, none is a name a folder cannot take, at most 20
// aliases. None when no service name can be found.
std::optional<NameCandidates> buildNameCandidates(const RecordHeading* englishHeading,
                                                  const std::optional<QString>& preferredName);

// Looks the titles up through the metadata client: blocking, for a worker
// thread. A network failure gives its message.
Result<std::optional<NameCandidates>> loadNameCandidates(VlxProxy& proxy, const QString& kind,
                                                                        qint64 tvdbId);

// The English name of a three-letter language code, or the code in capitals
// when it is not known.
QString languageName(const QString& code);
// The second line of a candidate's row: "English", "Original, French", ...
QString nameChoiceSubtitle(const NameCandidate& candidate);

// The reasons to doubt a match; none at all when the user confirmed it.
QStringList matchWarningsOf(std::optional<int> fileYear, bool userConfirmed, std::optional<int> lowestConfidence,
                            std::optional<int> matchYear);
QStringList filmMatchDoubts(const LibraryMovie& film);

// The request of a film page: only for a "Matched" film with an id.
std::optional<ChosenNameRequest> filmNameRequest(const LibraryMovie& film);

// A change the chooser asks for: a name with its origin, or going back to
// the service's name.
struct NameChoice {
    std::optional<QString> name;
    std::optional<QString> origin;
    bool clear = false;

    friend bool operator==(const NameChoice&, const NameChoice&) = default;
};
// Nothing to do, a sentence that stops the save, or the change to make.
struct NothingToChange {
    friend bool operator==(const NothingToChange&, const NothingToChange&) = default;
};
using NameChoiceDecision = std::variant<NothingToChange, QString, NameChoice>;

// What "Use this name" asks for: `choice` is "service", "choice:<i>" or
// "typed"; `current` the stored chosen name, held back or not.
NameChoiceDecision decideNameChoice(const QString& choice, const std::optional<NameCandidates>& candidates,
                                    const QString& typedText, const std::optional<TitleOverrideRow>& current);

}  // namespace vlx
