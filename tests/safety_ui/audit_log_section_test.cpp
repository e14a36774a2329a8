// The audit-log section of the Security page, offscreen, over a real
// encrypted database: the filters, the export to a typed path, and the wipe
// behind the protected-action gate and its two questions. Dialogs are found
// on screen and answered as a person would.
#include "app/safety/ui/audit_log_section.h"

#include "app/db/audit_log.h"
#include "app/safety/ui/audit_log_dialogs.h"
#include "app/ui_kit/choice_controls.h"
#include "app/ui_kit/notices.h"
#include "app/ui_kit/ui_scope.h"
#include "tests/catalog/test_database.h"
#include "tests/safety_ui/gate_fixture.h"
#include "tests/support/fixtures.h"

#include <nlohmann/json.hpp>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;
using json = nlohmann::json;

// The year is fixed, so the tests name just the month, day and time that matter to them.
QDateTime at(int month, int day, int hour, int minute, int second) {
    return QDateTime(QDate(2024, month, day), QTime(hour, minute, second));
}

struct GateCall {
    QString action;
    QString outcome;
};

// Holds a real database, an AuditLog over it and a window for the section. The test writes rows
// with seed(), shows the section with open(), works its controls by object name, and checks the
// outcome in the database with stored().
class AuditLogSectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // The database folder and the home folder are kept apart, so a test can tell an export
        // that went to the user's folders from one that landed beside the database.
        ASSERT_TRUE(QDir().mkpath(dir.filePath(u"appdata"_s)));
        ASSERT_TRUE(QDir().mkpath(dir.filePath(u"home/Documents/reports"_s)));
        database = test::openTestDatabase(dir.filePath(u"appdata"_s));
        audit = std::make_unique<AuditLog>(*database, clock);
        window = std::make_unique<QWidget>();
        window->resize(900, 700);
        installUiScope(window.get(), nullptr, nullptr);
        new QVBoxLayout(window.get());
        // This scheduler drops whatever it is given, so nothing the notices plan for later happens
        // and a test can read them at its own pace.
        NoticeHost::of(window.get())->setScheduler([](std::chrono::milliseconds, QObject*, std::function<void()>) {});
    }
    void TearDown() override {
        // The window goes first and takes the section with it, so no widget is left using the log
        // when the database closes.
        window.reset();
        (void)closeLibraryDatabase(database);
    }

    // Writes the row directly with a chosen time, which lets a test place entries exactly on the
    // edge of a date range.
    void seed(const QDateTime& time, const QString& operation, std::optional<QString> path = {}) {
        AuditLogEntry entry;
        entry.timestamp = time;
        entry.operation = operation;
        entry.targetPath = std::move(path);
        ASSERT_TRUE(saveAuditLogEntry(*database, entry).has_value());
    }

    std::vector<AuditLogEntry> stored() {
        // Queued behind any work the section handed to the database before.
        auto rows = database->run([](DbSession& session) {
            return session.select<AuditLogEntries>("SELECT * FROM audit_log_entries ORDER BY id");
        });
        EXPECT_TRUE(rows.has_value());
        // A failed read is reported by the EXPECT above and then gives an empty list, so the test
        // carries on without reading a missing result.
        return rows ? *rows : std::vector<AuditLogEntry>{};
    }

    // Shows the section and returns once its first load is done. The callbacks read databaseOpen
    // and gateAllows when they are called, so a test may change either one after opening; the
    // first load sees the value set before.
    AuditLogSection* open() {
        AuditLogSectionServices services;
        services.openAuditLog = [this]() -> AuditLog* { return databaseOpen ? audit.get() : nullptr; };
        // The gate answers inside the call and shows no prompt. By the time a click on the wipe
        // button returns, the answer has already been given.
        services.confirmWithPin = [this](QWidget*, const QString& action, const QString& outcome,
                                         std::function<void(bool)> proceed) {
            gateCalls.push_back({action, outcome});
            proceed(gateAllows);
        };
        // The first folder stands in for "~" and the second is where a relative path starts, as
        // the export cases show.
        services.exportFolders = {home(), home() + u"/Documents"_s};
        auto* section = new AuditLogSection(std::move(services));
        // Adding the section to the window's layout makes the window its parent, and the window
        // then deletes it.
        window->layout()->addWidget(section);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get(), 5000));
        EXPECT_TRUE(waitLoaded(section));
        return section;
    }

    QString home() const { return dir.filePath(u"home"_s); }

    static bool waitLoaded(AuditLogSection* section) {
        return QTest::qWaitFor([section] { return !section->isLoading(); }, 5000);
    }

    static QStringList operationsShown(AuditLogSection* section) {
        QStringList operations;
        for (const AuditLogEntry& entry : section->entries()) operations << entry.operation;
        return operations;
    }

    // The list area is a stack of pages, and the name of the current one tells whether entries or
    // the empty message are shown.
    static QString listPage(AuditLogSection* section) {
        return section->findChild<QStackedWidget*>(u"audit-list-area"_s)->currentWidget()->objectName();
    }

    static void chooseOperation(AuditLogSection* section, const QString& operation) {
        auto* combo = section->findChild<AppComboBox*>(u"audit-operation-filter"_s);
        const int index = combo->findText(operation);
        ASSERT_GE(index, 0) << operation.toStdString();
        combo->setCurrentIndex(index);
        // A combo box emits activated only when a person picks an item, not when code sets the
        // index, so the signal is sent by hand as well.
        Q_EMIT combo->activated(index);
    }

    // The question of that name once it is on screen, or null.
    static AuditLogQuestion* question(AuditLogSection* section, const QString& name) {
        AuditLogQuestion* found = nullptr;
        (void)QTest::qWaitFor(
            [&] {
                found = section->findChild<AuditLogQuestion*>(name);
                return found != nullptr && found->isVisible();
            },
            5000);
        return found != nullptr && found->isVisible() ? found : nullptr;
    }

    static void answer(AuditLogQuestion* dialog, const QString& button, std::optional<QString> typed = {}) {
        ASSERT_NE(dialog, nullptr);
        if (typed) dialog->findChild<QLineEdit*>(u"audit-dialog-box"_s)->setText(*typed);
        // This pointer turns null when the dialog is deleted, which makes the deletion something
        // the wait below can watch for.
        const QPointer<AuditLogQuestion> guard(dialog);
        dialog->findChild<QAbstractButton*>(button)->click();
        // Closed questions delete themselves; a later search must not find them.
        ASSERT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); }, 5000));
    }

    QStringList noticeTitles() const {
        QStringList titles;
        for (NoticeBar* bar : NoticeHost::of(window.get())->bars()) titles << bar->title();
        return titles;
    }

    // The messages of the "Success" bars shown, as the rest of the Security page shows them.
    QStringList successMessages() const {
        QStringList messages;
        for (NoticeBar* bar : NoticeHost::of(window.get())->bars()) {
            if (bar->title() != u"Success"_s) continue;
            // Every label text of the bar is collected, not just the message, so callers look for
            // their sentence with contains() and do not compare whole lists.
            for (const QLabel* label : bar->findChildren<QLabel*>()) messages << label->text();
        }
        return messages;
    }

    QTemporaryDir dir;
    test::ManualClock clock{at(6, 1, 9, 0, 0)};
    std::shared_ptr<LibraryDatabase> database;
    std::unique_ptr<AuditLog> audit;
    std::unique_ptr<QWidget> window;
    bool databaseOpen = true;
    bool gateAllows = true;
    std::vector<GateCall> gateCalls;
};

