/*
 * Drives the notifications settings page the way a user does, by finding its controls by object
 * name, filling them in and clicking. Behind the page stand a real settings store and a real
 * secure store in a temporary directory, while sending a test message and confirming a removal are
 * replaced by callbacks that record the call and return a preset answer. After an action the tests
 * wait for the page to catch up, then compare what it shows with what the two stores hold.
 * Endpoints sit in the settings and their credentials in the secure store, tied together by the
 * endpoint id.
 */
#include "app/automation/ui/reports_notifications_page.h"
#include "app/automation/notifications/in_app_notices.h"
#include "app/automation/ui/endpoint_editor_dialog.h"
#include "app/automation/ui/endpoint_row.h"
#include "app/automation/ui/in_app_notices_section.h"
#include "app/core/settings_store.h"
#include "app/ui_kit/choice_controls.h"
#include "app/ui_kit/notices.h"
#include "tests/support/fixtures.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPromise>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using namespace vlx;
using E = NotificationEvent;

// Stands in for both directions of the store's encryption, so the bytes are kept as they are and
// no system keyring is needed.
SecureStoreTransform passThrough() {
    return [](const QByteArray& bytes) -> vlx::Result<QByteArray, SecureStoreError> { return bytes; };
}

// Gives back a future that already holds its result. The promise has to be finished before it goes
// out of scope, because destroying an unfinished QPromise cancels its future.
QFuture<vlx::Result<void>> finished(vlx::Result<void> outcome) {
    QPromise<vlx::Result<void>> promise;
    promise.start();
    promise.addResult(std::move(outcome));
    promise.finish();
    return promise.future();
}

class ReportsNotificationsPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        settings = std::make_unique<SettingsStore>(dir.filePath(QStringLiteral("settings.json")));
        secrets = std::make_shared<VlxSecureStorage>(dir.filePath(QStringLiteral("secrets")),
                                                     SecureStoreTransforms{passThrough(), passThrough()});
    }

    // Hands the page raw pointers to the fixture's stores, so both must outlive the page. They are
    // read at the time of the call: a test that swaps a store has to do so before it opens the
    // page.
    NotificationSettingsServices services() {
        NotificationSettingsServices services;
        services.settings = settings.get();
        services.secrets = secrets.get();
        // Runs the work at once on the calling thread. A default stop token never asks for a stop,
        // so the work is not cut short.
        services.runInBackground = [](std::function<void(std::stop_token)> work) { work(std::stop_token()); };
        services.sendTest = [this](const NotificationEndpoint& endpoint) {
            tested.push_back(endpoint.id);
            // The outcome is read at the click, so a test sets testOutcome before it presses the
            // button.
            return finished(testOutcome);
        };
        // Answers at once instead of showing a dialog that would block the test. The answer is
        // "no" until a test sets answerRemove.
        services.confirmRemove = [this](QWidget*, const QString&, const QString& text) {
            removeQuestions << text;
            return answerRemove;
        };
        return services;
    }

    void openPage() {
        page = std::make_unique<ReportsNotificationsPage>(services());
        page->resize(900, 800);
        page->show();
        // The list may arrive after the page is shown; rows looked up before loading ends could be
        // missing.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !page->isLoading(); }, 5000));
    }

    // Waits until the shown list has `count` endpoints after a change.
    void waitForEndpoints(size_t count) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return page->endpoints().size() == count; }, 5000));
    }

    // The dialog can open some time after the click, so this polls for it. On a timeout it records
    // a failure and returns null, which callers check before using the dialog.
    EndpointEditorDialog* editor() {
        EndpointEditorDialog* dialog = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] { return (dialog = page->openEditor()) != nullptr; }, 5000));
        return dialog;
    }

    static void type(QWidget* dialog, const char* field, const QString& text) {
        auto* edit = dialog->findChild<QLineEdit*>(QString::fromLatin1(field));
        ASSERT_NE(edit, nullptr) << field;
        edit->setText(text);
    }

    // Qt emits activated for a choice made by the user but not for setCurrentIndex, so the signal
    // is sent by hand to reach code that listens to either one.
    static void choose(QWidget* dialog, const char* combo, int index) {
        auto* box = dialog->findChild<AppComboBox*>(QString::fromLatin1(combo));
        ASSERT_NE(box, nullptr) << combo;
        box->setCurrentIndex(index);
        Q_EMIT box->activated(index);
    }

    // Looking for QAbstractButton covers push buttons, tool buttons and check boxes alike. Qt
    // ignores click() on a disabled button, so such a click shows up later as a missing effect.
    static void click(QWidget* parent, const char* name) {
        auto* button = parent->findChild<QAbstractButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        button->click();
    }

    QList<EndpointRow*> rows() const { return page->findChildren<EndpointRow*>(); }

    // Two things can go wrong here and they are kept apart: a failed read fails the test, while a
    // secret that is not there comes back as nullopt without a failure.
    std::optional<QString> secret(EndpointSecret which, const QString& id) const {
        auto value = secrets->readSecret(endpointSecretKey(which, id));
        EXPECT_TRUE(value);
        return value ? *value : std::nullopt;
    }

    // A stored SMTP endpoint with its relay in the secure store.
    NotificationEndpoint storeRelay(const char* id, const char* host) {
        EndpointWithSecrets relay;
        relay.endpoint.id = QString::fromLatin1(id);
        relay.endpoint.type = QStringLiteral("smtp");
        // Host and port together form the address shown on the page: "mail.example.com" becomes
        // "mail.example.com:587". The host is also kept as a secret below, so an edit has to
        // change both places.
        relay.endpoint.url = QString::fromLatin1(host) + QStringLiteral(":587");
        relay.endpoint.enabledEvents = {E::renameError};
        relay.smtpHost = QString::fromLatin1(host);
        relay.smtpPort = 587;
        relay.smtpUser = QStringLiteral("me@example.com");
        relay.smtpPassword = QStringLiteral("old password");
        relay.smtpRecipient = QStringLiteral("you@example.com");
        EXPECT_TRUE(storeEndpointSecrets(*secrets, relay));
        appendNotificationEndpoint(*settings, relay.endpoint);
        return relay.endpoint;
    }

    // Joins a bar's title and text as "title: text"; a bar whose content is no label gives its
    // title alone. Notices belong to a window, so errors of the editor are read from the dialog
    // and results of a test message from the page.
    static QStringList barTitles(QWidget* window) {
        QStringList titles;
        for (NoticeBar* bar : NoticeHost::of(window)->bars()) {
            auto* text = bar->content() ? qobject_cast<QLabel*>(bar->content()) : nullptr;
            titles << bar->title() + (text ? QStringLiteral(": ") + text->text() : QString());
        }
        return titles;
    }

    // Members are destroyed in reverse order, so the page goes before the stores it points to, and
    // the directory goes last, after the stores that keep files in it.
    QTemporaryDir dir;
    std::unique_ptr<SettingsStore> settings;
    std::shared_ptr<VlxSecureStorage> secrets;
    std::unique_ptr<ReportsNotificationsPage> page;
    vlx::Result<void> testOutcome;
    std::vector<QString> tested;
    bool answerRemove = false;
    QStringList removeQuestions;
};

TEST_F(ReportsNotificationsPageTest, AnEndpointAddedFromTheEmptyPageIsListedWithItsSecretInTheSecureStore) {
    openPage();
    auto* empty = page->findChild<QWidget*>(QStringLiteral("endpointsEmpty"));
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->isVisible());

    click(page.get(), "addFirstEndpoint");
    EndpointEditorDialog* dialog = editor();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Add notification endpoint"));
    type(dialog, "endpointUrl", QStringLiteral("https://hooks.example.com/vlx"));
    choose(dialog, "endpointAuthMode", 1);  // bearer
    type(dialog, "endpointCredential", QStringLiteral("token-123"));
    // The two clicks leave two events chosen, which the row sums up as "2 events".
    click(dialog, "endpointEvent_renameBatchComplete");
    click(dialog, "endpointEvent_integrityFlagged");
    click(dialog, "endpointSave");
    waitForEndpoints(1);

    const NotificationEndpoint added = page->endpoints().front();
    // The page's list and the stored list must agree after a save, not just the row on screen.
    EXPECT_EQ(loadNotificationEndpoints(*settings), page->endpoints());
    EXPECT_EQ(added.url, QStringLiteral("https://hooks.example.com/vlx"));
    // The token is found under a key made from the new endpoint's id; the row names the kind of
    // authentication and not the token.
    EXPECT_EQ(secret(EndpointSecret::webhookAuth, added.id), QStringLiteral("token-123"));
    ASSERT_EQ(rows().size(), 1);
    EXPECT_EQ(rows().front()->nameLabel()->text(), QStringLiteral("https://hooks.example.com/vlx"));
    EXPECT_EQ(rows().front()->detailsLabel()->text(), QStringLiteral("WEBHOOK · 2 events · bearer auth"));
    EXPECT_FALSE(empty->isVisible());
}

