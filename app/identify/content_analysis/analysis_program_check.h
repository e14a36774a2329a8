#pragma once

#include <QString>
#include <QStringList>

#include "app/base/result.h"

namespace vlx {

// Decides whether an outside program named in the settings (the OCR program,
// the speech program) may run. No screen writes those settings, so whoever can
// edit the settings file picks what runs; only a program that looks installed
// is accepted: an absolute path to a regular, runnable file that neither the
// group nor everyone may write, in a folder that only its owner may change
// (a sticky folder aside), and that lies, before and after following links,
// outside every refused folder. Library folders, temporary folders and the
// application's own data folders are refused: files land there that the user
// did not install as programs.
class AnalysisProgramCheck {
public:
    explicit AnalysisProgramCheck(QStringList refusedFolders);

    // The refused folders of this system apart from the library folders: the
    // temporary folders and the application's settings and data folders.
    static QStringList systemRefusedFolders();
    // Those with the library folders added.
    static AnalysisProgramCheck forLibraryRoots(const QStringList& libraryRoots);

    // The program's resolved path, to be run as it stands, or a sentence that
    // says why it may not run. Looks at the disk: call it off the UI thread.
    Result<QString> check(const QString& programPath) const;

    const QStringList& refusedFolders() const { return refusedFolders_; }

private:
    QStringList refusedFolders_;
};

}  // namespace vlx
