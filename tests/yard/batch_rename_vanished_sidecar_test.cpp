#include "tests/yard/batch_rename_fixture.h"

#include "app/db/tables/file_op_journal.h"
#include "app/platform/file_ops/file_system_calls.h"
#include "app/track_record/recovery/file_op_recovery.h"
#include "app/yard/batch/batch_rename_run.h"

#include <map>

namespace {

using namespace Qt::StringLiterals;
using vlx::DbSession;

// The system's calls, except that right before the no-replace rename to
// `target` the file `vanishing` is removed, as another program might do
// between the run's last look at it and its rename.
class VanishingSourceCalls final : public vlx::FileSystemCalls {
public:
    QByteArray target;
    QString vanishing;
    int renameNoReplace(const QByteArray& from, const QByteArray& to) override {
        if (to == target) {
            EXPECT_TRUE(QFile::remove(vanishing));
        }
        return FileSystemCalls::renameNoReplace(from, to);
    }
    int link(const QByteArray& from, const QByteArray& to) override { return FileSystemCalls::link(from, to); }
    int unlink(const QByteArray& path) override { return FileSystemCalls::unlink(path); }
    int replacingRename(const QByteArray& from, const QByteArray& to) override {
        return FileSystemCalls::replacingRename(from, to);
    }
    int lstat(const QByteArray& path, struct stat& info) override { return FileSystemCalls::lstat(path, info); }
    int syncFolder(const QByteArray& folder) override { return FileSystemCalls::syncFolder(folder); }
};

class VanishedSidecarTest : public vlx::test::BatchRenameFixture {
protected:
    // The journal's phase of each step, by target.
    std::map<QString, QString> phasesByTarget() {
        const auto rows = onWorker([](DbSession& s) { return vlx::selectWhere<vlx::FileOpJournal>(s, "ORDER BY id"); });
        std::map<QString, QString> phases;
        for (const auto& row : rows) phases[row.targetPath] = row.phase;
        return phases;
    }
};

// A sidecar removed between the run's last look at it and its rename (a
// subtitle the run renames, or another sidecar it moves along) never moved:
// its step is closed as not done at once (nothing is left for the next start
// to settle or show as unfinished), a subtitle is listed for the user as not
// renamed, and the video and its other sidecars follow with their records.
TEST_F(VanishedSidecarTest, ASidecarGoneJustBeforeItsRenameClosesItsStepAsNotDone) {
    struct Case {
        QString vanishing;  // the sidecar removed just before its rename
        QString renamedTo;  // the name it was to get
        bool listedForTheUser;  // the run lists subtitles that stayed; other sidecars it only logs
    };
    const QList<Case> cases{{u"a.en.srt"_s, u"Alpha.en.srt"_s, true}, {u"a.nfo"_s, u"Alpha.nfo"_s, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vanishing.toStdString());
        const QString folder = u"in-"_s + c.vanishing + u'/';
        const qint64 id = save(readyItem(folder + u"a.mkv"_s, u"Alpha.mkv"_s));
        std::map<QString, QString> moved{{folder + u"Alpha.mkv"_s, folder + u"a.mkv"_s}};
        for (const char* sidecar : {"a.en.srt", "a.fr.srt", "a.nfo"}) {
            const QString name = QString::fromLatin1(sidecar);
            makeFile(folder + name);
            if (name != c.vanishing) moved[folder + u"Alpha"_s + name.mid(1)] = folder + name;
        }
        VanishingSourceCalls calls;
        calls.target = QFile::encodeName(path(folder + c.renamedTo));
        calls.vanishing = path(folder + c.vanishing);
        vlx::BatchRenameRun run(*database, state, nullptr, {});
        {
            const vlx::ScopedFileSystemCalls installed(calls);
            EXPECT_EQ(runAndWait(run, {id}), 1);
        }

        for (const auto& [now, was] : moved) EXPECT_EQ(contentOf(now), was.toUtf8()) << now.toStdString();
        for (const QString& gone : {c.vanishing, c.renamedTo}) EXPECT_FALSE(QFileInfo::exists(path(folder + gone)));

        std::map<QString, QString> recorded;
        for (const auto& entry : trackRecord()) {
            if (entry.targetPath.startsWith(path(folder))) recorded[entry.targetPath] = entry.sourcePath;
        }
        std::map<QString, QString> wanted;
        for (const auto& [now, was] : moved) wanted[path(now)] = path(was);
        EXPECT_EQ(recorded, wanted);

        const auto phases = phasesByTarget();
        EXPECT_EQ(phases.at(path(folder + c.renamedTo)), u"aborted"_s);
        for (const auto& [now, was] : moved) EXPECT_EQ(phases.at(path(now)), u"done"_s) << now.toStdString();

        const auto issues = run.lastSidecarIssues();
        if (c.listedForTheUser) {
            ASSERT_EQ(issues.size(), 1);
            EXPECT_EQ(issues[0].from, path(folder + c.vanishing));
            EXPECT_FALSE(issues[0].to.has_value());
            EXPECT_TRUE(issues[0].reason && issues[0].reason->contains(u"could not be renamed"_s));
        } else {
            EXPECT_TRUE(issues.isEmpty());
        }

        // The next start finds nothing to finish, undo or leave for the user.
        const std::size_t entries = trackRecord().size();
        const vlx::FileOpRecoveryReport report = vlx::recoverUnfinishedFileOps(*database);
        EXPECT_EQ(report.completed, 0);
        EXPECT_EQ(report.rolledBack, 0);
        EXPECT_TRUE(report.unresolved.isEmpty()) << report.unresolved.join(u'\n').toStdString();
        EXPECT_EQ(phasesByTarget(), phases);
        EXPECT_EQ(trackRecord().size(), entries);
        EXPECT_FALSE(row(id).has_value());
    }
}

}  // namespace
