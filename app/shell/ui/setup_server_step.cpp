/*
 * Runs the optional server step of the setup wizard, with the wizard's form as the single source
 * of what is shown. Edits are written into form_ by the field signals, and showForm() writes form_
 * back into the fields, with filling_ telling the two directions apart. The connection test and
 * the network discovery each set a flag, hand copies of their input to the background runner and
 * end in testDone() or discoveryDone(), which clear the flag and redraw. The form is held by
 * reference and must outlive the step.
 */
#include "app/shell/ui/setup_server_step.h"

#include "app/db/library_database.h"
#include "app/db/streams/library_providers.h"
#include "app/shell/ui/shell_widgets.h"
#include "app/ui_kit/app_palette.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/choice_controls.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/scroll_pane.h"
#include "app/ui_kit/ui_scope.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <atomic>

namespace vlx {
namespace {

// Only the first line depends on the label, so Jellyfin and Emby share the remaining steps.
QString apiKeyHelpText(const QString& label) {
    return u"1. Sign in to " + label +
           u" as an administrator\n2. Go to Dashboard > Advanced > API Keys\n3. Click \"+\" to create a new key\n4. "
           u"Name it \"Velmora\" and click OK\n5. Copy the generated API key\n\nImportant: The API key inherits "
           u"permissions from the user who creates it. Use an admin account for full reconciliation and match "
           u"correction capabilities.";
}

const QString kWhyAdminText = QStringLiteral(
    "VLX can read your server library with any valid token, but correcting match issues requires admin "
    "privileges:\n\n• Read library & metadata — any account\n• View scan activity & progress — any account\n• Fix "
    "incorrect matches (push TVDB/TMDB IDs) — admin only\n• Trigger library refresh — admin only\n\nVLX always tries "
    "to resolve matches from disk first (filename comparison) to minimize the need for server-side corrections.");

// A magnifying glass, the mark of "Auto-discover servers" while it can run.
QIcon searchIcon(const QColor& colour, qreal devicePixelRatio) {
    return QIcon(gridGlyphPixmap(16, devicePixelRatio, [&colour](QPainter& painter) {
        painter.setPen(QPen(colour, 2.2, Qt::SolidLine, Qt::RoundCap));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QPointF(10, 10), 6.5, 6.5);
        // The handle starts at the rim of the circle: on the diagonal the rim lies at 10 + 6.5 ×
        // 0.707, about 14.6, so a line from 15 joins it without crossing the glass.
        painter.drawLine(QPointF(15, 15), QPointF(21, 21));
    }));
}

QLineEdit* serverField(const QString& placeholder) {
    auto* field = new QLineEdit;
    field->setPlaceholderText(placeholder);
    return field;
}

}  // namespace

// The counts of a running discovery, written by the scan and read by the timer on the UI thread,
// hence atomic. The scan holds its own shared_ptr to them, so they stay valid for as long as it
// reports, even if the step is gone.
struct MediaServersStep::Progress {
    std::atomic<int> done{0};
    std::atomic<int> total{0};
};

