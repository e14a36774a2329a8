/*
 * Checks that files derived from a video, such as subtitles, posters and transcodes, are renamed
 * to match after the video itself got a new name. A typical test links children to Old.mkv, plans
 * candidates for the stem "New", and hands the ticked relation ids back together with those same
 * candidates. It then compares the outcomes with the files on disk, the stored items, the Track
 * Record and the file journal, which have to agree. Scripted file calls and SQL triggers bring
 * about the failures. The last tests drive the handler that follows a pipeline run, with a chooser
 * that ticks everything and a list that collects the notices.
 */
#include "app/db/queries/switching_yard_queries.h"
#include "app/db/tables/file_op_journal.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/table_helpers.h"
#include "app/db/tables/track_record_audit_log.h"
#include "app/platform/file_ops/file_system_calls.h"
#include "app/yard/relations/cascade_after_pipeline_run.h"
#include "app/yard/relations/cascade_rename_service.h"
#include "tests/catalog/test_database.h"
#include "tests/platform/file_ops_fake_calls.h"
#include "tests/platform/file_ops_test_files.h"
#include "tests/support/stored_words.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace vlx {
namespace {

using test::folderEntries;
using test::testFileContent;
using test::writeTestFile;

MediaRelationVariantTags languageTag(const QString& language) {
    MediaRelationVariantTags tags;
    tags.language = language;
    return tags;
}

MediaRelationVariantTags resolutionTag(const QString& resolution) {
    MediaRelationVariantTags tags;
    tags.resolution = resolution;
    return tags;
}

// Derived files of a video in a real folder, linked in a real encrypted library.
class CascadeRenameTest : public ::testing::Test {
protected:
    // The order of these three members is needed: the database is opened in dir_, and the service
    // is built on the database. They are destroyed the other way round, so the folder goes last.
    QTemporaryDir dir_;
    std::shared_ptr<LibraryDatabase> database_ = test::openTestDatabase(dir_.filePath(QStringLiteral("appdata")));
    CascadeRenameService service_{*database_};

    // The disk holds New.mkv while the links name Old.mkv, which is the state just after the main
    // rename: the video has moved and its children have not.
    void SetUp() override {
        ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("media")));
        ASSERT_TRUE(writeTestFile(path(QStringLiteral("New.mkv")), "video"));
    }

    QString path(const QString& name) const { return dir_.filePath(QStringLiteral("media/") + name); }

    // Writes the child file (unless `onDisk` is false) and links it to the video.
    void link(const QString& childName, const char* kind, const MediaRelationVariantTags& tags = {},
              bool onDisk = true) {
        if (onDisk) {
            // Each child contains its own first name, so a later look at the content tells which
            // file ended up under a name.
            ASSERT_TRUE(writeTestFile(path(childName), childName.toUtf8()));
        }
        // The parent is the same path each time, so several calls give one parent with several
        // children.
        service_.relations().recordMediaRelation(path(QStringLiteral("Old.mkv")), path(childName),
                                                 QString::fromLatin1(kind), tags);
    }

    // Needs at least one link() before it, because linking is what creates the item for Old.mkv.
    // If none is found, the test is marked failed and 0 is returned.
    qint64 parentId() const {
        auto parent = database_->run([&](DbSession& session) {
            return latestMediaItemByOriginalPath(session, path(QStringLiteral("Old.mkv")));
        });
        EXPECT_TRUE(parent && *parent);
        return parent && *parent ? (**parent).id : 0;
    }

    // The stem is the video's new name without its extension. Planning renames nothing; the
    // candidates go to cascadeRename afterwards.
    std::vector<CascadeCandidate> plan(const QString& stem = QStringLiteral("New")) {
        auto planned = service_.planCascadeRenames(parentId(), stem);
        EXPECT_TRUE(planned.has_value());
        return planned.value_or(std::vector<CascadeCandidate>{});
    }

    // Stands for the user ticking everything. The ids are those of the relations, not of the child
    // items, because that is what cascadeRename takes.
    static QSet<qint64> all(const std::vector<CascadeCandidate>& candidates) {
        QSet<qint64> ids;
        for (const CascadeCandidate& each : candidates) ids.insert(each.relationId);
        return ids;
    }

    std::vector<TrackRecordEntry> trackRecord() {
        return database_
            ->run([](DbSession& session) {
                return session.select<TrackRecordEntries>("SELECT * FROM track_record_entries ORDER BY id");
            })
            .value_or(std::vector<TrackRecordEntry>{});
    }

    // "<source> -> <target>: <phase>" for each journal step, oldest first.
    QStringList journal() {
        QStringList steps;
        const auto rows = database_->run([](DbSession& session) {
            return session.select<FileOpJournal>("SELECT * FROM file_op_journal ORDER BY id");
        });
        for (const FileOpJournalEntry& row : rows.value_or(std::vector<FileOpJournalEntry>{})) {
            // One step reads, for example, "Old.nfo -> New.nfo: cascade intent". In these tests
            // "intent" is a step still open, "done" one that was renamed and recorded, and
            // "aborted" one closed without a rename. Passing all four texts in one arg() call
            // keeps a percent sign in a file name from being taken for a placeholder.
            steps << QStringLiteral("%1 -> %2: %3 %4")
                         .arg(QFileInfo(row.sourcePath).fileName(), QFileInfo(row.targetPath).fileName(), row.op,
                              row.phase);
        }
        return steps;
    }

    // A failed read and a missing item both come back as empty.
    std::optional<MediaItem> item(qint64 id) {
        return database_->run([id](DbSession& session) { return mediaItemById(session, id); }).value_or(std::nullopt);
    }

    // The outcome of a child that was neither renamed nor recorded. Its path is the old one, since
    // the file did not move.
    CascadeOutcome failedWith(const QString& name, const char* error) const {
        return CascadeOutcome{path(name), false, false, QString::fromUtf8(error)};
    }
};

