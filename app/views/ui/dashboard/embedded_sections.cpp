#include "app/views/ui/dashboard/embedded_sections.h"

#include "app/core/clock.h"
#include "app/db/library_database.h"
#include "app/views/dashboard/dashboard_services.h"
#include "app/views/ui/dashboard/dashboard_section_context.h"
#include "app/views/ui/dashboard/explorer/library_explorer_card.h"
#include "app/yard/ui/library_diff/library_diff_card.h"

#include <QLayout>
#include <QPointer>

namespace vlx {

QWidget* buildLibraryDiffSection(DashboardSectionContext& context) {
    const std::shared_ptr<LibraryDatabase>& database = context.services.database;
    if (!database || context.services.clock == nullptr) return nullptr;
    auto* card = new LibraryDiffCard(database, *context.services.clock);
    // A scan stores its snapshot after it has refreshed the statistics, so
    // the card on screen follows the snapshot rows themselves and compares
    // anew once a scan's snapshot is in.
    QObject::connect(database->changes(), &DatabaseChangeFeed::tablesChanged, card, [card](const QStringList& tables) {
        if (card->isVisible() && tables.contains(QStringLiteral("library_snapshot_entries"))) card->reload();
    });
    return card;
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
    // The card holds its place on the page and shows nothing.
    auto* placeholder = new QWidget;
    placeholder->setObjectName(QStringLiteral("audioIssuesPlaceholder"));
    placeholder->setFixedSize(0, 0);
    return placeholder;
}

}  // namespace vlx