TEST_F(AuditLogSectionTest, FiltersNarrowTheListAndUnreadableDatesAreIgnored) {
    // The times sit on the edges of 1 May: the last second before it, its first moment, the next
    // midnight, and one second after that.
    seed(at(4, 30, 23, 59, 59), u"rename"_s, u"/m/Show/April.mkv"_s);
    seed(at(5, 1, 0, 0, 0), u"rename"_s);
    seed(at(5, 1, 12, 0, 0), u"library_delete"_s);
    seed(at(5, 2, 0, 0, 0), u"rename"_s);
    seed(at(5, 2, 0, 0, 1), u"pin_change"_s);
    seed(at(5, 3, 8, 0, 0), u"custom_thing"_s);
    AuditLogSection* section = open();

    auto* combo = section->findChild<AppComboBox*>(u"audit-operation-filter"_s);
    // The offered operations are a fixed list that does not come from the stored rows. The seeded
    // "custom_thing" is not in it, yet it shows under "All".
    QStringList offered;
    for (int i = 0; i < combo->count(); ++i) offered << combo->itemText(i);
    EXPECT_EQ(offered, (QStringList{u"All"_s, u"rename"_s, u"bulk_rename"_s, u"library_delete"_s, u"backup_export"_s,
                                    u"backup_restore"_s, u"pin_change"_s, u"server_connection_add"_s,
                                    u"server_connection_remove"_s, u"watchfolder_move"_s, u"purge"_s,
                                    u"server_connection_update"_s, u"settings_change"_s, u"track_record_clear"_s,
                                    u"factory_reset"_s, u"audit_wipe"_s}));
    // The list runs from the newest entry to the oldest, the reverse of the order they were seeded
    // in.
    EXPECT_EQ(operationsShown(section), (QStringList{u"custom_thing"_s, u"pin_change"_s, u"rename"_s,
                                                     u"library_delete"_s, u"rename"_s, u"rename"_s}));
    EXPECT_EQ(listPage(section), u"audit-entries"_s);

    chooseOperation(section, u"rename"_s);
    ASSERT_TRUE(waitLoaded(section));
    EXPECT_EQ(operationsShown(section), (QStringList{u"rename"_s, u"rename"_s, u"rename"_s}));

    auto* from = section->findChild<QLineEdit*>(u"audit-from"_s);
    auto* to = section->findChild<QLineEdit*>(u"audit-to"_s);
    EXPECT_EQ(from->placeholderText(), u"YYYY-MM-DD"_s);
    // The same day in both fields covers that whole day and also takes in the midnight that ends
    // it, so the rename at 2 May 00:00:00 is still listed. The operation filter stays on, which
    // leaves out the library_delete at noon.
    from->setText(u"2024-05-01"_s);
    to->setText(u"2024-05-01"_s);
    ASSERT_TRUE(waitLoaded(section));
    ASSERT_EQ(section->entries().size(), 2u);
    EXPECT_EQ(section->entries()[0].timestamp, at(5, 2, 0, 0, 0));
    EXPECT_EQ(section->entries()[1].timestamp, at(5, 1, 0, 0, 0));

    // A date in another form drops only its own limit. The end date still applies, so the April
    // rename comes back and three entries are listed.
    from->setText(u"05/01/2024"_s);
    ASSERT_TRUE(waitLoaded(section));
    ASSERT_EQ(section->entries().size(), 3u);
    const QAbstractItemModel* rows = section->findChild<QAbstractItemView*>(u"audit-entries"_s)->model();
    // Row 2 is the oldest entry of the three. The columns hold the time, the operation and the
    // path, in that order.
    EXPECT_EQ(rows->index(2, 0).data().toString(), u"2024-04-30T23:59:59"_s);
    EXPECT_EQ(rows->index(2, 1).data().toString(), u"rename"_s);
    EXPECT_EQ(rows->index(2, 2).data().toString(), u"/m/Show/April.mkv"_s);

    // The list offers this operation but no such row was seeded, so the stack must change from the
    // entries to the empty message.
    chooseOperation(section, u"factory_reset"_s);
    ASSERT_TRUE(waitLoaded(section));
    EXPECT_TRUE(section->entries().empty());
    EXPECT_EQ(listPage(section), u"audit-empty"_s);
    EXPECT_EQ(section->findChild<QLabel*>(u"audit-empty"_s)->text(), u"No entries found."_s);
}