TEST_F(CascadeRenameTest, RecordingMakesSidecarItemsAndLinksToTheNewestItemOfAPath) {
    link(QStringLiteral("Old.en.srt"), kSubtitleOf, languageTag(QStringLiteral("en")));
    link(QStringLiteral("Old.720p.mkv"), kTranscodeOf, resolutionTag(QStringLiteral("720p")));

    const qint64 parent = parentId();
    auto relations = service_.relations().relationsOfParent(parent);
    ASSERT_TRUE(relations.has_value());
    ASSERT_EQ(relations->size(), 2U);
    EXPECT_EQ((*relations)[0].relationKind, QString::fromLatin1(kSubtitleOf));
    EXPECT_EQ(readVariantTags((*relations)[0].variantTagsJson).language, QStringLiteral("en"));
    const std::optional<MediaItem> parentItem = item(parent);
    ASSERT_TRUE(parentItem.has_value());
    // No item existed for the video, so linking made one, marked "Sidecar", with the file name and
    // the extension, dot included, taken from the path.
    EXPECT_EQ(parentItem->status, QStringLiteral("Sidecar"));
    EXPECT_EQ(parentItem->fileName, QStringLiteral("Old.mkv"));
    EXPECT_EQ(parentItem->extension, QStringLiteral(".mkv"));
    // The second link found the item the first had made and did not add another for the same path.
    EXPECT_EQ((*relations)[0].parentItemId, (*relations)[1].parentItemId);
}

