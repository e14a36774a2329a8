#pragma once

#include "app/core/guarded_continuation.h"

#include <QWidget>

#include <map>

class QLabel;
class QLineEdit;

namespace vlx {

class SettingsStore;

// The settings of content analysis: which analyzers run, the OCR and speech
// programs and the speech model they use, and how long an analysis may take.
// A program path is written as typed; whether the program check would run it
// is shown beside it (the check also runs before every analysis).
class ContentAnalysisSettingsSection : public QWidget {
    Q_OBJECT
public:
    ContentAnalysisSettingsSection(SettingsStore& settings, BackgroundRunner runInBackground,
                                   QWidget* parent = nullptr);

private:
    QWidget* pathRow(const QString& caption, const QString& key, const QString& placeholder, bool program);
    void showCheck(const QString& key, const QString& path);

    SettingsStore& settings_;
    BackgroundCalls calls_;
    std::map<QString, QLineEdit*> fields_;
    std::map<QString, QLabel*> verdicts_;
};

}  // namespace vlx
