// The flows the Track Record screen starts. Each one asks on the UI thread,
// hands the work to the undo queue or the Track Record service, and tells the
// outcome over the screen; the screen is held by a guarded pointer, so a
// screen closed in between gets no dialog, notice or selection change, while
// the work already started runs to its end.
#include "app/track_record/ui/track_record_actions.h"

#include "app/core/guarded_continuation.h"
#include "app/core/settings_store.h"
#include "app/db/audit_log.h"
#include "app/file_changes/track_record_export.h"
#include "app/track_record/sidecar_entries.h"
#include "app/track_record/track_record_selection.h"
#include "app/track_record/track_record_service.h"
#include "app/track_record/track_record_upkeep.h"
#include "app/track_record/ui/track_record_dialogs.h"
#include "app/track_record/undo_offer.h"
#include "app/trash/trash_settings.h"
#include "app/trash/ui/cleanup/delete_credential.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/notices.h"

#include <QCoreApplication>
#include <QDate>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

QString entriesWord(qsizetype n) {
    return n == 1 ? u"entry"_s : u"entries"_s;
}

NoticeSeverity noticeSeverity(UndoNoticeSeverity severity) {
    switch (severity) {
        case UndoNoticeSeverity::success:
            return NoticeSeverity::Success;
        case UndoNoticeSeverity::warning:
            return NoticeSeverity::Warning;
        case UndoNoticeSeverity::error:
            return NoticeSeverity::Error;
        case UndoNoticeSeverity::information:
            break;
    }
    return NoticeSeverity::Info;
}

// The bar's own text colour: a panel's muted tone fades on the severity colours.
QLabel* noticeText(const QString& text) {
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(u"track-record-notice-body"_s);
    label->setWordWrap(true);
    return label;
}

void showNotice(QWidget* screen, const QString& title, NoticeSeverity severity, const QString& body = {}) {
    NoticeHost::of(screen)->show({title, body.isEmpty() ? nullptr : noticeText(body), severity, false, true});
}

void showUndoNotice(QWidget* screen, const UndoNoticeText& text) {
    QWidget* content = nullptr;
    if (text.errorText.isEmpty()) {
        // A plain text is the bar's own content, so that it takes the bar's text colour.
        if (!text.body.isEmpty()) content = noticeText(text.body);
    } else {
        content = new QWidget;
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        if (!text.body.isEmpty()) column->addWidget(noticeText(text.body));
        auto* messages = new ErrorDetailsRow(text.errorText, 11, 6);
        messages->setObjectName(u"track-record-notice-error"_s);
        column->addWidget(messages);
    }
    NoticeHost::of(screen)->show({text.title, content, noticeSeverity(text.severity), text.tallLayout, true});
}

// Hands `ids` to the undo queue and `tell`s the result while the screen is
// shown. Runs started meanwhile queue behind this one and see what it put
// back. The result is told once the list has read what the run marked, so the
// notice never stands over rows that still offer what it says was undone.
void runUndo(const QPointer<QWidget>& screen, const TrackRecordScreenServices& services, QList<qint64> ids,
             bool renamesOnly, std::function<void(QWidget*, const TrackRecordUndoResult&)> tell) {
    std::sort(ids.begin(), ids.end());
    const QPointer<TrackRecord> record(&services.trackRecord);
    continueOnThreadOf(
        QCoreApplication::instance(),
        undoTrackRecordEntries(services.database, services.libraryRemoval, ids, renamesOnly,
                               trashRetentionDays(services.settings), services.serverMatches, services.subtitleLinks),
        [screen, record, tell = std::move(tell),
         relabel = services.chosenNamesChanged](const TrackRecordUndoResult& result) {
            if (result.chosenNamesChanged && relabel) relabel();
            if (!screen) return;
            if (!record) {
                tell(screen, result);
                return;
            }
            record->reloadThen([screen, tell, result] {
                if (screen) tell(screen, result);
            });
        });
}

QString clearQuestionBody(const TrackRecordClearCount& count, int days) {
    QString body = u"%1 %2 older than %3 days will be removed from the Track Record."_s.arg(count.entries)
                       .arg(entriesWord(count.entries))
                       .arg(days);
    if (count.active > 0) {
        body += u" %1 of them can still be undone; once removed, %2."_s.arg(count.active)
                    .arg(count.active == 1 ? u"it cannot"_s : u"they cannot"_s);
    }
    return body + u"\n\nFiles on disk are not affected."_s;
}

// What clearing entries older than `days` days would remove now; none (and
// a notice) when that cannot be read.
std::optional<TrackRecordClearCount> countToClear(TrackRecordAutoClearDialog* dialog,
                                                  const TrackRecordScreenServices& services, int days) {
    const QDateTime cutoff = QDateTime::currentDateTimeUtc().addSecs(-static_cast<qint64>(days) * 86400);
    const auto count = countTrackRecordEntriesBefore(*services.database, cutoff);
    if (!count) {
        showTextNotice(dialog, u"Nothing was cleared"_s, {count.error().message, std::chrono::seconds(8), {}});
        return std::nullopt;
    }
    return *count;
}