TEST_F(AuditLogSectionTest, ExportWritesEveryEntryOldestFirstWhereTheTypedPathLeads) {
    // The newer entry is stored first, so order by time and order by row id differ. An export
    // sorted by id would put pin_change first and fail.
    seed(at(5, 2, 9, 30, 0), u"pin_change"_s);
    seed(at(5, 1, 14, 5, 7), u"rename"_s, u"/m/a.mkv"_s);
    AuditLogSection* section = open();
    // The filter leaves one entry on screen, while the export must still hold both. The filter
    // narrows what is shown, not what is written.
    chooseOperation(section, u"pin_change"_s);
    ASSERT_TRUE(waitLoaded(section));

    struct Case {
        const char* what;
        std::optional<QString> typed;  // none: the offered name as it is
        QString written;
    };
    // These are the ways a path is resolved: the offered name and a relative path go under
    // Documents, "~" leads to home, an absolute path is kept, and spaces around the text are cut
    // off.
    const Case cases[] = {
        {"the offered name", std::nullopt, home() + u"/Documents/audit_log.json"_s},
        {"a path under home", u"~/x.json"_s, home() + u"/x.json"_s},
        {"a relative path", u" reports/audit.json "_s, home() + u"/Documents/reports/audit.json"_s},
        {"an absolute path", dir.filePath(u"abs.json"_s), dir.filePath(u"abs.json"_s)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        section->findChild<QAbstractButton*>(u"audit-export"_s)->click();
        AuditLogQuestion* dialog = question(section, u"audit-export-dialog"_s);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), u"Export audit log"_s);
        auto* box = dialog->findChild<QLineEdit*>(u"audit-dialog-box"_s);
        EXPECT_EQ(box->text(), u"audit_log.json"_s);
        EXPECT_EQ(box->placeholderText(), u"/path/to/audit_log.json"_s);
        if (c.typed) box->setText(*c.typed);
        // The note is read before confirming, so the dialog must work out the full path as the
        // text changes and name the same file that is written later.
        EXPECT_EQ(dialog->findChild<QLabel*>(u"audit-dialog-note"_s)->text(), u"Saves to "_s + c.written);
        answer(dialog, u"audit-dialog-confirm"_s);

        const QString notice = u"Audit log exported to "_s + c.written;
        // The file is written after the dialog has closed, so the test waits for the notice before
        // opening it. Notices from earlier cases stay up, but each names a different path and
        // cannot be mistaken for this one.
        ASSERT_TRUE(QTest::qWaitFor([&] { return successMessages().contains(notice); }, 5000));
        QFile file(c.written);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const json list = json::parse(file.readAll().toStdString());
        ASSERT_EQ(list.size(), 2u);
        EXPECT_EQ(list[0]["operation"], "rename");
        EXPECT_EQ(list[0]["timestamp"], "2024-05-01T14:05:07.000");
        EXPECT_EQ(list[1]["operation"], "pin_change");
        // An entry without a path still has its key in the export, with null as the value.
        EXPECT_TRUE(list[1]["targetPath"].is_null());
    }
    // Neither the database folder nor the working directory of the process may serve as the base
    // for a name typed without a full path.
    EXPECT_FALSE(QFile::exists(dir.filePath(u"appdata/audit_log.json"_s)));
    EXPECT_FALSE(QFile::exists(QDir::current().filePath(u"reports/audit.json"_s)));
}

