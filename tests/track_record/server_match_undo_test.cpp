// Undoing a match changed on a media server from the Track Record: the
// match goes back on the server it was changed on, against fake Plex peers.

#include "app/match_audit/server_match_fixes.h"
#include "app/match_audit/server_match_revert.h"
#include "app/track_record/track_record_store.h"
#include "app/track_record/undo_dispatcher.h"
#include "tests/match_audit/match_audit_fixture.h"

#include <QTest>

namespace vlx::match_audit::test {
namespace {

using namespace Qt::StringLiterals;

class ServerMatchUndoTest : public MatchAuditTest {};

TEST_F(ServerMatchUndoTest, TheTrackRecordPutsAFixedMatchBackOnItsServerOnce) {
    checker->runAudit(fullRun());
    ServerMatchIssue ronin;
    for (const ServerMatchIssue& issue : checker->state().issues)
        if (issue.filePath == kRoninPath) ronin = issue;
    plex.setMatches("102", "tmdb-8195", {{{"guid", "plex://movie/ronin"}, {"name", "Ronin"}}});
    plex.setMatches("102", "tmdb-10001", {{{"guid", "plex://movie/the-score"}, {"name", "The Score"}}});
    ASSERT_EQ(ServerMatchFixes(database, connections, *checker, clock).fixAuditIssue(ronin).status,
              IssueFixStatus::fixed);
    auto entries = loadTrackRecordEntries(*database);
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 1u);
    const qint64 id = entries->front().id;

    // Without the put-back the entry is left as it is and says why.
    TrackRecordUndoResult undone = undoTrackRecordEntries(database, nullptr, {id}).result();
    EXPECT_EQ(undone.undone, 0);
    ASSERT_EQ(undone.messages.size(), 1);

    const auto revert = std::make_shared<const ServerMatchRevertService>(database, connections, clock);
    undone = undoTrackRecordEntries(database, nullptr, {id}, false, std::nullopt, revert).result();
    EXPECT_EQ(undone.undone, 1);
    EXPECT_TRUE(undone.messages.isEmpty()) << undone.messages.join(u'\n').toStdString();
    std::vector<std::string> guidsPut;
    for (const auto& request : plex.requests())
        if (request.method == "PUT") guidsPut.push_back(request.params.find("guid")->second);
    EXPECT_EQ(guidsPut, (std::vector<std::string>{"plex://movie/ronin", "plex://movie/the-score"}));

    // An entry undone is no candidate again: nothing more reaches the server.
    undone = undoTrackRecordEntries(database, nullptr, {id}, false, std::nullopt, revert).result();
    EXPECT_EQ(undone.undone, 0);
    entries = loadTrackRecordEntries(*database);
    ASSERT_TRUE(entries);
    EXPECT_TRUE(entries->front().revertedAt);
}

}  // namespace
}  // namespace vlx::match_audit::test
