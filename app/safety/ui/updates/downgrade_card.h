#pragma once

#include "app/core/guarded_continuation.h"
#include "app/safety/updates/downgrade_offer.h"

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace vlx {
class LinkButton;
class ProgressRing;
}  // namespace vlx

namespace vlx::updates {

// What the card needs from the program.
struct DowngradeCardServices {
    // Both blocking; they run on `runner` and give up when its stop token
    // fires (the program closes).
    std::function<std::optional<DowngradeOffer>(std::stop_token stop)> findOffer;
    std::function<Result<QString>(const DowngradeOffer&, std::stop_token stop)> download;
    // Marks the version being left as skipped (UI thread).
    std::function<void()> skipRunningVersion;
    std::function<bool()> onlineModeOn;
    // Whether this build takes updates at all (it carries a release key):
    // without one the release host is never asked.
    std::function<bool()> updatesOn;
    BackgroundRunner runner;
};

// "Having trouble with this version?": offers the version before this one
// from the channel's feed and, once the user confirms, downloads and verifies
// it into the private folder for the user to install. Nothing is installed or
// started. Takes no room while there is nothing to offer.
class DowngradeCard : public QWidget {
    Q_OBJECT
public:
    explicit DowngradeCard(DowngradeCardServices services, QWidget* parent = nullptr);

    const std::optional<DowngradeOffer>& offer() const { return offer_; }

Q_SIGNALS:
    // The offer check ended (with or without an offer).
    void offerChecked();

private:
    void showOffer();
    void confirm();
    void download();

    DowngradeCardServices services_;
    std::optional<DowngradeOffer> offer_;
    bool busy_ = false;
    QString downloaded_;
    QLabel* line_;
    LinkButton* reinstall_;
    ProgressRing* ring_;  // with the busy text while the download runs
    QLabel* busyText_;
    QLabel* error_;
    QPushButton* showFile_;
};

}  // namespace vlx::updates