TEST_F(ReportsNotificationsPageTest, EditingKeepsTheStoredPasswordAndListsTheEndpointLast) {
    const NotificationEndpoint relay = storeRelay("1700000000001", "mail.example.com");
    const NotificationEndpoint other = storeRelay("1700000000002", "other.example.com");
    openPage();
    ASSERT_EQ(rows().size(), 2);

    click(rows().front(), "endpointEdit");
    EndpointEditorDialog* dialog = editor();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Edit endpoint"));
    EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("endpointSmtpHost"))->text(),
              QStringLiteral("mail.example.com"));
    // The stored password is not put into the field. Saving with the field left empty means "keep
    // it", as the check on the old password below shows.
    EXPECT_TRUE(dialog->findChild<QLineEdit*>(QStringLiteral("endpointSmtpPassword"))->text().isEmpty());
    // The type of an existing endpoint is fixed.
    EXPECT_FALSE(dialog->findChild<AppComboBox*>(QStringLiteral("endpointType"))->isEnabled());
    type(dialog, "endpointSmtpHost", QStringLiteral("relay.example.com"));
    click(dialog, "endpointSave");

    // Saving moves the edited endpoint to the end, so the order relay, other becomes other, relay.
    // The count stays at two, so waiting for a count would return before the save is done.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->endpoints().front().id == other.id; }, 5000));
    EXPECT_EQ(page->endpoints().back().id, relay.id);
    EXPECT_EQ(page->endpoints().back().url, QStringLiteral("relay.example.com:587"));
    EXPECT_EQ(secret(EndpointSecret::smtpHost, relay.id), QStringLiteral("relay.example.com"));
    EXPECT_EQ(secret(EndpointSecret::smtpPassword, relay.id), QStringLiteral("old password"));
    // The neighbour's secrets must survive, since both endpoints use the same kinds of secret and
    // differ by id alone.
    EXPECT_EQ(secret(EndpointSecret::smtpHost, other.id), QStringLiteral("other.example.com"));
}

TEST_F(ReportsNotificationsPageTest, RemovingAsksFirstAndThenWipesTheEndpointAndItsSecrets) {
    const NotificationEndpoint relay = storeRelay("1700000000001", "mail.example.com");
    openPage();
    ASSERT_EQ(rows().size(), 1);

    // The first click is answered with "no", so the question is asked and nothing may change.
    click(rows().front(), "endpointRemove");
    ASSERT_EQ(removeQuestions.size(), 1);
    EXPECT_EQ(removeQuestions.front(), QStringLiteral("Remove SMTP mail.example.com:587? This also wipes the stored "
                                                      "credentials for this endpoint."));
    // Gives a removal that was queued in spite of the answer the chance to run, so that the checks
    // below would notice it.
    QCoreApplication::processEvents();
    EXPECT_EQ(loadNotificationEndpoints(*settings).size(), 1u);
    EXPECT_EQ(secret(EndpointSecret::smtpPassword, relay.id), QStringLiteral("old password"));

    answerRemove = true;
    click(rows().front(), "endpointRemove");
    waitForEndpoints(0);
    EXPECT_TRUE(loadNotificationEndpoints(*settings).empty());
    // The secrets have to go with the endpoint: once its id has left the settings, no entry there
    // leads to them any more.
    EXPECT_EQ(secret(EndpointSecret::smtpPassword, relay.id), std::nullopt);
    EXPECT_EQ(secret(EndpointSecret::smtpHost, relay.id), std::nullopt);
}

