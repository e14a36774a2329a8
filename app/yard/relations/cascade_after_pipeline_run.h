#pragma once

#include "app/yard/relations/cascade_rename_service.h"

#include <QFuture>
#include <QString>

#include <functional>
#include <vector>

namespace vlx {

// A notice after a cascade: its title, the details and what the user can do.
struct CascadeNotice {
    QString title;
    QString details;
    QString nextStep;
    bool operator==(const CascadeNotice&) const = default;
};

// The notices a cascade's outcomes call for: one for the files that could not
// be renamed, one for files renamed without their record; none when all went well.
std::vector<CascadeNotice> cascadeOutcomeNotices(const std::vector<CascadeOutcome>& outcomes);
// The notice of a cascade that stopped on an error before any rename.
CascadeNotice cascadeStoppedNotice(const QString& error);

struct CascadeAfterRunCalls {
    CascadeChooser chooser;
    std::function<bool()> isPanelShown;  // the panel that started the run is still on screen
    std::function<void(const CascadeNotice&)> showNotice;
};

// After a file of a pipeline run the user started by hand ended well, under
// its current `path`: offers to rename the files derived from it to match its
// name, and tells what could not follow while the panel is still shown. Call
// it on the service's thread; the future ends when the cascade has.
QFuture<void> cascadeAfterPipelineRun(CascadeRenameService& service, const QString& path,
                                      const CascadeAfterRunCalls& calls);

}  // namespace vlx
