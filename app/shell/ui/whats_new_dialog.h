#pragma once

#include <QDialog>
#include <QString>

#include <optional>

class QLabel;
class QStackedLayout;

namespace vlx {

class SettingsStore;

// The release notes of this version, in a modal dialog with one "Close"
// button. The notes load once the dialog is shown (a progress ring until
// then); when they cannot be read the dialog says so.
class WhatsNewDialog : public QDialog {
    Q_OBJECT
public:
    explicit WhatsNewDialog(QString assetPath, QWidget* parent = nullptr);

    bool loading() const { return loading_; }
    const std::optional<QString>& text() const { return text_; }
    QString titleText() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void load();

    QString assetPath_;
    bool loading_ = true;
    bool loadStarted_ = false;
    std::optional<QString> text_;
    QString version_;
    QLabel* title_;
    QStackedLayout* body_;
};

// Shows the dialog when this version's notes have not been shown yet, waits
// until it is closed and then remembers the version.
void showWhatsNewIfNew(QWidget* context, SettingsStore& settings);

}  // namespace vlx