TEST_F(AuditLogSectionTest, ExportCancelledOrToABlankPathWritesAndSaysNothingAndAFailureIsShown) {
    seed(at(5, 1, 0, 0, 0), u"rename"_s);
    AuditLogSection* section = open();
    // Hidden files are listed too, so a leftover partial file with a dot name would be noticed.
    // The reports folder is not a file and does not count.
    const auto filesUnderHome = [&] { return QDir(home() + u"/Documents"_s).entryList(QDir::Files | QDir::Hidden); };

    section->findChild<QAbstractButton*>(u"audit-export"_s)->click();
    answer(question(section, u"audit-export-dialog"_s), u"audit-dialog-cancel"_s);
    section->findChild<QAbstractButton*>(u"audit-export"_s)->click();
    // Confirming a path of nothing but spaces counts as changing one's mind: the dialog closes
    // with no file and no error.
    answer(question(section, u"audit-export-dialog"_s), u"audit-dialog-confirm"_s, u"   "_s);
    // Neither answer starts any work, so there is nothing to wait for.
    EXPECT_TRUE(filesUnderHome().isEmpty());
    EXPECT_TRUE(noticeTitles().isEmpty());

    test::LogCapture log;
    section->findChild<QAbstractButton*>(u"audit-export"_s)->click();
    // The folders in this path do not exist and are not created for the export, so writing fails.
    // The user then gets a notice and the log a line.
    answer(question(section, u"audit-export-dialog"_s), u"audit-dialog-confirm"_s, u"no/such/folder/x.json"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return noticeTitles().contains(u"Export failed"_s); }, 5000));
    EXPECT_TRUE(log.contains(u"security_settings: audit log export failed: "_s));
    // The sentence names the kind of trouble in plain words.
    const QLabel* sentence = NoticeHost::of(window.get())->bars().front()->findChild<QLabel*>(u"vlxNoticeNext"_s);
    ASSERT_NE(sentence, nullptr);
    EXPECT_EQ(sentence->text(), u"Could not export the audit log — the file no longer exists at that path."_s);
    EXPECT_TRUE(filesUnderHome().isEmpty());
}

