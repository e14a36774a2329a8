#pragma once

#include "app/core/guarded_continuation.h"
#include "app/db/tables/transcode_profiles.h"
#include "app/media/transcode/gpu_capability_report.h"

#include <QFuture>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace vlx {

// What the Profiles tab works with. The three database calls block and run
// on `runner`, never on the UI thread.
struct TranscodeProfilesServices {
    // The custom profiles (rows not marked built-in); none when the read failed.
    std::function<std::optional<std::vector<TranscodeProfileRow>>()> customRows;
    // Deletes a custom profile; the error's text when it could not.
    std::function<std::optional<QString>(qint64 id)> deleteProfile;
    // Stores a new or changed custom profile (a new one gets its id); the
    // error's text when it could not.
    std::function<std::optional<QString>(TranscodeProfileRow& row)> saveProfile;
    // The encoder report the editor greys codecs by.
    std::function<QFuture<GpuCapabilityReport>()> gpuReport;
    BackgroundRunner runner;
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
    // Reads the custom profiles again in the background and redraws with
    // them; an older read that comes back later is dropped.
    void refreshCustomProfiles();

private:
    void redraw();
    QWidget* customRow(const TranscodeProfileRow& row);
    void confirmDelete(const TranscodeProfileRow& row);
    // Opens the editor for the row (none: a new profile) and stores what it
    // gives in the background.
    void saveFlow(const std::optional<TranscodeProfileRow>& row);
    // What came of a save: the refusal's text, or the notice and a new read.
    void showSaved(bool created, const QString& name, const std::optional<QString>& error);

    TranscodeProfilesServices services_;
    BackgroundCalls calls_;
    std::optional<GpuCapabilityReport> report_;
    std::optional<std::vector<TranscodeProfileRow>> rows_;
    bool rowsRead_ = false;  // the first read of the custom profiles came back
    int reads_ = 0;  // the number of the newest read asked for
    QVBoxLayout* body_;
};

}  // namespace vlx
