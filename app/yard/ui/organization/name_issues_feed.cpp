/*
 * Keeps the current and the ignored name issues up to date by working them out in the background
 * whenever the compliance result or the ignore list changes. ignore() and stopIgnoring() hand
 * their write to recompute(), so the write and the reading that follows it happen in one job. Jobs
 * may overlap; generation_ lets just the newest one fill the lists and emit changed().
 */
#include "app/yard/ui/organization/name_issues_feed.h"

#include "app/naming/compliance/compliance_state.h"
#include "app/yard/folder_map/folder_map.h"

#include <QDebug>

namespace vlx {
namespace {

// Both lists stem from one reading of the ignore keys and are published together.
struct SplitIssues {
    std::vector<NamingDeviation> current;
    std::vector<NamingDeviation> ignored;
};

}  // namespace

NameIssuesFeed::NameIssuesFeed(const OrganizationServices& services, QObject* parent)
    : QObject(parent), services_(services), calls_(this, services.runInBackground) {
    connect(&services_.compliance, &ComplianceState::changed, this, [this] { recompute(); });
    recompute();
}

void NameIssuesFeed::ignore(const QStringList& paths) {
    if (paths.isEmpty() || !services_.ignoreFiles) return;
    qInfo().noquote() << QStringLiteral("NameIssuesFeed: ignoring the name of %1").arg(paths.join(QStringLiteral(", ")));
    recompute([change = services_.ignoreFiles, paths] { change(paths); });
}

void NameIssuesFeed::stopIgnoring(const QStringList& paths) {
    if (paths.isEmpty() || !services_.stopIgnoringFiles) return;
    qInfo().noquote()
        << QStringLiteral("NameIssuesFeed: no longer ignoring the name of %1").arg(paths.join(QStringLiteral(", ")));
    recompute([change = services_.stopIgnoringFiles, paths] { change(paths); });
}

void NameIssuesFeed::recompute(std::function<void()> change) {
    const std::shared_ptr<const ComplianceResult> result = services_.compliance.value();
    const quint64 generation = ++generation_;
    // Without a result there is nothing to split, but a pending change still needs the worker to
    // write it. The generation is already raised, so a job still running cannot bring the cleared
    // lists back.
    if (!result && !change) {
        hasResult_ = false;
        ready_ = true;
        issues_.clear();
        ignored_.clear();
        Q_EMIT changed();
        return;
    }
    auto ignored = services_.ignoredFileKeys;
    const bool changes = static_cast<bool>(change);
    calls_.run<SplitIssues>(
        [result, ignored, change = std::move(change)](std::stop_token) {
            if (change) change();
            const QSet<QString> keys = ignored ? ignored() : QSet<QString>();
            return SplitIssues{currentNameIssues(result.get(), keys), ignoredNameIssues(result.get(), keys)};
        },
        [this, generation, changes, hasResult = result != nullptr](const SplitIssues& issues) {
            // A later result may have overtaken this one. That one may have
            // read the ignore list before this change was written: read again.
            if (generation != generation_) {
                if (changes) recompute();
                return;
            }
            hasResult_ = hasResult;
            ready_ = true;
            issues_ = issues.current;
            ignored_ = issues.ignored;
            Q_EMIT changed();
        });
}

}  // namespace vlx