TEST_F(AuditLogSectionTest, AWipeRefusedAtTheGateAsksNothingAndDeletesNothing) {
    seed(at(5, 1, 0, 0, 0), u"rename"_s);
    seed(at(5, 1, 0, 0, 1), u"purge"_s);
    AuditLogSection* section = open();
    // Set after the section is open, which works because the gate reads the flag when the button
    // is clicked.
    gateAllows = false;

    section->findChild<QAbstractButton*>(u"audit-wipe"_s)->click();
    ASSERT_EQ(gateCalls.size(), 1u);
    EXPECT_EQ(gateCalls[0].action, u"wipe the audit log"_s);
    EXPECT_EQ(gateCalls[0].outcome, u"The audit log was not wiped"_s);
    EXPECT_EQ(section->findChild<AuditLogQuestion*>(), nullptr);
    EXPECT_EQ(stored().size(), 2u);
}

TEST_F(AuditLogSectionTest, AWipeNeedsBothAnswersAndWipeTypedInCapitals) {
    // The fields give both answers and the typed word. The typed text is used only when the first
    // question is continued, as otherwise the second does not appear.
    struct Case {
        const char* what;
        bool continueFirst;
        QString typed;
        bool confirm;
        bool wiped;
    };
    // The case that really wipes has to come last, because the ones before it expect all 37 rows
    // to be in place. It also shows that spaces around the word are forgiven, while small letters
    // and a full stop are not.
    const Case cases[] = {
        {"cancelled at the first question", false, {}, false, false},
        {"wipe in small letters", true, u"wipe"_s, true, false},
        {"a full stop after WIPE", true, u"WIPE."_s, true, false},
        {"WIPE but cancelled", true, u"WIPE"_s, false, false},
        {"WIPE with spaces around it", true, u"  WIPE "_s, true, true},
    };
    for (int i = 0; i < 37; ++i) seed(at(5, 1, 0, 0, 0).addSecs(i), u"rename"_s);
    AuditLogSection* section = open();
    ASSERT_EQ(section->entries().size(), 37u);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        section->findChild<QAbstractButton*>(u"audit-wipe"_s)->click();
        AuditLogQuestion* first = question(section, u"audit-wipe-question"_s);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->windowTitle(), u"Wipe the audit log?"_s);
        answer(first, c.continueFirst ? u"audit-dialog-confirm"_s : u"audit-dialog-cancel"_s);
        if (c.continueFirst) {
            AuditLogQuestion* second = question(section, u"audit-wipe-confirmation"_s);
            ASSERT_NE(second, nullptr);
            EXPECT_EQ(second->windowTitle(), u"Confirm wipe"_s);
            answer(second, c.confirm ? u"audit-dialog-confirm"_s : u"audit-dialog-cancel"_s, c.typed);
        }
        if (!c.wiped) {
            // The count is read through the database's own queue, so a wipe started by mistake
            // would have run before it and would show here.
            EXPECT_EQ(stored().size(), 37u);
            continue;
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return successMessages().contains(u"Audit log wiped."_s); }, 5000));
        // The notice and the reloaded list can arrive at different moments, so each is waited for
        // by itself.
        ASSERT_TRUE(QTest::qWaitFor([&] { return operationsShown(section) == QStringList{u"audit_wipe"_s}; }, 5000));
        const auto rows = stored();
        ASSERT_EQ(rows.size(), 1u);
        // The wipe leaves one row, its own record. That row gives the number of entries removed
        // and does not count itself: 37, not 38.
        EXPECT_EQ(rows[0].details, u"{\"entriesRemoved\":37}"_s);
    }
    // The gate is asked once for each click on the wipe button, including the cases cancelled
    // later. One confirmation does not carry over to the next attempt.
    EXPECT_EQ(gateCalls.size(), std::size(cases));
}

