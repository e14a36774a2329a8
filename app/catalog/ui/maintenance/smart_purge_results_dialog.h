#pragma once

#include "app/catalog/maintenance/smart_purge.h"

#include <QDialog>

#include <functional>
#include <vector>

class QVBoxLayout;

namespace vlx {

// The results of a Smart Purge run that found something: the folders left
// alone, the entries re-pointed, the entries missing and the probable renames,
// each of which the user accepts or removes.
class SmartPurgeResultsDialog : public QDialog {
    Q_OBJECT
public:
    struct Actions {
        // Accept (true) or remove (false) a probable rename; `done` gets
        // whether the entry changed.
        std::function<void(const SmartPurgeFinding&, bool accept, std::function<void(bool changed)> done)> resolve;
        // Sends the missing entries into their removal grace window.
        std::function<void(std::vector<SmartPurgeFinding>)> scheduleRemoval;
        // A removal refused because the entry's folder cannot be reached.
        std::function<void()> removalRefused;
    };

    SmartPurgeResultsDialog(SmartPurgeResult result, Actions actions, QWidget* parent = nullptr);

    const std::vector<SmartPurgeFinding>& reviewFindings() const { return review_; }

private:
    void rebuild();
    QWidget* reviewRow(const SmartPurgeFinding& finding);
    void resolve(const SmartPurgeFinding& finding, bool accept);
    void dropFromReview(const SmartPurgeFinding& finding);

    SmartPurgeResult result_;
    std::vector<SmartPurgeFinding> review_;
    Actions actions_;
    QVBoxLayout* sections_;
};

}  // namespace vlx
