/*
 * Bundles three callbacks that can outlive the panel; the two defined here test a guarded pointer
 * first, and the chooser is given the panel to check for itself.
 */
#include "app/yard/ui/relations/pipeline_cascade_calls.h"

#include "app/ui_kit/notices.h"
#include "app/yard/ui/relations/derived_files_dialog.h"

#include <QPointer>
#include <QWidget>

namespace vlx {

CascadeAfterRunCalls pipelineCascadeCalls(QWidget* panel) {
    const QPointer<QWidget> guard(panel);
    CascadeAfterRunCalls calls;
    calls.chooser = chooseDerivedFiles(panel);
    calls.isPanelShown = [guard] { return !guard.isNull() && guard->isVisible(); };
    calls.showNotice = [guard](const CascadeNotice& notice) {
        if (guard.isNull()) return;
        showTextNotice(guard, notice.title,
                       TextNoticeOptions{notice.details, std::chrono::milliseconds(8000), notice.nextStep});
    };
    return calls;
}

}  // namespace vlx