// Builds the widgets, connects them and only then fills them from the form. The members created in
// the initialiser list have no parent until they are put into a layout below.
MediaServersStep::MediaServersStep(servers::SetupServerForm& form, SetupServerStepServices services, QWidget* parent)
    : QWidget(parent),
      form_(form),
      services_(std::move(services)),
      progress_(std::make_shared<Progress>()),
      progressTimer_(new QTimer(this)),
      name_(serverField(QStringLiteral("Server name (auto-filled on test)"))),
      host_(serverField(QStringLiteral("Hostname or IP (e.g. 192.168.1.10)"))),
      port_(new QLineEdit),
      ssl_(new QCheckBox(QStringLiteral("SSL"))),
      token_(new QLineEdit),
      prefix_(serverField(QStringLiteral("Media path prefix (e.g. /mnt/media or \\\\NAS\\media)"))),
      local_(new QCheckBox(QStringLiteral("Server runs on this machine"))),
      discover_(secondaryButton(QStringLiteral("Auto-discover servers"))),
      discoverRing_(new ProgressRing(16, 2)),
      discoveryStatus_(toneLabel({}, 12, TextTone::Secondary)),
      discoveredRows_(new QVBoxLayout),
      test_(new PrimaryButton(literalAmpersands(QStringLiteral("Test connection & check admin")))),
      testRing_(new ProgressRing(16, 2)),
      verified_(toneLabel({}, 12, TextTone::Muted)),
      message_(toneLabel({}, 12, TextTone::Primary)),
      keyHelpTitle_(toneLabel({}, 13, TextTone::Primary, 600)),
      keyHelpText_(toneLabel({}, 12, TextTone::Secondary)),
      keyHelp_(new QWidget) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(4, 4, 12, 4);
    column->setSpacing(12);
    outer->addWidget(new ScrollPane(content));
    column->addWidget(toneLabel(QStringLiteral("Connect media server (optional)"), 20, TextTone::Primary, 600));
    column->addWidget(toneLabel(
        QStringLiteral("Connect to Plex, Jellyfin, or Emby so VLX can read server metadata, detect match issues, and "
                       "push corrections. An admin account is recommended for full functionality."),
        13, TextTone::Secondary));
    savedBox_ = new QWidget(content);
    savedBox_->setObjectName(QStringLiteral("setup-saved-servers"));
    savedLines_ = new QVBoxLayout;
    auto* savedFrame = new QVBoxLayout(savedBox_);
    savedFrame->addLayout(savedLines_);
    column->addWidget(surfacePanel(savedBox_));
    // Hides the parent and not just the box, so that the panel's frame disappears too. It stays
    // hidden until the watch below delivers at least one row.
    savedBox_->parentWidget()->hide();
    if (services_.database) {
        serverConnectionsWatch(this, services_.database, [this](const DbResult<std::vector<ServerConnectionRow>>& rows) {
            // A failed read is treated like an empty list, so the box is hidden and no error is
            // shown here.
            showSavedServers(rows ? *rows : std::vector<ServerConnectionRow>{});
        });
    }

    // Without a connect function quickConnect_ stays null, and so does what quickConnectCard()
    // returns.
    if (services_.quickConnect) {
        quickConnect_ = new servers::QuickConnectCard(services_.quickConnect, content);
        column->addWidget(quickConnect_);
    }

    auto* discoverRow = new QHBoxLayout;
    discoverRow->addWidget(discover_);
    discoverRow->addWidget(discoverRing_);
    discoverRow->addWidget(discoveryStatus_, 1);
    column->addLayout(discoverRow);
    discoveredRows_->setSpacing(4);
    column->addLayout(discoveredRows_);

    // The list offers Plex and Jellyfin only; a form whose type is "emby" is handled in
    // showForm(), which then gives the box no value.
    type_ = comboBox(form_.serverType,
                     {comboOption(QStringLiteral("plex"), QStringLiteral("Plex")),
                      comboOption(QStringLiteral("jellyfin"), QStringLiteral("Jellyfin"))},
                     [this](const QString& type) {
                         // showForm() sets this box as well; without the guard that would call
                         // chooseType() and start another refill from inside the first.
                         if (filling_) return;
                         form_.chooseType(type);
                         showForm();
                     });
    auto* typeRow = new QHBoxLayout;
    typeRow->addWidget(type_);
    typeRow->addWidget(name_, 1);
    column->addLayout(typeRow);
    auto* hostRow = new QHBoxLayout;
    hostRow->addWidget(host_, 1);
    port_->setMaximumWidth(90);
    hostRow->addWidget(port_);
    hostRow->addWidget(ssl_);
    column->addLayout(hostRow);
    column->addWidget(toneLabel(
        QStringLiteral("Enter just the hostname or IP address and port — no http:// prefix or paths needed."), 12,
        TextTone::Muted));
    token_->setEchoMode(QLineEdit::Password);
    column->addWidget(token_);
    column->addWidget(prefix_);
    column->addWidget(toneLabel(QStringLiteral("If your server sees files at a different path than this machine, enter "
                                               "the server's base path here. VLX will translate paths during "
                                               "reconciliation so it can match files correctly."),
                                12, TextTone::Muted));
    column->addWidget(local_);
    auto* testRow = new QHBoxLayout;
    testRow->addWidget(testRing_);
    testRow->addWidget(test_);
    testRow->addWidget(verified_, 1);
    column->addLayout(testRow);
    message_->setObjectName(QStringLiteral("setup-server-message"));
    message_->setMargin(8);
    column->addWidget(message_);
    auto* keyHelp = new QVBoxLayout(keyHelp_);
    keyHelp->setContentsMargins(0, 0, 0, 0);
    keyHelp->addWidget(keyHelpTitle_);
    keyHelp->addWidget(keyHelpText_);
    column->addWidget(keyHelp_);
    column->addWidget(helpCard(QStringLiteral("Why admin access?"), kWhyAdminText));
    column->addStretch(1);

    // Makes the handler for one text field, with the form member to write passed as a pointer to
    // member. `untests` is true for host, port and token, the typed values that go into a
    // connection test, and false for the name and the path prefix, which a test does not use.
    const auto edited = [this](QString servers::SetupServerForm::*field, bool untests) {
        return [this, field, untests](const QString& text) {
            // Text set by showForm() came from the form, so it must not count as an edit and
            // discard a test result.
            if (filling_) return;
            form_.*field = text;
            if (untests) form_.untested();
            // Refreshes only the verdict and the message. A full showForm() is not needed for each
            // keystroke, as the field already shows what was typed.
            showMessage();
        };
    };
    connect(host_, &QLineEdit::textChanged, this, edited(&servers::SetupServerForm::host, true));
    connect(port_, &QLineEdit::textChanged, this, edited(&servers::SetupServerForm::port, true));
    connect(token_, &QLineEdit::textChanged, this, edited(&servers::SetupServerForm::token, true));
    connect(name_, &QLineEdit::textChanged, this, edited(&servers::SetupServerForm::name, false));
    connect(prefix_, &QLineEdit::textChanged, this, edited(&servers::SetupServerForm::mediaPathPrefix, false));
    // Switching SSL changes the address that gets tested, so it discards the result just like an
    // edit of the host.
    connect(ssl_, &QCheckBox::toggled, this, [this](bool on) {
        if (filling_) return;
        form_.useSsl = on;
        form_.untested();
        showMessage();
    });
    // Needs no filling_ guard: during a refill it writes back the value that was just read from
    // the form, and it leaves the test result alone.
    connect(local_, &QCheckBox::toggled, this, [this](bool on) { form_.runsOnThisMachine = on; });
    connect(test_, &QPushButton::clicked, this, &MediaServersStep::testConnection);
    connect(discover_, &QPushButton::clicked, this, &MediaServersStep::discoverServers);
    progressTimer_->setInterval(100);
    connect(progressTimer_, &QTimer::timeout, this, [this] {
        // The total is 0 until the scan first reports, and the text set by discoverServers() stays
        // until then. After a report of 40 out of 200 the label reads "Scanning... (40/200)".
        if (progress_->total > 0)
            discoveryStatus_->setText(
                QStringLiteral("Scanning... (%1/%2)").arg(progress_->done.load()).arg(progress_->total.load()));
    });
    // Shows what the form already holds, for instance when the wizard builds this step again over
    // the same form.
    showForm();
}

