#pragma once

#include <QString>

#include <optional>

namespace vlx {

// The name of the first graphics adapter, read from the kernel's files under
// `systemRoot` ("/" on a running system; tests hand in a folder of their own).
// The NVIDIA driver's own model name wins; otherwise the first display-class
// PCI device, named from the PCI id list when one is installed, else by its
// vendor. The bound kernel driver is appended (" [nvidia]"), so installing a
// driver changes the name and with it the capability scan's hardware signature.
// None when no display adapter is found.
std::optional<QString> readGpuName(const QString& systemRoot = QStringLiteral("/"));

}  // namespace vlx
