#pragma once

#include "app/views/ui/dashboard/blocks/section_heading.h"

#include <QIcon>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QToolButton;

namespace vlx {

struct DashboardSectionContext;

// A section heading that collapses and expands its section: pressing the
// heading or its chevron toggles the section id in the view's collapsed set,
// which saves it and draws again. The section asks `isSectionCollapsed`
// with the same id and leaves out its body while collapsed.
class CollapsibleSectionHeader : public QWidget {
    Q_OBJECT
public:
    CollapsibleSectionHeader(const DashboardSectionContext& context, const QString& sectionId, const QIcon& icon,
                             const QString& title, const QString& subtitle,
                             const std::optional<std::vector<QWidget*>>& extraTrailing = std::nullopt,
                             bool prominent = false, QWidget* parent = nullptr);

    bool collapsed() const { return collapsed_; }
    QToolButton* toggleButton() const { return toggle_; }
    SectionHeading* heading() const { return heading_; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<void()> toggleSection_;
    bool collapsed_;
    QToolButton* toggle_;
    SectionHeading* heading_;
};

}  // namespace vlx
