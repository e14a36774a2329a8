#pragma once

#include "app/naming/compliance/compliance_result.h"

#include <QObject>

#include <memory>
#include <mutex>
#include <optional>

namespace vlx {

// The application's latest naming-compliance result, or nothing (it starts
// empty, and a naming change empties it). Until a screen needs the list, it
// may hold only the cached result's overview. Screens read it and rebuild on
// `changed`. Safe from any thread; the signal reaches UI listeners queued.
class ComplianceState : public QObject {
    Q_OBJECT
public:
    explicit ComplianceState(QObject* parent = nullptr) : QObject(parent) {}

    std::shared_ptr<const ComplianceResult> value() const;
    // Replaces the result; an overview stored alone goes with it.
    void set(std::shared_ptr<const ComplianceResult> value);
    // Stores `value` only while the state holds no result; true when it did.
    bool setIfEmpty(std::shared_ptr<const ComplianceResult> value);

    // The overview of the result held, else the one stored alone; nothing
    // when there is neither.
    std::optional<ComplianceOverview> overview() const;
    // Stores `overview` only while the state holds neither a result nor an
    // overview; true when it did.
    bool setOverviewIfEmpty(ComplianceOverview overview);

Q_SIGNALS:
    void changed();

private:
    mutable std::mutex mutex_;
    std::shared_ptr<const ComplianceResult> value_;
    std::optional<ComplianceOverview> overview_;  // only while value_ is empty
};

}  // namespace vlx
