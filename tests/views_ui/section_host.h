#pragma once

#include "app/views/dashboard/dashboard_services.h"
#include "app/views/ui/dashboard/dashboard_section_context.h"

#include <QAbstractButton>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>
#include <vector>

namespace vlx::test {

// A stand-in dashboard view for one section: it draws the section into
// itself, again on every `redraw`, and records the drill-downs asked for.
class SectionHost {
public:
    SectionHost(DashboardServices services, DashboardFigures figures, DashboardSectionBuilder builder)
        : services_(std::move(services)), figures_(std::move(figures)), builder_(std::move(builder)) {
        view_ = std::make_unique<QWidget>();
        new QVBoxLayout(view_.get());
        view_->resize(900, 1200);
        view_->show();
    }

    void setCollapsed(bool collapsed) { collapsed_ = collapsed; }

    QWidget* draw() {
        if (section_ != nullptr) {
            // A redraw may come from inside the old section (a pressed header).
            section_->hide();
            section_->deleteLater();
        }
        DashboardSectionContext context{
            .services = services_,
            .figures = figures_,
            .states = states_,
            .view = view_.get(),
            .isSectionCollapsed = [this](const QString&) { return collapsed_; },
            .toggleSectionCollapsed = [this](const QString&) { collapsed_ = !collapsed_; },
            .redraw = [this] { draw(); },
            .openDrillDown = [this](const DrillDownRequest& request) { drillDowns.push_back(request); },
        };
        section_ = builder_(context);
        if (section_ != nullptr) view_->layout()->addWidget(section_);
        return section_;
    }

    QWidget* view() const { return view_.get(); }
    QWidget* section() const { return section_; }

    // Every text the section shows: labels and buttons.
    QStringList texts() const {
        QStringList shown;
        if (section_ == nullptr) return shown;
        for (const QLabel* label : section_->findChildren<QLabel*>()) shown << label->text();
        for (const QAbstractButton* button : section_->findChildren<QAbstractButton*>()) shown << button->text();
        return shown;
    }
    bool shows(const QString& text) const { return texts().contains(text); }

    template <class Button = QAbstractButton>
    Button* button(const QString& text) const {
        for (Button* candidate : section_->findChildren<Button*>()) {
            if (candidate->text() == text) return candidate;
        }
        return nullptr;
    }

    std::vector<DrillDownRequest> drillDowns;

private:
    DashboardServices services_;
    DashboardFigures figures_;
    DashboardSectionStates states_;
    DashboardSectionBuilder builder_;
    std::unique_ptr<QWidget> view_;
    QWidget* section_ = nullptr;
    bool collapsed_ = false;
};

}  // namespace vlx::test
