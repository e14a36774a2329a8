#include "app/platform/crash_points.h"

#include <QByteArray>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <string>

namespace vlx {

namespace {

struct CrashPointSetting {
    std::string name;
    long count = 0;
};

// Read once: the environment of a running process does not change this.
const CrashPointSetting* setting() {
    static const CrashPointSetting* const parsed = []() -> const CrashPointSetting* {
        const QByteArray value = qgetenv("VLX_TEST_CRASHPOINT");
        const qsizetype colon = value.lastIndexOf(':');
        if (colon <= 0) return nullptr;
        bool ok = false;
        const long count = value.mid(colon + 1).toLong(&ok);
        if (!ok || count < 1) return nullptr;
        return new CrashPointSetting{value.left(colon).toStdString(), count};
    }();
    return parsed;
}

std::atomic<long> calls{0};

}  // namespace

void crashPoint(std::string_view name) {
    const CrashPointSetting* wanted = setting();
    if (wanted == nullptr || name != wanted->name) return;
    if (calls.fetch_add(1) + 1 == wanted->count) std::raise(SIGKILL);
}

}  // namespace vlx
