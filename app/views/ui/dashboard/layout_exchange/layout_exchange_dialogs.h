#pragma once

#include "app/views/dashboard/layout_exchange/layout_document.h"
#include "app/views/dashboard/pages/dashboard_page.h"

#include <QDialog>
#include <QPointer>

#include <optional>
#include <vector>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace vlx {

class Clock;

// Shows the layout document of the selected page or of every page, and copies
// it to the clipboard.
class ExportLayoutDialog : public QDialog {
    Q_OBJECT
public:
    ExportLayoutDialog(std::vector<DashboardPage> pages, DashboardPage selected, const Clock& clock,
                       QWidget* parent = nullptr);

    QString scope() const { return scope_; }
    QString previewText() const;
    QRadioButton* activeOnlyChoice() const { return activeOnly_; }
    QRadioButton* allPagesChoice() const { return allPages_; }
    QPushButton* copyButton() const { return copy_; }

private:
    void setScope(const QString& scope);
    void copyAndClose();

    std::vector<DashboardPage> pages_;
    DashboardPage selected_;
    const Clock& clock_;
    QString scope_;
    QRadioButton* activeOnly_;
    QRadioButton* allPages_;
    QPlainTextEdit* preview_;
    QPushButton* copy_;
};

// Takes a pasted layout document and gives its pages.
class ImportLayoutDialog : public QDialog {
    Q_OBJECT
public:
    explicit ImportLayoutDialog(QWidget* parent = nullptr);

    // The pages read on Import; empty until then.
    const std::vector<DashboardPage>& importedPages() const { return imported_; }
    QString errorText() const;
    QPlainTextEdit* textBox() const { return box_; }
    QPushButton* importButton() const { return import_; }
    QPushButton* pasteButton() const { return paste_; }

private:
    void pasteFromClipboard();
    void startImport();
    void finishImport(const LayoutImport& result);
    void setError(const QString& text);

    QPlainTextEdit* box_;
    QLabel* error_;
    QPushButton* paste_;
    QPushButton* import_;
    std::vector<DashboardPage> imported_;
};

// Opens the export dialog over `parent`; the copy's notice shows on `parent`.
void showExportLayoutDialog(QWidget* parent, const std::vector<DashboardPage>& pages, const DashboardPage& selected,
                            const Clock& clock);

// The pages of the layout the user pasted, or nothing when the dialog was
// cancelled.
std::optional<std::vector<DashboardPage>> showImportLayoutDialog(QWidget* parent);

}  // namespace vlx
