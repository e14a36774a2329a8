#pragma once

#include "app/browse/fetch_missing/fetch_missing.h"
#include "app/browse/fetch_missing/fetch_missing_work.h"
#include "app/browse/ui/fetch_missing/fetch_missing_dialog.h"

#include <QPushButton>

#include <memory>

namespace vlx {

class LibraryDatabase;
class SettingsStore;

struct FetchMissingButtonServices {
    std::shared_ptr<LibraryDatabase> database;
    // Where online mode is read, at every press.
    SettingsStore& settings;
    FetchMissingWork work;
};

// The toolbar button "Fetch missing" of the Movies and TV Shows pages. A
// press counts what the library lacks on the database worker, shows "Fetch
// what is missing", starts what the user ticked and says in a notice what
// was started or already running. Each step after a wait goes on only while
// the button's page is shown; the button is disabled while a press is under
// way.
class FetchMissingButton : public QPushButton {
    Q_OBJECT
public:
    explicit FetchMissingButton(FetchMissingButtonServices services, QWidget* parent = nullptr);

    // What a press does.
    void fetchMissing();

Q_SIGNALS:
    // The dialog is open (for the pages' tests and walkthroughs).
    void dialogShown(vlx::FetchMissingDialog* dialog);
    // A press has ended, whatever its outcome.
    void finished();

private:
    void showDialog(const FetchMissingCounts& counts, bool online);
    void end();

    FetchMissingButtonServices services_;
};

// The button over what the application offers.
FetchMissingButton* createFetchMissingButton(std::shared_ptr<LibraryDatabase> database, SettingsStore& settings,
                                             FetchMissingServices services, QWidget* parent = nullptr);

}  // namespace vlx
