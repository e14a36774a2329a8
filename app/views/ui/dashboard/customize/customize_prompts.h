#pragma once

#include "app/views/dashboard/pages/dashboard_page.h"

#include <QIcon>
#include <QString>

#include <optional>

class QWidget;

namespace vlx {

// "Rename page": the new name (trimmed), or nothing when cancelled or blank.
std::optional<QString> askPageName(QWidget* parent, const QString& currentName);

// "Delete this page?": whether the user confirmed.
bool confirmDeletePage(QWidget* parent, const DashboardPage& page);

// The plus sign of the dialog's add buttons, in the text colour of `widget`.
QIcon plusIcon(const QWidget* widget);

}  // namespace vlx