MediaServersStep::~MediaServersStep() = default;

// Called for each result of the watch, so the old lines are removed first and the box is rebuilt
// from the rows given.
void MediaServersStep::showSavedServers(const std::vector<ServerConnectionRow>& rows) {
    while (QLayoutItem* item = savedLines_->takeAt(0)) {
        if (QWidget* widget = item->widget()) widget->deleteLater();
        delete item;
    }
    // Must run before the early return, since an empty list has to hide a panel that was visible
    // before.
    savedBox_->parentWidget()->setVisible(!rows.empty());
    if (rows.empty()) return;
    savedLines_->addWidget(toneLabel(servers::alreadyConfiguredServersText(rows.size()), 13, TextTone::Primary, 600));
    savedLines_->addWidget(toneLabel(QStringLiteral("Skip this step to keep using them, or add another connection below."),
                                     12, TextTone::Muted));
    for (const QString& line : servers::alreadyConfiguredServerLines(rows)) {
        savedLines_->addWidget(toneLabel(line, 12, TextTone::Secondary));
    }
}

// Copies the whole form into the widgets and brings buttons, rings and help texts in line with the
// flags. Call it after changing form_, testing_ or discovering_ from code, because the widgets do
// not follow those by themselves.
void MediaServersStep::showForm() {
    filling_ = true;
    type_->setValue(form_.serverType == u"emby" ? std::nullopt : std::optional<QString>(form_.serverType));
    // setText() moves the cursor to the end and drops the selection and undo history, so a field
    // that already shows the right text is left untouched.
    const auto fill = [](QLineEdit* field, const QString& text) {
        if (field->text() != text) field->setText(text);
    };
    fill(host_, form_.host);
    fill(port_, form_.port);
    fill(token_, form_.token);
    fill(name_, form_.name);
    fill(prefix_, form_.mediaPathPrefix);
    ssl_->setChecked(form_.useSsl);
    local_->setChecked(form_.runsOnThisMachine);
    // Has to be cleared once the fields are set; if it stayed true, typing would no longer reach
    // the form.
    filling_ = false;
    // Each type other than Plex takes the API key path. With "emby", for example, the port hint is
    // 8096, the token hint is "API key" and the help is visible with Emby in its title; with
    // "plex" the hint is 32400 and the help is hidden.
    const bool plex = form_.serverType == u"plex";
    port_->setPlaceholderText(plex ? QStringLiteral("32400") : QStringLiteral("8096"));
    token_->setPlaceholderText(plex ? QStringLiteral("Plex token") : QStringLiteral("API key"));
    const QString label = form_.serverType == u"emby" ? QStringLiteral("Emby") : QStringLiteral("Jellyfin");
    keyHelp_->setVisible(!plex);
    keyHelpTitle_->setText(u"How to get your " + label + u" API key");
    keyHelpText_->setText(apiKeyHelpText(label));
    test_->setEnabled(!testing_);
    testRing_->setVisible(testing_);
    discover_->setEnabled(!discovering_);
    // The icon gives way to the ring during a scan. Afterwards it is drawn anew, which picks up
    // the current palette and pixel ratio.
    discover_->setIcon(discovering_ ? QIcon() : searchIcon(paletteOf(this).textPrimaryColor(), devicePixelRatioF()));
    discoverRing_->setVisible(discovering_);
    showMessage();
}

