#pragma once

#include "app/rename/compliance/compliance_result.h"

#include <QObject>

#include <memory>
#include <mutex>

namespace vlx {

// The application's latest naming-compliance result, or nothing (it starts
// empty, and a naming change empties it). Screens read it and rebuild on
// `changed`. Safe from any thread; the signal reaches UI listeners queued.
class ComplianceState : public QObject {
    Q_OBJECT
public:
    explicit ComplianceState(QObject* parent = nullptr) : QObject(parent) {}

    std::shared_ptr<const ComplianceResult> value() const;
    void set(std::shared_ptr<const ComplianceResult> value);
    // Stores `value` only while the state holds nothing; true when it did.
    bool setIfEmpty(std::shared_ptr<const ComplianceResult> value);

Q_SIGNALS:
    void changed();

private:
    mutable std::mutex mutex_;
    std::shared_ptr<const ComplianceResult> value_;
};

}  // namespace vlx
