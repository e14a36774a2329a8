#pragma once

#include <QString>

namespace vlx {

// The error notice the library folders screen shows when a background job on a library
// folder fails: a title naming the folder, a message saying what did and did not happen,
// and the error as its details.
struct FolderJobNotice {
    QString title;
    QString message;
    QString details;
};

// The folders were saved, but scanning the library folder again failed.
FolderJobNotice folderRescanFailureNotice(const QString& folderName, const QString& error);

}  // namespace vlx
