#include "app/platform/system_error_text.h"

#include <cerrno>
#include <cstring>

namespace vlx {

QString systemErrorText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

QString lastSystemErrorText() {
    return systemErrorText(errno);
}

}  // namespace vlx
