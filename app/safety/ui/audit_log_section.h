#pragma once

#include "app/db/tables/track_record_audit_log.h"
#include "app/safety/audit/audit_log_export.h"

#include <QWidget>

#include <functional>
#include <vector>

class QLineEdit;
class QStackedWidget;
class QTreeView;

namespace vlx {

class AppComboBox;
class AuditLog;
class AuditLogEntriesModel;

// The protected-action gate as the section asks it (`confirmWithPin` of
// `ProtectedActionGate`): asks for the PIN or password when one is due and
// calls `proceed` with true when the action may run (at once when nothing
// needs asking), with false when it may not.
using ProtectedActionCheck = std::function<void(QWidget* context, const QString& action, const QString& outcome,
                                                std::function<void(bool)> proceed)>;

// What the audit-log section works with; the shell fills it.
struct AuditLogSectionServices {
    // The audit log of the open database, or none while no database is open:
    // then the list stays empty, export does nothing and a wipe stops after
    // its questions. No hook: "Export JSON" and "Wipe all" are shown
    // disabled with the reason.
    std::function<AuditLog*()> openAuditLog;
    // Asked before a wipe, as an administrative action; no hook: "Wipe all"
    // is shown disabled with the reason.
    ProtectedActionCheck confirmWithPin;
    // What a typed export path is read against.
    AuditExportFolders exportFolders = AuditExportFolders::standard();
};

// "Audit log", the last block of the Security page: an operation filter and a
// date range over the 200 newest matching entries, "Export JSON" (every
// entry, to a path the user types) and "Wipe all" (behind the PIN or
// password and two questions). It loads its entries when made, on every
// change of a filter and after a wipe; database work runs on the database
// worker and the export's file is written off the UI thread.
class AuditLogSection : public QWidget {
    Q_OBJECT
public:
    explicit AuditLogSection(AuditLogSectionServices services, QWidget* parent = nullptr);

    // Reads the entries again under the current filters; the newest request
    // wins when several run.
    void loadEntries();
    // "Export JSON" and "Wipe all".
    void exportLog();
    void wipeLog();

    const std::vector<AuditLogEntry>& entries() const;
    bool isLoading() const { return loading_; }

Q_SIGNALS:
    // A load ended (with entries or with its failure logged).
    void loadFinished();

private:
    void showEntries();
    void askWipeQuestion();
    void askWipeConfirmation();
    void wipe();
    void notifyFailure(const QString& title, const QString& sentence, const QString& reason);

    AuditLogSectionServices services_;
    QString operation_ = QStringLiteral("All");
    QLineEdit* from_;
    QLineEdit* to_;
    QStackedWidget* listArea_;
    QTreeView* list_;
    AuditLogEntriesModel* model_;
    bool loading_ = false;
    quint64 loadGeneration_ = 0;
};

}  // namespace vlx