TEST_F(ReportsNotificationsPageTest, ARefusedFieldShowsItsErrorKeepsTheDialogOpenAndSavesNothing) {
    struct Case {
        const char* name;
        std::function<void(QWidget*)> fill;
        QString error;
    };
    const std::vector<Case> cases{
        {"new relay without a password",
         [](QWidget* dialog) {
             // The index picks the endpoint type and with it the set of fields: 2 is the SMTP
             // relay, and 1 in the last case is ntfy.
             choose(dialog, "endpointType", 2);
             type(dialog, "endpointSmtpHost", QStringLiteral("mail.example.com"));
             type(dialog, "endpointSmtpUser", QStringLiteral("me@example.com"));
             type(dialog, "endpointSmtpRecipient", QStringLiteral("you@example.com"));
         },
         QStringLiteral("SMTP password is required.")},
        {"recipient that adds a second one",
         [](QWidget* dialog) {
             choose(dialog, "endpointType", 2);
             type(dialog, "endpointSmtpHost", QStringLiteral("mail.example.com"));
             type(dialog, "endpointSmtpUser", QStringLiteral("me@example.com"));
             type(dialog, "endpointSmtpPassword", QStringLiteral("secret"));
             // In SMTP a line break ends a command, so this text would close the address and start
             // a second RCPT TO command, which adds another recipient to the mail.
             type(dialog, "endpointSmtpRecipient", QStringLiteral("you@example.com>\r\nRCPT TO:<them@example.com"));
         },
         QStringLiteral("SMTP recipient must not contain line breaks or null characters.")},
        {"ntfy address that is no web address",
         [](QWidget* dialog) {
             choose(dialog, "endpointType", 1);
             type(dialog, "endpointUrl", QStringLiteral("ftp://ntfy.example.com/topic"));
         },
         QStringLiteral("URL must start with http:// or https://.")},
    };
    openPage();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The button of the empty page can be used in every round because no case manages to save
        // an endpoint.
        click(page.get(), "addFirstEndpoint");
        EndpointEditorDialog* dialog = editor();
        ASSERT_NE(dialog, nullptr);
        c.fill(dialog);
        click(dialog, "endpointSave");
        // Lets queued work run first, so that a save which slipped through would be seen by the
        // checks below.
        QCoreApplication::processEvents();

        EXPECT_TRUE(dialog->isVisible());
        // Comparing the whole list also proves that a single notice is shown.
        EXPECT_EQ(barTitles(dialog), QStringList{QStringLiteral("Cannot save endpoint: ") + c.error});
        EXPECT_TRUE(loadNotificationEndpoints(*settings).empty());
        // Both stores have to stay empty. The second case did type a password, so a secret written
        // before the fields are checked would turn up here.
        auto all = secrets->readAllSecrets();
        ASSERT_TRUE(all);
        EXPECT_TRUE(all->isEmpty());
        click(dialog, "endpointCancel");
        // The old dialog must be gone before the next round, or editor() would return it at once
        // instead of the new one.
        ASSERT_TRUE(QTest::qWaitFor([&] { return page->openEditor() == nullptr; }, 5000));
    }
}

TEST_F(ReportsNotificationsPageTest, InAppSwitchesAreStoredAndTheEventSwitchesWaitDisabledUnderTheMaster) {
    openPage();
    InAppNoticesSection* section = page->inAppSection();
    QCheckBox* binge = section->eventSwitch(E::bingeDetected);
    QCheckBox* scan = section->eventSwitch(E::libraryScanComplete);
    // With nothing stored yet, the master and the library scan notice are on and the binge notice
    // is off. The clicks below therefore flip the two events in opposite directions.
    EXPECT_TRUE(section->masterSwitch()->isChecked());
    EXPECT_FALSE(binge->isChecked());
    EXPECT_TRUE(scan->isChecked());

    binge->click();
    scan->click();
    // There is no save button for these switches: a click is in the settings as soon as it
    // returns.
    EXPECT_TRUE(inAppNoticeEnabledFor(*settings, E::bingeDetected));
    EXPECT_FALSE(inAppNoticeEnabledFor(*settings, E::libraryScanComplete));

    section->masterSwitch()->click();
    EXPECT_FALSE(inAppNoticesEnabled(*settings));
    EXPECT_FALSE(binge->isEnabled());
    // Turning the master off disables the event switches but keeps their ticks, so the user's
    // choice is still there when the master is turned on again.
    EXPECT_TRUE(binge->isChecked());

    // A page opened later shows what was stored.
    page.reset();
    openPage();
    EXPECT_FALSE(page->inAppSection()->masterSwitch()->isChecked());
    EXPECT_TRUE(page->inAppSection()->eventSwitch(E::bingeDetected)->isChecked());
    EXPECT_FALSE(page->inAppSection()->eventSwitch(E::libraryScanComplete)->isChecked());
}