// Redraws the verdict beside the test button and the message box from form_.verified and
// form_.message. It touches no input field, so the edit handlers can call it while the user types.
void MediaServersStep::showMessage() {
    verified_->setText(form_.verified ? QStringLiteral("✓ Verified")
                                      : QStringLiteral("Connection must be tested before saving. Leave blank to skip."));
    const AppPalette colours = paletteOf(this);
    QPalette verifiedColours = verified_->palette();
    verifiedColours.setColor(QPalette::WindowText, form_.verified ? colours.successColor() : colours.textMutedColor());
    verified_->setPalette(verifiedColours);
    message_->setVisible(!form_.message.isEmpty());
    message_->setText(form_.message);
    QColor tone = colours.successColor();
    // An unverified form gives the error colour. A verified one gives the success colour, unless
    // its message contains "Not admin", which gives the caution colour. The choice hangs on that
    // exact wording, so a change to the message text must be matched here.
    if (!form_.verified) tone = colours.errorTextColor();
    else if (form_.message.contains(u"Not admin")) tone = colours.cautionTintColor();
    QColor tint = tone;
    // The background is the same colour at 10% opacity, so the text stays readable on it.
    tint.setAlphaF(0.1);
    message_->setAutoFillBackground(true);
    QPalette messageColours = message_->palette();
    messageColours.setColor(QPalette::Window, tint);
    message_->setPalette(messageColours);
}

