#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace vlx {

class SettingsStore;

// The five metadata templates, each in its own field. Every edit stores all
// five at once; "Restore defaults" puts the built-in ones back after asking.
class MetadataTemplatesCard : public QWidget {
    Q_OBJECT
public:
    // `confirmRestore` asks the user; empty for the standard dialog.
    MetadataTemplatesCard(SettingsStore& settings, std::function<bool(QWidget*)> confirmRestore,
                          QWidget* parent = nullptr);

private:
    void load();
    void save();
    void restoreDefaults();

    SettingsStore& settings_;
    std::function<bool(QWidget*)> confirmRestore_;
    QPlainTextEdit* episodeTitle_;
    QPlainTextEdit* episodeDescription_;
    QPlainTextEdit* movieTitle_;
    QPlainTextEdit* movieDescription_;
    QPlainTextEdit* showDescription_;
    QPushButton* variablesToggle_;
    QLabel* variables_;
    bool toldUnwritten_ = false;
};

// "Restore default templates?" with "Cancel" and "Restore"; true for Restore.
bool confirmRestoreMetadataTemplates(QWidget* parent);

}  // namespace vlx
