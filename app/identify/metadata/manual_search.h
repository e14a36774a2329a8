#pragma once

#include "app/catalog/records/search_hit_record.h"
#include "app/core/json_fields.h"
#include "app/identify/metadata/backend_error.h"
#include "app/identify/metadata/manual_search_kind.h"
#include "app/identify/metadata/match_candidate.h"
#include "app/identify/metadata/match_id_text.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <mutex>
#include <optional>
#include <vector>

namespace vlx {

class SettingsStore;
class VlxProxy;

// The sentence shown when a search failed in a way the client did not expect.
QString searchFailureText(const NetworkFailure& failure);
// The sentence for the client's last search error code: the service's own
// words for a code it documents, never the bare code.
QString searchPauseText(const QString& code);
// The sentence for a search that cannot reach any metadata service, with the
// reason the address is unusable ("…is not set.").
QString serviceNotConfiguredText(const QString& reason);

// How a search by hand ended.
enum class ManualSearchStatus {
    searched,       // the service was asked; the candidates may still be empty
    emptyQuery,     // there was nothing to search for
    offline,        // online mode is off
    notConfigured,  // no usable metadata service address: nothing can be looked up
    lookupsOff,     // TheTVDB look-ups are switched off
    failed,         // a look-up failed; the message says how
};

// What one search by hand gave: how it ended, the candidates, and the hosted
// service's error when a failed look-up is why there are none.
struct ManualSearchAnswer {
    ManualSearchStatus status = ManualSearchStatus::searched;
    std::vector<MatchCandidate> candidates;
    std::optional<BackendError> serviceError;
    // notConfigured: the TheTVDB id the text gave (typed, or in a pasted
    // link of the kind searched for), which could not be looked up.
    std::optional<qint64> unlookedId;
};

// Searches the metadata service for a show or film the user names, types by
// TheTVDB id or pastes a TheTVDB link of, and keeps the one message that says
// why a search gave nothing. The message is shared by every screen that
// searches by hand: each search clears it when it starts, and only the newest
// search may set it, so an answer that arrives late never overwrites what a
// newer search said.
//
// searchManual blocks on the network: call it off the UI thread. It is safe to
// call from several threads at once; messageChanged is emitted from the
// searching thread.
class ManualSearch : public QObject {
    Q_OBJECT

public:
    ManualSearch(VlxProxy& client, const SettingsStore& settings, ErrorReporter journal = errorJournalReporter(),
                 QObject* parent = nullptr);

    // Never fails: a refusal or failure gives an empty list and, where the
    // user should know why, the message.
    std::vector<MatchCandidate> searchManual(const QString& query, ManualSearchKind kind, std::optional<int> year);
    // The same search, with how it ended and the service's error for the
    // screen to show. Without a usable service address nothing is sent: the
    // answer is notConfigured, with the id the text gave, if any.
    ManualSearchAnswer answerManualSearch(const QString& query, ManualSearchKind kind, std::optional<int> year);

    std::optional<QString> message() const;

Q_SIGNALS:
    void messageChanged();

private:
    using Ticket = quint64;
    // One search by hand: its place in the order of searches, and the first
    // error the service gave one of its look-ups (a retry with another
    // spelling that finds nothing does not hide it).
    struct Run {
        Ticket ticket = 0;
        std::optional<MetadataServiceError> failure;
    };

    std::vector<SearchHitRecord> seriesRecords(Run& run, const QString& query);
    std::vector<SearchHitRecord> filmRecords(Run& run, const QString& query, std::optional<int> year = std::nullopt);
    std::vector<MatchCandidate> searchTvCandidates(Run& run, const QString& query);
    std::vector<MatchCandidate> searchFilmCandidates(Run& run, const QString& query, std::optional<int> year);
    // None when the text should be searched as a name instead.
    std::optional<std::vector<MatchCandidate>> lookupByMatchId(Run& run, const MatchIdText& parsed,
                                                               const QString& wanted);
    // Whether a look-up of the run failed, which the message then tells.
    bool showSearchPauseMessage(const Run& run);
    // The answer when no service can be asked: what the text names, and why
    // it cannot be looked up.
    ManualSearchAnswer answerWithoutService(Ticket ticket, const QString& query, bool tv, const QString& reason);
    static ManualSearchAnswer answerOf(const Run& run, std::vector<MatchCandidate> candidates);
    void setMessage(Ticket ticket, std::optional<QString> text);

    VlxProxy& client_;
    const SettingsStore& settings_;
    ErrorReporter journal_;
    std::atomic<Ticket> latest_{0};
    mutable std::mutex mutex_;
    std::optional<QString> message_;
};

}  // namespace vlx
