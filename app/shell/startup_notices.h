#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace vlx {

// What start-up tells the user in a notice once the window is up, decided
// without any screen.
struct StartupNoticeText {
    QString title;
    QString details;  // shown as the error's text form, which the user can copy
    QString next;     // what the user can do next

    bool operator==(const StartupNoticeText&) const = default;
};

// The notice for settings documents that could not be read and were set aside
// (SettingsStore::setAsideFiles); none when there are none. The user learns
// that the defaults are in use and where the old settings were kept.
std::optional<StartupNoticeText> settingsSetAsideNotice(const QStringList& setAsideFiles);

}  // namespace vlx