bool askToClear(TrackRecordAutoClearDialog* dialog, const TrackRecordClearCount& count, int days) {
    const QPointer<TrackRecordAutoClearDialog> guard(dialog);
    return askTrackRecordQuestion(dialog, u"track-record-auto-clear-question"_s, u"Clear old entries?"_s,
                                  clearQuestionBody(count, days), u"Clear"_s, true) &&
           guard;
}

bool checkClearCredential(TrackRecordAutoClearDialog* dialog) {
    const QPointer<TrackRecordAutoClearDialog> guard(dialog);
    return confirmProtectedAction(dialog, u"clear Track Record entries"_s, u"Nothing was cleared"_s) && guard;
}

// "Save": stores the switch and the days; switching clearing on clears at once,
// so that is asked and audited like any other removal.
void saveAutoClear(TrackRecordAutoClearDialog* dialog, const TrackRecordScreenServices& services) {
    const QPointer<TrackRecordAutoClearDialog> guard(dialog);
    const TrackRecordAutoClearSettings chosen{dialog->enabledChoice(),
                                              trackRecordAutoClearDaysFromText(dialog->daysText())};
    if (chosen.enabled) {
        const auto count = countToClear(dialog, services, chosen.days);
        if (!count) return;
        if (count->entries > 0 && (!checkClearCredential(dialog) || !askToClear(dialog, *count, chosen.days))) return;
    }
    saveTrackRecordAutoClearSettings(services.settings, chosen);
    if (!chosen.enabled) {
        dialog->done(TrackRecordAutoClearDialog::Saved);
        return;
    }
    dialog->setWorking(true);
    const QPointer<QWidget> screen = dialog->parentWidget();
    AuditLog& audit = services.audit;
    services.trackRecord.runAutoClear([guard, screen, &audit](const DbResult<int>& cleared) {
        if (cleared && *cleared > 0) auditTrackRecordClear(audit, *cleared, u"auto"_s);
        if (!cleared && screen) {
            showTextNotice(screen, u"Old entries were not cleared"_s,
                           {cleared.error().message, std::chrono::seconds(8),
                            u"The settings are saved; clearing runs again at the next start."_s});
        }
        if (guard) guard->done(TrackRecordAutoClearDialog::Saved);
    });
}

// "Clear now with current settings": clears with the days shown, whatever the
// switch says, and leaves the stored settings as they are.
void clearNow(TrackRecordAutoClearDialog* dialog, const TrackRecordScreenServices& services) {
    const QPointer<TrackRecordAutoClearDialog> guard(dialog);
    const QPointer<QWidget> screen = dialog->parentWidget();
    if (!checkClearCredential(dialog)) return;
    const int days = trackRecordAutoClearDaysFromText(dialog->daysText());
    const auto count = countToClear(dialog, services, days);
    if (!count || (count->entries > 0 && !askToClear(dialog, *count, days))) return;
    dialog->setWorking(true);
    AuditLog& audit = services.audit;
    services.trackRecord.clearOlderThan(days, [guard, screen, &audit](const DbResult<int>& cleared) {
        if (cleared) auditTrackRecordClear(audit, *cleared, u"auto"_s);
        if (!guard) return;
        if (cleared) {
            guard->done(TrackRecordAutoClearDialog::Cleared);
            return;
        }
        guard->setWorking(false);
        if (screen) {
            showTextNotice(screen, u"Nothing was cleared"_s, {cleared.error().message, std::chrono::seconds(8), {}});
        }
    });
}

}  // namespace

void undoOneEntry(QWidget* screen, const TrackRecordScreenServices& services, const TrackRecordEntry& entry) {
    const QPointer<QWidget> guard(screen);
    const UndoConfirmation asked = undoConfirmation(entry, services.trackRecord.entries());
    if (!askTrackRecordQuestion(screen, u"track-record-undo-question"_s, asked.title, asked.body,
                                asked.confirmButton) ||
        !guard)
        return;
    runUndo(guard, services, {entry.id}, false, [kind = asked.kind, entry](QWidget* shown, const auto& result) {
        showUndoNotice(shown, singleUndoNotice(kind, entry, result));
    });
}

void undoSelectedEntries(QWidget* screen, const TrackRecordScreenServices& services) {
    const QSet<qint64> ids = services.selection.ids();
    if (ids.isEmpty()) return;
    const QPointer<QWidget> guard(screen);
    // The selection goes without a question; only a match pushed back to a
    // server is asked about first, as it overwrites what the server has now.
    const std::optional<UndoConfirmation> asked = serverMatchUndoConfirmation(services.trackRecord.entries(), ids);
    if (asked && (!askTrackRecordQuestion(screen, u"track-record-undo-selection-question"_s, asked->title, asked->body,
                                          asked->confirmButton) ||
                  !guard))
        return;
    TrackRecordSelection& selection = services.selection;
    runUndo(guard, services, ids.values(), false, [&selection](QWidget* shown, const TrackRecordUndoResult& result) {
        selection.clear();
        showUndoNotice(shown, selectionUndoNotice(result));
    });
}

