#include "app/subtitles/ui/speech/model_terms_dialog.h"

#include "app/subtitles/speech/model_terms.h"
#include "app/ui_kit/basic_controls.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace vlx {

bool askTermsAcceptance(QWidget* parent, const ModelProfile& profile) {
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("model-terms-dialog"));
    dialog.setWindowTitle(termsName(profile));
    auto* column = new QVBoxLayout(&dialog);
    column->addWidget(toneLabel(QStringLiteral("%1 is published under the %2, not an open-source licence. Read them "
                                               "before you download it.")
                                    .arg(profile.displayName, termsName(profile)),
                                13, TextTone::Primary));
    if (!profile.licenseUrl.trimmed().isEmpty()) {
        QPushButton* read = secondaryButton(QStringLiteral("Read the %1").arg(termsName(profile)));
        QObject::connect(read, &QPushButton::clicked, &dialog,
                         [url = profile.licenseUrl.trimmed()] { QDesktopServices::openUrl(QUrl(url)); });
        column->addWidget(read, 0, Qt::AlignLeft);
    }
    auto* agree = new QCheckBox(QStringLiteral("I agree to the %1").arg(termsName(profile)));
    column->addWidget(agree);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton* cancel = secondaryButton(QStringLiteral("Cancel"));
    QPushButton* accept = secondaryButton(QStringLiteral("Agree and download"));
    accept->setEnabled(false);
    QObject::connect(agree, &QCheckBox::toggled, accept, &QPushButton::setEnabled);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    QObject::connect(accept, &QPushButton::clicked, &dialog, &QDialog::accept);
    buttons->addWidget(cancel);
    buttons->addWidget(accept);
    column->addLayout(buttons);
    return dialog.exec() == QDialog::Accepted && agree->isChecked();
}

bool passTermsStep(QWidget* parent, SettingsStore& settings, const ModelProfile& profile) {
    if (!requiresTermsAcceptance(profile) || termsAccepted(settings, profile)) return true;
    if (!askTermsAcceptance(parent, profile)) return false;
    acceptTerms(settings, profile);
    return true;
}

}  // namespace vlx
