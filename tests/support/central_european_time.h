#pragma once

#include <QByteArray>

#include <ctime>

namespace vlx::test {

// Local time is Central European time (UTC+1, UTC+2 in summer) while this
// exists, so that texts of local times carry a known offset on any machine.
class CentralEuropeanTime {
public:
    CentralEuropeanTime() : previous_(qgetenv("TZ")), hadPrevious_(qEnvironmentVariableIsSet("TZ")) {
        // A POSIX rule, so that no time-zone database is needed.
        qputenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
        tzset();
    }
    ~CentralEuropeanTime() {
        if (hadPrevious_) {
            qputenv("TZ", previous_);
        } else {
            qunsetenv("TZ");
        }
        tzset();
    }
    CentralEuropeanTime(const CentralEuropeanTime&) = delete;
    CentralEuropeanTime& operator=(const CentralEuropeanTime&) = delete;

private:
    QByteArray previous_;
    bool hadPrevious_;
};

}  // namespace vlx::test
