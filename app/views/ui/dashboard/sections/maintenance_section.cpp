/*
 * Shows the state of the maintenance jobs as one card: icon and headline, a summary line, and a
 * details panel behind a toggle. refresh() does the whole update from freshly read job records;
 * the toggle, the scheduler's signal, a timer and a restyle all lead to it. The details are not
 * updated in place: rebuildDetails() discards the old widgets, builds new ones and carries the
 * keyboard focus over. Whether the panel is open is kept outside the card, in
 * MaintenancePanelState, so a newly built card opens the way the last one was left.
 */
#include "app/views/ui/dashboard/sections/maintenance_section.h"

#include "app/core/clock.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/ui_scope.h"
#include "app/views/dashboard/dashboard_services.h"
#include "app/views/ui/dashboard/blocks/block_style.h"
#include "app/views/ui/dashboard/dashboard_section_context.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace vlx {
namespace {

// Whether the job details are open; lasts while the dashboard is shown.
class MaintenancePanelState : public QObject {
public:
    using QObject::QObject;
    // The card holds a pointer to this field and flips it on a click, so the state object has to
    // outlive the card.
    bool expanded = false;
};

enum class MaintenanceMood { Neutral, Failed, NothingRan, Fine };

// The order of the checks is the priority: one failed job among five gives Failed, however well
// the others went. NothingRan means that jobs exist but none has finished yet.
MaintenanceMood moodOf(const MaintenanceJobs& jobs) {
    if (jobs.empty()) return MaintenanceMood::Neutral;
    if (!failedJobs(jobs).empty()) return MaintenanceMood::Failed;
    if (!latestFinishedJob(jobs)) return MaintenanceMood::NothingRan;
    return MaintenanceMood::Fine;
}

}  // namespace

// `scheduler`, `settings` and `clock` may be null and `details` may be empty. `expanded` may not
// be null: it is dereferenced without a check on every refresh.
MaintenanceSection::MaintenanceSection(BackgroundMaintenanceScheduler* scheduler, const SettingsStore* settings,
                                       const Clock* clock, std::function<QWidget*()> details, bool* expanded,
                                       QWidget* parent)
    : QFrame(parent),
      scheduler_(scheduler),
      settings_(settings),
      clock_(clock),
      details_(std::move(details)),
      expanded_(expanded),
      icon_(new QLabel),
      headline_(plainLabel(QString())),
      summary_(plainLabel(QString())),
      toggle_(new QToolButton),
      detailsPanel_(new QWidget),
      detailsLayout_(new QVBoxLayout(detailsPanel_)),
      rereadWhileRunning_(new QTimer(this)) {
    setObjectName(QStringLiteral("maintenanceSection"));
    auto* column = new QVBoxLayout(this);
    auto* header = new QHBoxLayout;
    header->addWidget(icon_);
    QLabel* title = plainLabel(QStringLiteral("Maintenance"));
    styleDashboardLabel(title, 15, 700, [](const AppPalette& p) { return p.textPrimaryColor(); });
    header->addWidget(title);
    // With the Ignored policy the headline's text length sets no minimum width, so a long headline
    // is cut off instead of widening the card.
    headline_->setWordWrap(false);
    headline_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    header->addWidget(headline_, 1);
    toggle_->setObjectName(QStringLiteral("maintenance-details-toggle"));
    toggle_->setAutoRaise(true);
    toggle_->setCursor(Qt::PointingHandCursor);
    header->addWidget(toggle_);
    column->addLayout(header);
    summary_->setWordWrap(true);
    styleDashboardLabel(summary_, 11, 400, [](const AppPalette& p) { return p.textSecondaryColor(); });
    column->addWidget(summary_);
    detailsLayout_->setContentsMargins(0, 8, 0, 0);
    column->addWidget(detailsPanel_);
    // The flag flips before refresh(), which reads it for the chevron, the tooltip and the panel.
    connect(toggle_, &QToolButton::clicked, this, [this] {
        *expanded_ = !*expanded_;
        refresh();
    });
    rereadWhileRunning_->setInterval(5000);
    connect(rereadWhileRunning_, &QTimer::timeout, this, [this] { refresh(); });
    if (scheduler_ != nullptr) {
        connect(scheduler_, &BackgroundMaintenanceScheduler::revisionChanged, this, [this] { refresh(); });
    }
    // The style selector names the object because QLabel is itself a QFrame: a plain QFrame rule
    // would put the border around the labels too. refresh() belongs in the hook since the icon,
    // the headline font and the colours depend on palette and scale.
    new RestyleHook(this, [this] {
        const AppPalette palette = paletteOf(this);
        setStyleSheet(QStringLiteral("QFrame#maintenanceSection { background: %1; border: 1px solid %2; "
                                     "border-radius: 8px; }")
                          .arg(cssColor(palette.surfaceColor()), cssColor(palette.borderColor())));
        refresh();
    });
    refresh();
}

