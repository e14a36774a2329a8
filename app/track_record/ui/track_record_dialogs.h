#pragma once

// The questions the Track Record screen's flows ask: a confirmation with
// "Cancel" and a confirming button (red for what cannot be taken back), the
// credential check before entries go, the export's format and the settings
// of automatic clearing. Each dialog and button has an object name, so that
// the flows can be driven without a person.

#include "app/file_changes/track_record_export.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace vlx {

// A question with "Cancel" (the default, and what closing the dialog any
// other way answers) and `confirm`, shown red when `danger`. True only for
// `confirm`. The dialog is named `objectName`; its buttons
// "track-record-question-cancel" and "track-record-question-confirm".
bool askTrackRecordQuestion(QWidget* parent, const QString& objectName, const QString& title, const QString& body,
                            const QString& confirm, bool danger = false);

// The export's format for `count` entries; none when the user cancels.
std::optional<TrackRecordExportFormat> askTrackRecordExportFormat(QWidget* parent, qsizetype count);

// Where the export goes: the platform's save dialog titled "Save the Track
// Record", starting at `defaultName`; empty when the user cancels.
QString chooseTrackRecordExportPath(QWidget* parent, const QString& defaultName);

// "Auto-clear track record": the switch and the days as the user sets them.
// It acts on nothing itself: its caller answers `saveRequested` and
// `clearNowRequested` and closes it with `Saved` or `Cleared`; "Cancel"
// closes it with `Cancelled`.
class TrackRecordAutoClearDialog : public QDialog {
    Q_OBJECT

public:
    enum Answer { Cancelled = 0, Saved = 1, Cleared = 2 };

    TrackRecordAutoClearDialog(bool enabled, int days, QWidget* parent = nullptr);

    bool enabledChoice() const;
    QString daysText() const;
    // While the caller works on an answer, no second one can be given.
    void setWorking(bool working);

Q_SIGNALS:
    void saveRequested();
    void clearNowRequested();

private:
    QCheckBox* enabled_;
    QLineEdit* days_;
    QPushButton* clearNow_;
    QPushButton* cancel_;
    QPushButton* save_;
};

}  // namespace vlx
