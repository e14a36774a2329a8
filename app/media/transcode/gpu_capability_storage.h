#pragma once

#include "app/media/transcode/gpu_capability_report.h"

#include <QString>

#include <optional>
#include <set>

namespace vlx {

class SettingsStore;

inline const QString kGpuCapabilityReportKey = QStringLiteral("gpu_capability_report_v1");
inline const QString kGpuCapabilityCacheKey = QStringLiteral("gpu_capability_cache_v1");

// The stored form of a report: one JSON object as text.
QString gpuCapabilityReportText(const GpuCapabilityReport& report);
// None for a text that is not such an object. Unknown vendor words read as
// none, flags are on only when stored as the boolean true, a bad scan time is
// read as now.
std::optional<GpuCapabilityReport> gpuCapabilityReportFromText(const QString& text);

std::optional<GpuCapabilityReport> loadGpuCapabilityReport(const SettingsStore& settings);
void saveGpuCapabilityReport(SettingsStore& settings, const GpuCapabilityReport& report);

// The verdicts of the test encodes, kept under the hardware signature they
// were made for; none when the cache is absent, unreadable or for other hardware.
std::optional<std::set<QString>> loadValidationCache(const SettingsStore& settings, const QString& signature);
void saveValidationCache(SettingsStore& settings, const QString& signature, const std::set<QString>& verified);

}  // namespace vlx