void undoLastRename(QWidget* screen, const TrackRecordScreenServices& services,
                    const std::vector<TrackRecordEntry>& visible) {
    const auto entry = lastUndoableRename(visible);
    if (!entry) {
        showNotice(screen, u"Nothing to undo"_s, NoticeSeverity::Info);
        return;
    }
    // The sidecars that followed the file go back with it, hidden by a filter or not.
    const QList<qint64> sidecars = followingSidecarIds(*entry, services.trackRecord.entries());
    const QPointer<QWidget> guard(screen);
    const UndoConfirmation asked = lastRenameConfirmation(*entry, static_cast<int>(sidecars.size()));
    if (!askTrackRecordQuestion(screen, u"track-record-undo-last-question"_s, asked.title, asked.body,
                                asked.confirmButton) ||
        !guard)
        return;
    runUndo(guard, services, QList<qint64>{entry->id} + sidecars, true,
            [entry = *entry](QWidget* shown, const TrackRecordUndoResult& result) {
                showUndoNotice(shown, lastRenameUndoNotice(entry, result));
            });
}

void removeSelectedEntries(QWidget* screen, const TrackRecordScreenServices& services) {
    const QSet<qint64> ids = services.selection.ids();
    if (ids.isEmpty()) return;
    const QPointer<QWidget> guard(screen);
    if (!confirmProtectedAction(screen, u"remove entries from Track Record"_s, u"Nothing was removed"_s) || !guard)
        return;
    const qsizetype n = ids.size();
    if (!askTrackRecordQuestion(screen, u"track-record-remove-question"_s, u"Remove from history?"_s,
                                u"Permanently remove %1 %2 from The Track Record?\n\nThis only removes the history "
                                "record. Files on disk are not affected."_s.arg(n)
                                    .arg(entriesWord(n)),
                                u"Remove"_s, true) ||
        !guard)
        return;
    TrackRecordSelection& selection = services.selection;
    AuditLog& audit = services.audit;
    const std::vector<qint64> removed(ids.cbegin(), ids.cend());
    services.trackRecord.deleteEntries(removed, [guard, &selection, &audit](const DbResult<int>& deleted) {
        if (!deleted) {
            if (guard)
                showTextNotice(guard, u"Nothing was removed"_s, {deleted.error().message, std::chrono::seconds(8), {}});
            return;
        }
        // The rows that went: an entry cleared meanwhile is not counted twice.
        auditTrackRecordClear(audit, *deleted, u"selection"_s);
        if (!guard) return;
        selection.clear();
        showNotice(guard, u"Removed from history"_s, NoticeSeverity::Success,
                   u"%1 %2 removed from the track record."_s.arg(*deleted).arg(entriesWord(*deleted)));
    });
}

void exportVisibleEntries(QWidget* screen, const TrackRecordScreenServices& services,
                          const std::vector<TrackRecordEntry>& visible) {
    const QPointer<QWidget> guard(screen);
    const auto format = askTrackRecordExportFormat(screen, static_cast<qsizetype>(visible.size()));
    if (!format || !guard) return;
    const QString path =
        services.chooseExportPath(screen, trackRecordExportFileName(QDate::currentDate(), *format));
    if (path.isEmpty() || !guard) return;
    const auto count = static_cast<qsizetype>(visible.size());
    continueOnThreadOf(screen, QtConcurrent::run([database = services.database, visible, path, format = *format] {
                           return writeTrackRecordExport(*database, visible, path, format);
                       }),
                       [screen, path, count](const Result<void>& written) {
                           if (!written) {
                               showTextNotice(screen, u"Could not export the Track Record"_s,
                                              {written.error(), std::chrono::seconds(8),
                                               u"Pick a folder you can write to, then try again."_s});
                               return;
                           }
                           showInfoNotice(screen, path, trackRecordExportedTitle(count));
                       });
}

void openTrackRecordAutoClear(QWidget* screen, const TrackRecordScreenServices& services) {
    const TrackRecordAutoClearSettings stored = readTrackRecordAutoClearSettings(services.settings);
    const QPointer<QWidget> guard(screen);
    // On the heap: closing the screen under the dialog deletes the dialog with it.
    QPointer<TrackRecordAutoClearDialog> dialog = new TrackRecordAutoClearDialog(stored.enabled, stored.days, screen);
    QObject::connect(dialog, &TrackRecordAutoClearDialog::saveRequested, dialog,
                     [dialog = dialog.data(), services] { saveAutoClear(dialog, services); });
    QObject::connect(dialog, &TrackRecordAutoClearDialog::clearNowRequested, dialog,
                     [dialog = dialog.data(), services] { clearNow(dialog, services); });
    const int answer = dialog->exec();
    if (!dialog) return;
    delete dialog;
    if (answer == TrackRecordAutoClearDialog::Cleared && guard) {
        showNotice(guard, u"Auto-clear run"_s, NoticeSeverity::Success, u"Old entries cleared. History refreshed."_s);
    }
}

}  // namespace vlx