TEST_F(AuditLogSectionTest, WithoutADatabaseTheListStaysEmptyExportOpensNothingAndAWipeStopsAfterItsQuestions) {
    seed(at(5, 1, 0, 0, 0), u"rename"_s);
    // Has to be set before open(), since the section loads its list at the start and would
    // otherwise show the seeded row.
    databaseOpen = false;
    AuditLogSection* section = open();
    EXPECT_TRUE(section->entries().empty());
    EXPECT_EQ(listPage(section), u"audit-empty"_s);

    section->findChild<QAbstractButton*>(u"audit-export"_s)->click();
    // Export finds out that there is no log before it asks for a path, so no dialog is created by
    // the click.
    EXPECT_EQ(section->findChild<AuditLogQuestion*>(), nullptr);

    section->findChild<QAbstractButton*>(u"audit-wipe"_s)->click();
    answer(question(section, u"audit-wipe-question"_s), u"audit-dialog-confirm"_s);
    answer(question(section, u"audit-wipe-confirmation"_s), u"audit-dialog-confirm"_s, u"WIPE"_s);
    // stored() reads the database directly and not through the missing log, so it can show that
    // the row survived both confirmations.
    EXPECT_EQ(stored().size(), 1u);
    EXPECT_TRUE(noticeTitles().isEmpty());
}

// Without the gate a wipe cannot be asked for, without the log nothing can be
// exported or wiped: the buttons are shown disabled with the reason.
TEST_F(AuditLogSectionTest, ActionsWithoutTheirHooksAreShownDisabledWithTheReason) {
    // Each case leaves out one hook and states which buttons stay usable: export needs the log
    // alone, while wipe needs the log and the gate.
    struct Case {
        const char* name;
        bool log;
        bool gate;
        bool exportEnabled;
        bool wipeEnabled;
    };
    for (const Case& each : {Case{"no gate", true, false, true, false}, Case{"no log", false, true, false, false}}) {
        AuditLogSectionServices services;
        // The hook is left unset here, which disables the buttons. That differs from a hook that
        // is set but returns null, where the buttons can still be clicked.
        if (each.log) services.openAuditLog = [this]() -> AuditLog* { return audit.get(); };
        if (each.gate)
            services.confirmWithPin = [](QWidget*, const QString&, const QString&, std::function<void(bool)> proceed) {
                proceed(true);
            };
        AuditLogSection section(std::move(services));
        auto* exportButton = section.findChild<QAbstractButton*>(u"audit-export"_s);
        auto* wipeButton = section.findChild<QAbstractButton*>(u"audit-wipe"_s);
        EXPECT_EQ(exportButton->isEnabled(), each.exportEnabled) << each.name;
        EXPECT_EQ(wipeButton->isEnabled(), each.wipeEnabled) << each.name;
        EXPECT_EQ(wipeButton->toolTip(), u"Not part of this build yet"_s) << each.name;
    }
}