TEST_F(ReportsNotificationsPageTest, TheTestButtonSaysWhetherTheMessageWentAndWhyNot) {
    const NotificationEndpoint relay = storeRelay("1700000000001", "mail.example.com");
    openPage();
    ASSERT_EQ(rows().size(), 1);

    testOutcome = tl::unexpected(QStringLiteral("The relay refused the login: 535 Authentication failed"));
    click(rows().front(), "endpointTest");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !barTitles(page.get()).isEmpty(); }, 5000));
    EXPECT_EQ(tested, std::vector<QString>{relay.id});
    // The general hint comes first and the sender's own reason follows on a new line.
    EXPECT_EQ(barTitles(page.get()),
              QStringList{QStringLiteral("Test failed: Delivery failed — check the URL, credentials, and "
                                         "offline-mode setting.\nThe relay refused the login: 535 Authentication "
                                         "failed")});

    // An empty value is a success for a result without a payload.
    testOutcome = {};
    click(rows().front(), "endpointTest");
    // The failure notice from the first click is still open, so the second result makes two. The
    // check below looks for the text anywhere in the list and does not depend on the order of the
    // bars.
    ASSERT_TRUE(QTest::qWaitFor([&] { return barTitles(page.get()).size() == 2; }, 5000));
    EXPECT_TRUE(
        barTitles(page.get())
            .contains(QStringLiteral("Test sent: A test message was dispatched to SMTP mail.example.com:587.")));
}

TEST_F(ReportsNotificationsPageTest, WithoutTheSenderTheTestButtonIsShownDisabledWithTheReason) {
    storeRelay("1700000000001", "mail.example.com");
    // The page is built here and not by openPage(), because the send callback has to be taken out
    // before the page receives its services.
    NotificationSettingsServices withoutSender = services();
    withoutSender.sendTest = {};
    page = std::make_unique<ReportsNotificationsPage>(std::move(withoutSender));
    page->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->isLoading(); }, 5000));
    ASSERT_EQ(rows().size(), 1);
    auto* test = rows().front()->findChild<QAbstractButton*>(QStringLiteral("endpointTest"));
    ASSERT_NE(test, nullptr);
    // The button stays visible but disabled, and its tooltip gives the reason after the usual
    // text.
    EXPECT_FALSE(test->isEnabled());
    EXPECT_EQ(test->toolTip(), QStringLiteral("Send a test notification — Not part of this build yet"));
}

TEST_F(ReportsNotificationsPageTest, AnEndpointWhoseSecretsCannotBeReadIsNotOpenedForEditing) {
    // Stored through the working transforms first. The store made next uses the same directory, so
    // it finds the entries but fails to open them.
    storeRelay("1700000000001", "mail.example.com");
    // The page's store cannot open what is stored: an editor filled without
    // the secrets would delete them on "Save".
    secrets = std::make_shared<VlxSecureStorage>(
        dir.filePath(QStringLiteral("secrets")),
        SecureStoreTransforms{passThrough(), [](const QByteArray&) -> vlx::Result<QByteArray, SecureStoreError> {
                                  return tl::unexpected(SecureStoreError{SecureStoreErrorKind::KeyUnavailable,
                                                                         QStringLiteral("The keyring is locked."),
                                                                         {}});
                              }});
    openPage();
    ASSERT_EQ(rows().size(), 1);

    click(rows().front(), "endpointEdit");
    // The notice shows that the attempt to read has ended. Checking for the editor before that
    // could pass just because it had not opened yet.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !barTitles(page.get()).isEmpty(); }, 5000));
    EXPECT_EQ(barTitles(page.get()),
              QStringList{QStringLiteral("Could not read the endpoint's credentials: The keyring is locked.")});
    EXPECT_EQ(page->openEditor(), nullptr);
}

}  // namespace
