#include "app/core/core_provider.h"

#include "app/core/processing_center.h"
#include "app/core/settings_store.h"

#include <QDir>
#include <QThread>
#include <QThreadPool>

#include <algorithm>

namespace vlx {

namespace {

// Most background work waits on a child program, the disk or the network, and
// a short look (a probe before a dialog) must not queue behind two long runs
// on a two-core machine.
constexpr int kMinimumBackgroundThreads = 8;

}  // namespace

CoreProvider::CoreProvider(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)), background_(std::make_unique<QThreadPool>()) {
    background_->setMaxThreadCount(std::max(kMinimumBackgroundThreads, QThread::idealThreadCount()));
}

CoreProvider::~CoreProvider() = default;

bool CoreProvider::onboardingCompleted() const {
    return services_.settings.getBool(QStringLiteral("onboarding_completed")).value_or(false);
}

ProcessingCenter& CoreProvider::processingCenter() {
    return processing_.get([this] {
        const QString history = services_.appDataFolder.isEmpty()
                                    ? QString()
                                    : QDir(services_.appDataFolder).filePath(QStringLiteral("processing_history.json"));
        auto center = std::make_unique<ProcessingCenter>(history, &services_.clock);
        center->loadProcessingHistory();
        return center;
    });
}

void CoreProvider::runInBackground(std::function<void(std::stop_token)> work) {
    background_->start([work = std::move(work), stop = stopWork_.get_token()] { work(stop); });
}

bool CoreProvider::stopBackgroundWork(std::chrono::milliseconds limit) {
    stopWork_.request_stop();
    return background_->waitForDone(static_cast<int>(limit.count()));
}

void CoreProvider::askBackgroundWorkToStop() {
    stopWork_.request_stop();
}

void CoreProvider::aboutToShutdown() {
    stopWork_.request_stop();
    background_->waitForDone();
}

}  // namespace vlx
