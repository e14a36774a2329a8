#include "app/views/ui/dashboard/embedded_sections.h"

#include "app/core/clock.h"
#include "app/rename/ui/library_diff/library_diff_card.h"
#include "app/ui_kit/basic_controls.h"
#include "app/views/dashboard/dashboard_services.h"
#include "app/views/ui/dashboard/blocks/section_heading.h"
#include "app/views/ui/dashboard/dashboard_section_context.h"
#include "app/views/ui/dashboard/explorer/library_explorer_card.h"

#include <QLayout>
#include <QPointer>

namespace vlx {

QWidget* buildLibraryDiffSection(DashboardSectionContext& context) {
    if (!context.services.database || context.services.clock == nullptr) return nullptr;
    return new LibraryDiffCard(context.services.database, *context.services.clock);
}

namespace {

// The card of the last drawing, so a redraw keeps the user's choices and views.
class KeptExplorerCard : public QObject {
public:
    explicit KeptExplorerCard(QObject* parent) : QObject(parent) {}
    QPointer<LibraryExplorerCard> card;
};

}  // namespace

QWidget* buildLibraryExplorerSection(DashboardSectionContext& context) {
    const DashboardServices& services = context.services;
    if (!services.explorerViews || !services.runInBackground) return nullptr;
    auto& kept = context.states.get<KeptExplorerCard>(QStringLiteral("library_explorer"), context.view);
    if (kept.card != nullptr) {
        if (QWidget* drawing = kept.card->parentWidget(); drawing != nullptr && drawing->layout() != nullptr)
            drawing->layout()->removeWidget(kept.card);
    } else {
        kept.card = new LibraryExplorerCard(services.explorerViews, services.runInBackground);
    }
    kept.card->setRows(context.figures.episodes, context.figures.films);
    return kept.card;
}

QWidget* buildAudioIssuesSection(DashboardSectionContext&) {
    auto* placeholder = new QWidget;
    placeholder->setFixedSize(0, 0);
    return placeholder;
}

}  // namespace vlx
