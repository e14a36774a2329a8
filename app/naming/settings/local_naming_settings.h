#pragma once

#include "app/naming/date_stamp.h"

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace vlx {

class SettingsStore;

// The naming options of files that are not looked up (pictures, music and
// other files), as the "Renaming rules" panel reads and changes them. Each
// change is kept in memory at once and written behind by the store.
namespace local_naming_settings {

// "naming_rules_<kind>" (kind: photo, audio or other): rename-profile ids as texts, in
// the order kept; empty when absent.
QStringList ruleIds(const SettingsStore& settings, const QString& kind);
// The list with `profileId` added at the end (once) or taken out.
QStringList ruleIdsWith(QStringList ids, qint64 profileId, bool ticked);
bool setRule(SettingsStore& settings, const QString& kind, qint64 profileId, bool ticked);

QString appendText(const SettingsStore& settings);  // "naming_append_text", ""
// Stored trimmed.
bool setAppendText(SettingsStore& settings, const QString& text);

DateStampStyle captureDateFormat(const SettingsStore& settings);  // "capture_date_format", iso
bool setCaptureDateFormat(SettingsStore& settings, DateStampStyle style);
// (value name, label) of each style, in the order the panel lists them.
const std::vector<std::pair<QString, QString>>& captureDateFormatChoices();
QString captureDateFormatName(DateStampStyle style);

bool photoAppendDimensions(const SettingsStore& settings);  // "photo_append_dimensions", yes
bool setPhotoAppendDimensions(SettingsStore& settings, bool on);

}  // namespace local_naming_settings

}  // namespace vlx