// The same section behind the program's real gate over a real PIN.
class AuditLogSectionBehindTheLock : public test::GateTest {
protected:
    void SetUp() override {
        // The base setup runs first, because the gate and the window used below belong to the base
        // fixture.
        GateTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        database = test::openTestDatabase(dir.path());
        audit = std::make_unique<AuditLog>(*database, clock);
        for (int i = 0; i < 3; ++i) {
            AuditLogEntry entry;
            entry.timestamp = at(5, 1, 0, 0, i);
            entry.operation = u"rename"_s;
            ASSERT_TRUE(saveAuditLogEntry(*database, entry).has_value());
        }
        AuditLogSectionServices services;
        services.openAuditLog = [this] { return audit.get(); };
        services.confirmWithPin = [this](QWidget* context, const QString& action, const QString& outcome,
                                         std::function<void(bool)> proceed) {
            // The real gate returns its answer from a blocking call, so a click on the wipe button
            // comes back only after the prompt has been dealt with.
            proceed(gate->confirmWithPin(context, action, outcome));
        };
        section = new AuditLogSection(std::move(services));
        window->layout()->addWidget(section);
        ASSERT_TRUE(QTest::qWaitFor([this] { return !section->isLoading(); }, 5000));
    }
    void TearDown() override {
        GateTest::TearDown();
        (void)closeLibraryDatabase(database);
    }

    qsizetype storedCount() {
        auto counted = database->run(
            [](DbSession& session) { return session.queryValue("SELECT COUNT(*) FROM audit_log_entries"); });
        // A failed query gives -1, which no real count can be, so an error does not pass for an
        // empty table.
        return counted && counted->has_value() ? static_cast<qsizetype>(std::get<qint64>(**counted)) : -1;
    }

    // Queues an answer for a dialog that is not open yet. It has to be called before the click
    // that brings the dialog up.
    void click(const QString& dialog, const QString& button) {
        answerer->expect({dialog, [button](QDialog* shown) { shown->findChild<QAbstractButton*>(button)->click(); }});
    }

    QTemporaryDir dir;
    test::ManualClock clock{at(6, 1, 9, 0, 0)};
    std::shared_ptr<LibraryDatabase> database;
    std::unique_ptr<AuditLog> audit;
    // Not owned here: the window's layout takes the section over in SetUp.
    AuditLogSection* section = nullptr;
};

TEST_F(AuditLogSectionBehindTheLock, WithoutACredentialTheWipeGoesStraightToItsQuestions) {
    // No PIN is set in this test, so the gate lets the wipe through without a prompt. The list of
    // dialogs seen must therefore hold the wipe question alone.
    click(u"audit-wipe-question"_s, u"audit-dialog-cancel"_s);
    section->findChild<QAbstractButton*>(u"audit-wipe"_s)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return answerer->allAnswered(); }, 5000));
    EXPECT_EQ(answerer->seen, QStringList{u"audit-wipe-question"_s});
    EXPECT_EQ(storedCount(), 3);
}

TEST_F(AuditLogSectionBehindTheLock, AWrongPinWipesNothingAndTheRightOneLeadsToTheWipe) {
    setPin(u"2468"_s);
    answerer->enter(u"1111"_s);
    section->findChild<QAbstractButton*>(u"audit-wipe"_s)->click();
    // The notice joins the outcome sentence given by the section with the gate's own reason. It
    // can be read straight after the click because the prompt has already closed.
    EXPECT_EQ(notices(), QStringList{u"The audit log was not wiped: That PIN or password is not right."_s});
    EXPECT_EQ(answerer->seen, QStringList{u"credential-prompt"_s});
    EXPECT_EQ(storedCount(), 3);

    // The answers are queued in the order the dialogs appear: the PIN prompt, the first question,
    // then the one that wants the typed word.
    answerer->enter(u"2468"_s);
    click(u"audit-wipe-question"_s, u"audit-dialog-confirm"_s);
    // This dialog needs its text filled in before the button is pressed, so it gets its own
    // handler instead of click().
    answerer->expect({u"audit-wipe-confirmation"_s, [](QDialog* shown) {
                          shown->findChild<QLineEdit*>(u"audit-dialog-box"_s)->setText(u"WIPE"_s);
                          shown->findChild<QAbstractButton*>(u"audit-dialog-confirm"_s)->click();
                      }});
    section->findChild<QAbstractButton*>(u"audit-wipe"_s)->click();
    // Three seeded rows become one when the wipe is done and the list has reloaded. The row that
    // is left records the wipe.
    ASSERT_TRUE(QTest::qWaitFor([&] { return section->entries().size() == 1; }, 5000));
    EXPECT_EQ(section->entries()[0].operation, u"audit_wipe"_s);
    EXPECT_EQ(storedCount(), 1);
}

}  // namespace
}  // namespace vlx