TEST_F(CascadeRenameTest, ChosenChildrenFollowTheParentWithTheirItemsAndTrackRecord) {
    link(QStringLiteral("Old.en.srt"), kSubtitleOf, languageTag(QStringLiteral("en")));
    link(QStringLiteral("Old.720p.mkv"), kTranscodeOf, resolutionTag(QStringLiteral("720p")));
    const std::vector<CascadeCandidate> candidates = plan();
    ASSERT_EQ(candidates.size(), 2U);

    const auto outcomes = service_.cascadeRename(all(candidates), parentId(), candidates);

    // The two flags are separate facts: the file was renamed, and the rename was recorded. An
    // outcome carries the old path even on success.
    EXPECT_EQ(outcomes,
              (std::vector<CascadeOutcome>{{path(QStringLiteral("Old.en.srt")), true, true, std::nullopt},
                                           {path(QStringLiteral("Old.720p.mkv")), true, true, std::nullopt}}));
    EXPECT_EQ(folderEntries(dir_.filePath(QStringLiteral("media"))),
              (QStringList{QStringLiteral("New.720p.mkv"), QStringLiteral("New.en.srt"), QStringLiteral("New.mkv")}));
    // The old name as content shows that the file was moved and not written anew.
    EXPECT_EQ(testFileContent(path(QStringLiteral("New.en.srt"))), "Old.en.srt");
    const std::optional<MediaItem> subtitle = item(candidates[0].childItemId);
    ASSERT_TRUE(subtitle.has_value());
    // The child's item moves along with the file; left at the old path, it would point to nothing
    // and the next cascade could not find the file.
    EXPECT_EQ(subtitle->originalPath, path(QStringLiteral("New.en.srt")));
    EXPECT_EQ(subtitle->fileName, QStringLiteral("New.en.srt"));

    const std::vector<TrackRecordEntry> entries = trackRecord();
    ASSERT_EQ(entries.size(), 2U);
    EXPECT_EQ(entries[0].sourcePath, path(QStringLiteral("Old.en.srt")));
    EXPECT_EQ(entries[0].targetPath, path(QStringLiteral("New.en.srt")));
    EXPECT_EQ(entries[0].source, QStringLiteral("Workflow"));
    EXPECT_EQ(entries[0].changeType, QStringLiteral("workflow_cascade_rename"));
    EXPECT_FALSE(entries[0].batchId.has_value());
    const QJsonObject details = QJsonDocument::fromJson(entries[0].details.value_or(QString()).toUtf8()).object();
    EXPECT_EQ(details.value(QStringLiteral("parentItemId")).toInteger(), parentId());
    EXPECT_EQ(details.value(QStringLiteral("childItemId")).toInteger(), candidates[0].childItemId);
    EXPECT_EQ(details.value(QStringLiteral("relationId")).toInteger(), candidates[0].relationId);
    EXPECT_EQ(details.value(QStringLiteral("relationKind")).toString(), QString::fromLatin1(kSubtitleOf));
    EXPECT_EQ(details.value(QStringLiteral("schemaVersion")).toInt(), 1);
    // Each child has a journal step of its own, closed as "done" once its Track Record entry
    // exists.
    EXPECT_EQ(journal(), (QStringList{QStringLiteral("Old.en.srt -> New.en.srt: cascade done"),
                                      QStringLiteral("Old.720p.mkv -> New.720p.mkv: cascade done")}));
}

TEST_F(CascadeRenameTest, ATakenTargetIsLeftAloneEvenWhenTheChildIsMissing) {
    // Three situations: Old.nfo is there but its target is taken, gone.jpg is missing and its
    // target is taken too, and Old.fr.srt is missing with its target free.
    link(QStringLiteral("Old.nfo"), kNfoFor);
    link(QStringLiteral("gone.jpg"), kPosterFor, {}, false);
    link(QStringLiteral("Old.fr.srt"), kSubtitleOf, {}, false);
    ASSERT_TRUE(writeTestFile(path(QStringLiteral("New.nfo")), "the user's own"));
    ASSERT_TRUE(writeTestFile(path(QStringLiteral("New-poster.jpg")), "another poster"));
    const std::vector<CascadeCandidate> candidates = plan();

    const auto outcomes = service_.cascadeRename(all(candidates), parentId(), candidates);

    // For gone.jpg both errors would be true. The taken target is the one reported, so the target
    // is looked at before the source.
    EXPECT_EQ(outcomes,
              (std::vector<CascadeOutcome>{failedWith(QStringLiteral("Old.nfo"), "Target file already exists"),
                                           failedWith(QStringLiteral("gone.jpg"), "Target file already exists"),
                                           failedWith(QStringLiteral("Old.fr.srt"), "Source file no longer exists")}));
    EXPECT_EQ(testFileContent(path(QStringLiteral("New.nfo"))), "the user's own");
    EXPECT_EQ(testFileContent(path(QStringLiteral("New-poster.jpg"))), "another poster");
    EXPECT_EQ(testFileContent(path(QStringLiteral("Old.nfo"))), "Old.nfo");
    EXPECT_TRUE(trackRecord().empty());
}

