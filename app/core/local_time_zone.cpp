/*
 * Points TZ at the system's zone file when TZ is unset and the file is readable.
 */
#include "app/core/local_time_zone.h"

#include <QtGlobal>

#include <ctime>

#include <unistd.h>

namespace vlx {

void readLocalTimeZoneOnce() {
    if (qEnvironmentVariableIsSet("TZ")) return;
    if (::access("/etc/localtime", R_OK) != 0) return;
    qputenv("TZ", ":/etc/localtime");
    ::tzset();
}

}  // namespace vlx
