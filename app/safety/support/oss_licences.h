#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace vlx::support {

// One entry of the licences dialog: a library's name and its notices.
using LicenceEntry = std::pair<QString, QStringList>;

inline constexpr auto kLinkedLibrariesHeading = "## Libraries linked into this build";
inline constexpr auto kNativeProgramsHeading = "## Native programs used beside the application";

// The entries of the licences dialog from the two text assets: every library
// of the notices file's "linked" section that `shippedPackagesJson` does not
// list under "devOnly", and every native program (named with
// " (bundled component)"), sorted by name without regard to case. Either
// asset failing leaves out only what it would have given (logged).
QList<LicenceEntry> loadOssLicences(const QByteArray& shippedPackagesJson, const QString& noticesMarkdown);

// The "### name" pieces of one section of the notices file, in order.
QList<std::pair<QString, QString>> noticeSection(const QString& markdown, const QString& heading);

}  // namespace vlx::support