TEST_F(CascadeRenameTest, ATargetAppearingBetweenTheCheckAndTheRenameIsNotReplaced) {
    link(QStringLiteral("Old.en.srt"), kSubtitleOf);
    const std::vector<CascadeCandidate> candidates = plan();
    test::ScriptedFileCalls calls;
    // Runs at the moment of the rename, after the service has found the target free, and puts a
    // file there. The empty answer sets no error of its own, so the refusal has to come from the
    // rename that does not replace.
    calls.onRenameNoReplace = [&](const QByteArray&, const QByteArray& to) -> std::optional<int> {
        writeTestFile(QFile::decodeName(to), "made by another program");
        return std::nullopt;
    };
    const ScopedFileSystemCalls installed(calls);

    const auto outcomes = service_.cascadeRename(all(candidates), parentId(), candidates);

    EXPECT_EQ(outcomes,
              (std::vector<CascadeOutcome>{failedWith(QStringLiteral("Old.en.srt"), "Target file already exists")}));
    EXPECT_EQ(testFileContent(path(QStringLiteral("New.en.srt"))), "made by another program");
    EXPECT_EQ(testFileContent(path(QStringLiteral("Old.en.srt"))), "Old.en.srt");
    EXPECT_TRUE(trackRecord().empty());
    // The step was already in the journal when the rename was refused, so it is closed as
    // "aborted" and not left open.
    EXPECT_EQ(journal(), QStringList{QStringLiteral("Old.en.srt -> New.en.srt: cascade aborted")});
}

TEST_F(CascadeRenameTest, ALetterCaseChangeOnACaseInsensitiveFolderRenamesTheChildItself) {
    // The child differs from its target New.nfo in the case of one letter. On a folder that
    // ignores case, a check for the target finds the child itself, which must not count as a taken
    // name.
    link(QStringLiteral("new.nfo"), kNfoFor);
    const std::vector<CascadeCandidate> candidates = plan();
    test::ScriptedFileCalls calls;
    calls.caseInsensitive = true;
    const ScopedFileSystemCalls installed(calls);

    const auto outcomes = service_.cascadeRename(all(candidates), parentId(), candidates);

    EXPECT_EQ(outcomes, (std::vector<CascadeOutcome>{{path(QStringLiteral("new.nfo")), true, true, std::nullopt}}));
    // Two calls are expected for one child: a rename that refuses to replace would meet the child
    // itself under the new name, so the change cannot be made in one step.
    EXPECT_EQ(calls.calls(), (QStringList{QStringLiteral("renameNoReplace"), QStringLiteral("renameNoReplace")}));
    EXPECT_EQ(folderEntries(dir_.filePath(QStringLiteral("media"))),
              (QStringList{QStringLiteral("New.mkv"), QStringLiteral("New.nfo")}));
    EXPECT_EQ(testFileContent(path(QStringLiteral("New.nfo"))), "new.nfo");
}

