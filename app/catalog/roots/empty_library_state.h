#pragma once

#include <QObject>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

namespace vlx {

class LibraryDatabase;

// What a library page shows where its roots would be listed.
enum class StoragePageBody {
    loading,       // the roots are not known yet
    roots,         // at least one root
    emptyLibrary,  // no root, first-run setup done: "Your library is empty"
    setupWizard,   // no root and first-run setup never finished
};

// The body for the number of library roots (nothing while unknown) and
// whether first-run setup has finished.
StoragePageBody storagePageBody(std::optional<std::size_t> rootCount, bool onboardingCompleted);

// Follows the library roots and tells which body to show. Lives on the UI
// thread; the roots are read on the database worker. `onboardingCompleted`
// is asked again each time the roots change.
class EmptyLibraryState : public QObject {
    Q_OBJECT
public:
    EmptyLibraryState(std::shared_ptr<LibraryDatabase> database, std::function<bool()> onboardingCompleted,
                      QObject* parent = nullptr);

    StoragePageBody body() const { return body_; }

Q_SIGNALS:
    void changed();

private:
    std::function<bool()> onboardingCompleted_;
    StoragePageBody body_ = StoragePageBody::loading;
};

}  // namespace vlx
