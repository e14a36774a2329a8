/*
 * Converts GPU vendors to and from the words they are stored under, and makes the blank report.
 * gpuVendorFromName compares with gpuVendorName's own output, so the two directions can't drift
 * apart; unknown text becomes none.
 */
#include "app/media/transcode/gpu_capability_report.h"

namespace vlx {

QString gpuVendorName(GpuVendor vendor) {
    switch (vendor) {
        case GpuVendor::nvidia: return QStringLiteral("nvidia");
        case GpuVendor::intel: return QStringLiteral("intel");
        case GpuVendor::amd: return QStringLiteral("amd");
        case GpuVendor::none: break;
    }
    return QStringLiteral("none");
}

GpuVendor gpuVendorFromName(const QString& name) {
    for (const GpuVendor vendor : {GpuVendor::nvidia, GpuVendor::intel, GpuVendor::amd}) {
        if (gpuVendorName(vendor) == name) return vendor;
    }
    return GpuVendor::none;
}

GpuCapabilityReport GpuCapabilityReport::empty() {
    GpuCapabilityReport report;
    report.scannedAt = QDateTime::currentDateTime();
    return report;
}

}  // namespace vlx