// Also usable without the button, so it checks testing_ itself; only one test runs at a time.
void MediaServersStep::testConnection() {
    if (testing_) return;
    // Normalising comes before the check for missing values and before the address is built, so
    // both work on the cleaned host. The showForm() after it lets the user see what was made of
    // their input.
    servers::normalizeServerHostField(form_);
    showForm();
    const QString missing = servers::setupServerMissingText(form_);
    if (!missing.isEmpty()) {
        form_.message = missing;
        showMessage();
        return;
    }
    // Set before showForm(), which reads it to disable the button and show the ring. The old
    // message is cleared so that it doesn't stand beside a running test.
    testing_ = true;
    form_.message.clear();
    showForm();
    // The values are copied here on the UI thread and captured by value, so the worker never reads
    // form_ while the user edits it.
    const QString type = form_.serverType;
    const QString base = servers::buildServerBaseUrl(form_);
    const QString token = form_.token.trimmed();
    auto work = [type, base, token](std::stop_token) { return servers::testSetupServer(type, base, token); };
    if (!services_.runInBackground) {
        // Without a runner the test blocks this call and its result is applied before
        // testConnection() returns.
        testDone(work({}));
        return;
    }
    continueOnThreadOf(this, resultOnRunner<servers::SetupServerTest>(services_.runInBackground, std::move(work)),
                       [this](const servers::SetupServerTest& outcome) { testDone(outcome); });
}

// Both ways of running a test end here. The flag is cleared before showForm() so that the button
// becomes usable again after a failure as well as a success.
void MediaServersStep::testDone(const servers::SetupServerTest& outcome) {
    testing_ = false;
    form_.verified = outcome.verified;
    form_.message = outcome.message;
    // The server's own name only fills an empty field: a name the user typed stays, and a failed
    // test fills in nothing.
    if (outcome.verified && form_.name.isEmpty()) form_.name = outcome.serverName;
    showForm();
}

void MediaServersStep::discoverServers() {
    // Besides the missing service this refuses a second scan while one runs, since both would
    // write to the same progress_ counters.
    if (discovering_ || !services_.discover) return;
    discovering_ = true;
    // The rows of the last scan are removed at once, so they can't be taken for results of the new
    // one.
    discovered_.clear();
    showDiscovered();
    discoveryStatus_->setText(QStringLiteral("Scanning local network..."));
    // Reset before the timer starts; otherwise the first tick could show the counts of the
    // previous scan.
    progress_->done = 0;
    progress_->total = 0;
    progressTimer_->start();
    showForm();
    // Captures the discover function and the counters but not `this`, so the scan itself does not
    // touch the widget from the worker thread.
    auto work = [discover = services_.discover, progress = progress_](std::stop_token) {
        return discover([progress](int done, int total) {
            progress->done = done;
            progress->total = total;
        });
    };
    if (!services_.runInBackground) {
        discoveryDone(work({}));
        return;
    }
    continueOnThreadOf(this,
                       resultOnRunner<std::vector<servers::DiscoveredServer>>(services_.runInBackground, std::move(work)),
                       [this](const std::vector<servers::DiscoveredServer>& found) { discoveryDone(found); });
}

void MediaServersStep::discoveryDone(const std::vector<servers::DiscoveredServer>& found) {
    // Stopped before the result text is set: the total is still above 0 after a scan that
    // reported, so another tick would write "Scanning..." over the result.
    progressTimer_->stop();
    discovering_ = false;
    discovered_ = found;
    discoveryStatus_->setText(found.empty() ? QStringLiteral("No servers found on the local network.")
                                            : QStringLiteral("Found %1 server(s):").arg(found.size()));
    showDiscovered();
    showForm();
}

// Rebuilds the rows from discovered_. It is called with an empty list when a scan starts, to clear
// them, and again when the scan ends.
void MediaServersStep::showDiscovered() {
    while (QLayoutItem* item = discoveredRows_->takeAt(0)) {
        if (QWidget* widget = item->widget()) widget->deleteLater();
        delete item;
    }
    for (const servers::DiscoveredServer& server : discovered_) {
        QPushButton* line = secondaryButton(server.serverType.toUpper() + u" — " + server.url);
        // The server is captured by value, so the row doesn't depend on discovered_, which the
        // next scan clears. A click only fills the form and doesn't start a test.
        connect(line, &QPushButton::clicked, this, [this, server] {
            form_.chooseDiscovered(server);
            // Shows the chosen server in the fields; the filling_ guard keeps this from counting
            // as typing.
            showForm();
        });
        discoveredRows_->addWidget(line, 0, Qt::AlignLeft);
    }
}

}  // namespace vlx
