#pragma once

#include "app/naming/compliance/compliance_result.h"

#include <QListView>

#include <functional>
#include <memory>

namespace vlx {

// The deviations of a naming result, one row each in the result's order: the
// current name struck through in the critical colour, the expected name
// below it in the success colour, and at the end the buttons "Copy expected
// name" and "Open in folder". Drawn by a delegate, so a long list costs one
// widget however many rows it has.
class DeviationList : public QListView {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(const NamingDeviation&)> copyExpectedName;
        std::function<void(const NamingDeviation&)> openFolder;
    };

    DeviationList(std::shared_ptr<const ComplianceResult> result, Actions actions, QWidget* parent = nullptr);

    // Where a row's two buttons sit, for the delegate and for tests.
    QRect copyButtonRect(const QRect& row) const;
    QRect folderButtonRect(const QRect& row) const;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    const NamingDeviation* deviationAt(const QModelIndex& index) const;

    std::shared_ptr<const ComplianceResult> result_;
    Actions actions_;
};

}  // namespace vlx
