#include "app/safety/ui/support/diagnostics_section.h"

#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/notices.h"
#include "app/ui_kit/ui_scope.h"

#include <QCheckBox>
#include <QDebug>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace vlx::support {

using namespace Qt::StringLiterals;

namespace {

constexpr std::chrono::seconds kSavedNoticeDuration{8};

}  // namespace

void pickDiagnosticsSavePath(QWidget* parent, const QString& suggestedName,
                             std::function<void(std::optional<QString>)> chosen) {
    auto* dialog = new QFileDialog(
        parent, QStringLiteral("Save diagnostics file"),
        QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(suggestedName),
        QStringLiteral("Zip archives (*.zip)"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setDefaultSuffix(QStringLiteral("zip"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto answered = std::make_shared<bool>(false);
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [chosen, answered](const QString& path) {
        *answered = true;
        chosen(path);
    });
    QObject::connect(dialog, &QFileDialog::finished, dialog, [chosen, answered](int) {
        if (!*answered) chosen(std::nullopt);
    });
    dialog->open();
}

DiagnosticsSection::DiagnosticsSection(DiagnosticsSectionServices services, QWidget* parent)
    : QWidget(parent),
      services_(std::move(services)),
      fullPaths_(new QCheckBox(QStringLiteral("Include full file paths"), this)),
      collect_(secondaryButton(QStringLiteral("Collect diagnostics file"), this)),
      ring_(new ProgressRing(14, 2, this)) {
    setObjectName(QStringLiteral("diagnostics-section"));
    collect_->setObjectName(QStringLiteral("collect-diagnostics"));
    fullPaths_->setToolTip(QStringLiteral("Off: every file path in the file is replaced by <path>."));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* line = new QHBoxLayout;
    ring_->hide();
    line->addWidget(ring_);
    line->addWidget(collect_);
    line->addWidget(fullPaths_);
    line->addStretch(1);
    column->addLayout(line);
    column->addWidget(toneLabel(QStringLiteral("Package recent errors and app info into a zip you can attach to a "
                                               "ticket — nothing is sent automatically, and no password or token is "
                                               "in it."),
                                11, TextTone::Muted, 400, this));
    connect(collect_, &QPushButton::clicked, this, &DiagnosticsSection::collect);
    new RestyleHook(collect_, [this] { setCollecting(ring_->isVisibleTo(this)); });
}

void DiagnosticsSection::setCollecting(bool collecting) {
    collect_->setEnabled(!collecting);
    ring_->setVisible(collecting);
    // While the file is made the ring stands in place of the button's icon.
    collect_->setIcon(
        collecting ? QIcon()
                   : QIcon(tintedPixmap(appIcon(QStringLiteral("download")), paletteOf(collect_).textSecondaryColor(),
                                        16, collect_->devicePixelRatioF())));
}

void DiagnosticsSection::collect() {
    setCollecting(true);
    const GuardedPost post(this);
    services_.pickSavePath(
        this, diagnosticsFileName(QDateTime::currentDateTime()), [this, post](std::optional<QString> path) {
            post([this, path] {
                if (!path) {
                    setCollecting(false);
                    return;
                }
                continueOnThreadOf(
                    this, services_.auditLog(),
                    [this, chosen = *path](const Result<Json, QString>& answer) { build(chosen, auditLines(answer)); });
            });
        });
}

void DiagnosticsSection::build(const QString& path, Result<std::vector<Json>> audit) {
    BundlePrivacy privacy;
    privacy.includeFullPaths = fullPaths_->isChecked();
    DiagnosticsFacts facts = services_.facts();
    auto saved = resultOnRunner<Result<void>>(
        services_.runner,
        [=, secrets = services_.knownSecrets,
         supportId = services_.supportId](std::stop_token) mutable -> Result<void> {
            privacy.knownSecrets = secrets();
            if (supportId) facts.supportId = supportId();
            const auto zip = buildDiagnosticsZip(collectDiagnosticsContent(facts, audit), privacy);
            if (!zip) return tl::make_unexpected(zip.error());
            return saveDiagnosticsBundle(path, *zip);
        });
    continueOnThreadOf(this, saved, [this, path](const Result<void>& result) {
        setCollecting(false);
        const bool onSupport = services_.host == DiagnosticsHost::supportScreen;
        if (!result) {
            qWarning().noquote() << (onSupport ? u"SupportScreen"_s : u"AboutPanel"_s) +
                                        u": diagnostics collect failed: " + result.error();
            showTextNotice(this, QStringLiteral("Could not save diagnostics"),
                           {result.error(), std::chrono::milliseconds(5000),
                            QStringLiteral("The file could not be written. Try a different folder.")});
            return;
        }
        QLabel* text = plainLabel(
            u"Saved to " + path +
            (onSupport ? u" — attach it to your ticket or email."_s : u" — attach it to a support ticket or email."_s));
        text->setWordWrap(true);
        NoticeHost::of(this)->show({QStringLiteral("Diagnostics saved"), text, NoticeSeverity::Success, true, true},
                                   kSavedNoticeDuration);
    });
}

}  // namespace vlx::support
