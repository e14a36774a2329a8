#pragma once

#include "app/naming/routines/naming_deviation.h"
#include "app/yard/ui/organization/organization_services.h"

#include <QObject>
#include <QStringList>

#include <functional>

#include <vector>

namespace vlx {

// The current name issues the Organization page's tabs share: the latest
// naming check's deviations without the ignored files, worked out off the UI
// thread whenever the published result changes.
class NameIssuesFeed : public QObject {
    Q_OBJECT
public:
    NameIssuesFeed(const OrganizationServices& services, QObject* parent = nullptr);

    // Whether a naming-check result is published.
    bool hasResult() const { return hasResult_; }
    // False until the first result (or its absence) has been worked out.
    bool isReady() const { return ready_; }
    const std::vector<NamingDeviation>& issues() const { return issues_; }
    // The deviations the ignore list hides.
    const std::vector<NamingDeviation>& ignoredIssues() const { return ignored_; }

    // Change the ignore list, then work the issues out again with it, so
    // that every view of the feed follows the change.
    void ignore(const QStringList& paths);
    void stopIgnoring(const QStringList& paths);

Q_SIGNALS:
    void changed();

private:
    // `change` runs on the worker before the ignore list is read.
    void recompute(std::function<void()> change = {});

    const OrganizationServices& services_;
    BackgroundCalls calls_;
    quint64 generation_ = 0;
    bool hasResult_ = false;
    bool ready_ = false;
    std::vector<NamingDeviation> issues_;
    std::vector<NamingDeviation> ignored_;
};

}  // namespace vlx
