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

// What one search by hand gave: the candidates, and the hosted service's
// error when a failed look-up is why there are none.
struct ManualSearchAnswer {
    std::vector<MatchCandidate> candidates;
    std::optional<BackendError> serviceError;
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
    // The same search, with the service's error for the screen to show.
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
