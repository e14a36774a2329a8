#pragma once

#include "app/db/tables/transcode_profiles.h"
#include "app/media/transcode/gpu_capability_report.h"

#include <QFuture>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace vlx {

// What the Profiles tab works with.
struct TranscodeProfilesServices {
    // The custom profiles (rows not marked built-in); none when the read failed.
    std::function<std::optional<std::vector<TranscodeProfileRow>>()> customRows;
    std::function<bool(qint64 id)> deleteProfile;
    // Stores a new or changed custom profile (a new one gets its id); the
    // error's text when it could not.
    std::function<std::optional<QString>(TranscodeProfileRow& row)> saveProfile;
    // The encoder report the editor greys codecs by.
    std::function<QFuture<GpuCapabilityReport>()> gpuReport;
};

// The Profiles tab of Shrink & Convert: the user's custom profiles, each with
// its settings in one line and a way to delete it, and the built-in presets
// for reference, those this computer cannot run dimmed, marked and last.
// Custom profiles are made and changed in the profile editor.
class TranscodeProfilesTab : public QWidget {
    Q_OBJECT
public:
    explicit TranscodeProfilesTab(TranscodeProfilesServices services, QWidget* parent = nullptr);

    void setReport(std::optional<GpuCapabilityReport> report);
    // Reads the custom profiles again and redraws.
    void refreshCustomProfiles();

private:
    void redraw();
    QWidget* customRow(const TranscodeProfileRow& row);
    void confirmDelete(const TranscodeProfileRow& row);
    // Opens the editor for the row (none: a new profile) and stores what it gives.
    void saveFlow(const std::optional<TranscodeProfileRow>& row);

    TranscodeProfilesServices services_;
    std::optional<GpuCapabilityReport> report_;
    std::optional<std::vector<TranscodeProfileRow>> rows_;
    QVBoxLayout* body_;
};

}  // namespace vlx