TEST_F(CascadeRenameTest, ARefusedRenameSaysWhatTheFileSystemSaid) {
    link(QStringLiteral("Old.en.srt"), kSubtitleOf);
    const std::vector<CascadeCandidate> candidates = plan();
    test::ScriptedFileCalls calls;
    // Refuses the rename with a permission error although both names are in order, so neither of
    // the service's own checks can explain the failure.
    calls.onRenameNoReplace = [](const QByteArray&, const QByteArray&) -> std::optional<int> { return EACCES; };
    const ScopedFileSystemCalls installed(calls);

    const auto outcomes = service_.cascadeRename(all(candidates), parentId(), candidates);

    ASSERT_EQ(outcomes.size(), 1U);
    EXPECT_FALSE(outcomes[0].renamed);
    EXPECT_TRUE(outcomes[0].error.value_or(QString()).startsWith(QStringLiteral("Filesystem rename failed: ")));
    // The system's wording differs between platforms, so the test asks merely that some text
    // follows the prefix.
    EXPECT_GT(outcomes[0].error->size(), QStringLiteral("Filesystem rename failed: ").size());
    EXPECT_EQ(testFileContent(path(QStringLiteral("Old.en.srt"))), "Old.en.srt");
    // Closed at once: nothing is left for the next start to settle.
    EXPECT_EQ(journal(), QStringList{QStringLiteral("Old.en.srt -> New.en.srt: cascade aborted")});
}

TEST_F(CascadeRenameTest, TheLibraryLinkOfARenamedSubtitleFollowsIt) {
    link(QStringLiteral("Old.en.srt"), kSubtitleOf, languageTag(QStringLiteral("en")));
    LibraryEpisode episode;
    // The library row already has the video's new path but still the subtitle's old one. The
    // cascade has to bring the second up to date, or the library would lose the subtitle.
    episode.filePath = path(QStringLiteral("New.mkv"));
    episode.fileName = QStringLiteral("New.mkv");
    episode.extension = QStringLiteral(".mkv");
    episode.subtitlePath = path(QStringLiteral("Old.en.srt"));
    ASSERT_TRUE(saveLibraryEpisode(*database_, episode));
    const std::vector<CascadeCandidate> candidates = plan();

    const auto outcomes = service_.cascadeRename(all(candidates), parentId(), candidates);

    ASSERT_EQ(outcomes.size(), 1U);
    EXPECT_TRUE(outcomes[0].recorded);
    const auto stored =
        database_->run([&](DbSession& session) { return selectById<LibraryEpisodes>(session, episode.id); });
    ASSERT_TRUE(stored && *stored);
    EXPECT_EQ((*stored)->subtitlePath, path(QStringLiteral("New.en.srt")));
}

TEST_F(CascadeRenameTest, AnUncheckedChildKeepsItsNameForGood) {
    link(QStringLiteral("Old.en.srt"), kSubtitleOf);
    link(QStringLiteral("Old.nfo"), kNfoFor);
    const std::vector<CascadeCandidate> candidates = plan();
    ASSERT_EQ(candidates.size(), 2U);
    // The subtitle was linked first but is planned second, so candidates do not come in the order
    // of linking. The assertion on its kind guards the index used here.
    const CascadeCandidate& subtitle = candidates[1];
    ASSERT_EQ(subtitle.plan.relationKind, QString::fromLatin1(kSubtitleOf));

    // The full list goes in with a single ticked id. This is how the service learns which children
    // were declined: they are in the candidates but not among the ids.
    const auto outcomes = service_.cascadeRename({subtitle.relationId}, parentId(), candidates);

    ASSERT_EQ(outcomes.size(), 1U);
    EXPECT_EQ(outcomes[0].path, subtitle.plan.path);
    EXPECT_EQ(testFileContent(path(QStringLiteral("Old.nfo"))), "Old.nfo");
    // Both children would need a new name for "Newer", yet the declined one is not offered again.
    // The subtitle keeps its relation id and is now planned from the name it got in the first
    // cascade.
    const std::vector<CascadeCandidate> later = plan(QStringLiteral("Newer"));
    ASSERT_EQ(later.size(), 1U);
    EXPECT_EQ(later[0].relationId, subtitle.relationId);
    EXPECT_EQ(later[0].plan.path, path(QStringLiteral("New.en.srt")));
}