void MaintenanceSection::refresh() {
    // Without a scheduler or settings the job list is empty, which gives the Neutral mood and
    // hides the summary line.
    jobs_ = scheduler_ != nullptr && settings_ != nullptr ? readMaintenanceJobs(*scheduler_, *settings_)
                                                          : MaintenanceJobs{};
    // The timer runs just as long as some job does. It is started only when idle, because start()
    // on an active QTimer begins the interval again, and frequent scheduler signals would keep
    // putting off the next reading.
    if (runningJobs(jobs_).empty()) {
        rereadWhileRunning_->stop();
    } else if (!rereadWhileRunning_->isActive()) {
        rereadWhileRunning_->start();
    }
    const QDateTime now = clock_ != nullptr ? clock_->now() : QDateTime::currentDateTime();
    const AppPalette palette = paletteOf(this);
    const MaintenanceMood mood = moodOf(jobs_);
    QColor colour = palette.textSecondaryColor();
    Glyph glyph = Glyph::Info;
    if (mood == MaintenanceMood::Failed) {
        colour = dashboardErrorRed(palette);
        glyph = Glyph::Error;
    } else if (mood == MaintenanceMood::NothingRan) {
        glyph = Glyph::Tip;
    } else if (mood == MaintenanceMood::Fine) {
        // The palette's success colour is a fill: as text it is dark green
        // on the dark theme's dark cards.
        colour = dashboardSuccessGreen(palette);
        glyph = Glyph::Success;
    }
    const int iconSize = px(responsiveScaleOf(this).scaleByBlend(18));
    icon_->setPixmap(glyphPixmap(glyph, colour, iconSize, devicePixelRatioF()));
    headline_->setText(maintenanceHeadline(jobs_));
    headline_->setFont(fontOfSize(responsiveScaleOf(this).scaleByBlend(13), 600));
    setTextColour(headline_, colour);
    summary_->setText(maintenanceSummaryLine(jobs_, now));
    summary_->setVisible(!jobs_.empty());
    toggle_->setIcon(appIcon(*expanded_ ? QStringLiteral("chevron-down") : QStringLiteral("chevron-right")));
    toggle_->setToolTip(*expanded_ ? QStringLiteral("Hide the job details") : QStringLiteral("Show the job details"));
    toggle_->setVisible(static_cast<bool>(details_));
    // The flag may still be true from an earlier card, so the panel also needs a builder to show.
    // While closed it keeps its old widgets hidden, and opening it replaces them.
    detailsPanel_->setVisible(*expanded_ && details_);
    if (*expanded_ && details_) rebuildDetails();
}

// Needs a non-empty `details_`, since calling an empty std::function throws; refresh() checks this
// first.
void MaintenanceSection::rebuildDetails() {
    // The details are read again every few seconds while a job runs: a
    // keyboard user on one of their buttons stays on it.
    QWidget* focused = QApplication::focusWidget();
    // The focus is recorded before the old widgets are hidden, because Qt moves the focus away
    // from a widget that gets hidden.
    const bool focusInside = focused != nullptr && detailsPanel_->isAncestorOf(focused);
    const QString focusedName = focusInside ? focused->objectName() : QString();
    // takeAt() hands over the layout item, so it is deleted here, apart from its widget. The
    // widget goes through deleteLater(), as this can run inside a signal from one of its own
    // buttons, and is hidden at once so that old and new details don't show together.
    while (QLayoutItem* item = detailsLayout_->takeAt(0)) {
        if (item->widget() != nullptr) {
            item->widget()->hide();
            item->widget()->deleteLater();
        }
        delete item;
    }
    QWidget* details = details_();
    detailsLayout_->addWidget(details);
    if (!focusInside) return;
    details->show();  // a hidden widget takes no focus
    QWidget* again = nullptr;
    // The new widget is matched by object name, so an unnamed one cannot be found again and the
    // toggle takes the focus. The root is compared separately because findChild() searches only
    // below it.
    if (!focusedName.isEmpty()) {
        again = details->objectName() == focusedName ? details : details->findChild<QWidget*>(focusedName);
    }
    // A run button comes back disabled while its job runs: the toggle keeps
    // the keyboard in the card then.
    if (again != nullptr && again->isEnabled() && again->focusPolicy() != Qt::NoFocus) {
        again->setFocus(Qt::OtherFocusReason);
    } else {
        toggle_->setFocus(Qt::OtherFocusReason);
    }
}

QWidget* buildMaintenanceSection(DashboardSectionContext& context) {
    auto& panel = context.states.get<MaintenancePanelState>(QStringLiteral("maintenance_panel"), context.view);
    std::function<QWidget*()> details;
    // The builder and the open callback are copied into the lambda, which the card calls long
    // after this function returns. Without a builder `details` stays empty and the card hides its
    // toggle.
    if (const auto& build = context.services.maintenanceDetails) {
        details = [build, open = context.services.openMaintenance] { return build(open); };
    }
    return new MaintenanceSection(context.services.maintenance, context.services.settings, context.services.clock,
                                  std::move(details), &panel.expanded);
}

}  // namespace vlx