TEST_F(CascadeRenameTest, AChildAlreadyNamedForTheParentGivesNoOutcomeAndNoEntry) {
    link(QStringLiteral("New.nfo"), kNfoFor);
    const std::vector<CascadeCandidate> candidates = plan();
    // The child is still planned, so it is the rename step that passes over a name that already
    // fits.
    ASSERT_EQ(candidates.size(), 1U);

    EXPECT_TRUE(service_.cascadeRename(all(candidates), parentId(), candidates).empty());
    EXPECT_TRUE(trackRecord().empty());
}

TEST_F(CascadeRenameTest, ARenameWhoseRecordFailsIsReportedAsRenamedButNotRecorded) {
    link(QStringLiteral("Old.nfo"), kNfoFor);
    const std::vector<CascadeCandidate> candidates = plan();
    // Lets the rename on disk succeed and refuses the insert of its Track Record entry, the one
    // order in which a file can move without a trace.
    ASSERT_TRUE(database_->run([](DbSession& session) {
        return session.execute(
            "CREATE TEMP TRIGGER refuse_entries BEFORE INSERT ON track_record_entries "
            "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    }));

    const auto outcomes = service_.cascadeRename(all(candidates), parentId(), candidates);

    ASSERT_EQ(outcomes.size(), 1U);
    EXPECT_TRUE(outcomes[0].renamed);
    EXPECT_FALSE(outcomes[0].recorded);
    EXPECT_TRUE(outcomes[0].error.value_or(QString()).contains(QStringLiteral("disk full")));
    // The file stays under its new name; a failed record does not move it back.
    EXPECT_EQ(testFileContent(path(QStringLiteral("New.nfo"))), "Old.nfo");
    // Left open, so the next start writes the missing entry.
    EXPECT_EQ(journal(), QStringList{QStringLiteral("Old.nfo -> New.nfo: cascade intent")});
    // Such a child gets a notice with a title of its own, because telling the user that the rename
    // failed would be untrue.
    const auto notices = cascadeOutcomeNotices(outcomes);
    ASSERT_EQ(notices.size(), 1U);
    EXPECT_EQ(notices[0].title, QStringLiteral("A related file was renamed but is not in Track Record"));
}

TEST_F(CascadeRenameTest, ACancelledChoiceRenamesAndMarksNothing) {
    link(QStringLiteral("Old.en.srt"), kSubtitleOf);
    std::optional<bool> askedLarge;
    const CascadeChooser cancel = [&](const std::vector<CascadeCandidate>&, const QString&, bool large) {
        askedLarge = large;
        // An empty optional means the user cancelled. An empty set would mean that nothing was
        // ticked, which declines the children for good.
        return QtFuture::makeReadyFuture(std::optional<QSet<qint64>>());
    };

    const QFuture<CascadeRunResult> offered = service_.offerCascadeRename(cancel, parentId(), QStringLiteral("New"));
    // The wait keeps the event loop running, so work that is posted to it can finish; simply
    // blocking on the future could hold that work up.
    ASSERT_TRUE(QTest::qWaitFor([&] { return offered.isFinished(); }, 5000));

    // Cancelling is not an error: there is a result, and it holds no outcomes.
    ASSERT_TRUE(offered.result().has_value());
    EXPECT_TRUE(offered.result()->empty());
    // Also proves that the chooser was called, because an optional that was never set does not
    // equal false.
    EXPECT_EQ(askedLarge, false);
    EXPECT_EQ(testFileContent(path(QStringLiteral("Old.en.srt"))), "Old.en.srt");
    // The child is still planned afterwards, so a cancelled choice does not mark it as declined.
    EXPECT_EQ(plan().size(), 1U);
}

// The handler after a pipeline run, with the user ticking every file.
class CascadeAfterRunTest : public CascadeRenameTest {
protected:
    std::vector<CascadeNotice> shown_;
    int asked_ = 0;
    // Read through isPanelShown when the handler asks, so a test can hide the panel between two
    // runs.
    bool panelShown_ = true;

    // Returns nothing because ASSERT_TRUE can be used only in a void function. The wait ends once
    // the handler is finished, so the tests can look at asked_ and shown_ right after the call.
    void runAfter(const QString& runPath) {
        CascadeAfterRunCalls calls;
        calls.chooser = [this](const std::vector<CascadeCandidate>& candidates, const QString&, bool) {
            ++asked_;
            // Ticks every candidate, so whatever fails afterwards comes from the rename and not
            // from the choice.
            return QtFuture::makeReadyFuture(std::optional<QSet<qint64>>(all(candidates)));
        };
        calls.isPanelShown = [this] { return panelShown_; };
        calls.showNotice = [this](const CascadeNotice& notice) { shown_.push_back(notice); };
        const QFuture<void> done = cascadeAfterPipelineRun(service_, runPath, calls);
        ASSERT_TRUE(QTest::qWaitFor([&] { return done.isFinished(); }, 5000));
    }
};

TEST_F(CascadeAfterRunTest, FailuresAreToldInOneNoticeWithTheirCount) {
    link(QStringLiteral("a.nfo"), kNfoFor);
    link(QStringLiteral("b.jpg"), kPosterFor, {}, false);
    link(QStringLiteral("c.png"), kThumbnailFor, {}, false);
    link(QStringLiteral("d.fr.srt"), kSubtitleOf, {}, false);

    // The run's path gives the stem, so here the children are to be named after "Old": a.nfo
    // becomes Old.nfo, and the three that are not on disk fail.
    runAfter(path(QStringLiteral("Old.mkv")));

    ASSERT_EQ(shown_.size(), 1U);
    EXPECT_EQ(shown_[0].title, QStringLiteral("3 related files could not be renamed to match"));
    // The lines follow the order of the plan, not of the linking: c.png was linked before d.fr.srt
    // and comes after it.
    EXPECT_EQ(shown_[0].details, QStringLiteral("b.jpg: Source file no longer exists\n"
                                                "d.fr.srt: Source file no longer exists\n"
                                                "c.png: Source file no longer exists"));
    EXPECT_EQ(shown_[0].nextStep, QStringLiteral("The main rename already went through. Rename the files listed in "
                                                 "the details by hand, or undo the rename in Track Record."));
    // The one child that existed was renamed despite the other failures, and the notice does not
    // mention it.
    EXPECT_EQ(testFileContent(path(QStringLiteral("Old.nfo"))), "a.nfo");
}

TEST_F(CascadeAfterRunTest, OneFailureHasTheSingularTitle) {
    // A single failure must not read "1 related files", so it has a title without a number.
    link(QStringLiteral("b.jpg"), kPosterFor, {}, false);

    runAfter(path(QStringLiteral("Old.mkv")));

    ASSERT_EQ(shown_.size(), 1U);
    EXPECT_EQ(shown_[0].title, QStringLiteral("A related file could not be renamed to match"));
}

TEST_F(CascadeAfterRunTest, NothingIsAskedWithoutAParentItemFollowingChildrenOrThePanel) {
    link(QStringLiteral("Old.nfo"), kNfoFor);
    // Three reasons not to ask, one at a time: a path no item is known for, an empty path, and a
    // hidden panel. Old.nfo is linked throughout, so the missing question is not for want of a
    // child.
    runAfter(path(QStringLiteral("Elsewhere.mkv")));
    runAfter(QString());
    panelShown_ = false;
    runAfter(path(QStringLiteral("Old.mkv")));
    EXPECT_EQ(asked_, 0);

    panelShown_ = true;
    const std::vector<CascadeCandidate> candidates = plan();
    // With no id ticked the only child is declined. The run after it finds the parent and a
    // visible panel, but no child that still follows, so the chooser is not called.
    service_.cascadeRename({}, parentId(), candidates);
    runAfter(path(QStringLiteral("Old.mkv")));
    EXPECT_EQ(asked_, 0);
    EXPECT_TRUE(shown_.empty());
    EXPECT_EQ(testFileContent(path(QStringLiteral("Old.nfo"))), "Old.nfo");
}

}  // namespace
}  // namespace vlx
