#pragma once

#include "app/media/transcode/queue_originals_choice.h"

#include <QWidget>

#include <functional>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace vlx {

class AppComboBox;

// Where the queue dialog's originals block reads its lists and adds to them.
struct QueueOriginalsServices {
    // Every storage tier and remote source, read on the UI thread.
    std::function<OriginalsDestinations()> loadDestinations;
    // The quick-add dialogs; `onAdded` runs once the new row is stored.
    std::function<void(QWidget* context, std::function<void()> onAdded)> addStorageTier;
    std::function<void(QWidget* context, std::function<void()> onAdded)> addRemoteSource;
    // The folder picker for a custom destination; none when cancelled.
    // Without it "Browse…" is shown disabled with the reason.
    std::function<std::optional<QString>(QWidget* parent)> pickFolder;
};

// "Original file:" of the queue dialog: what a replacing conversion does with
// the file it replaces, and where a moved original goes. Collects the choice
// only; the queue checks that the target exists.
class QueueOriginalsBlock : public QWidget {
    Q_OBJECT
public:
    explicit QueueOriginalsBlock(QueueOriginalsServices services, QWidget* parent = nullptr);

    const QueueOriginalsState& state() const { return state_; }
    const OriginalsDestinations& destinations() const { return destinations_; }
    // Why the typed custom folder cannot take originals, while that handling
    // is chosen.
    std::optional<QString> problem() const;
    // Reads the tiers and sources again and redraws; a chosen row that is
    // still there stays chosen, a new one is not chosen by itself.
    void reloadTiersAndSources();

Q_SIGNALS:
    void changed();

private:
    void rebuildLists();
    void browse();
    void refresh();

    QueueOriginalsServices services_;
    QueueOriginalsState state_;
    OriginalsDestinations destinations_;
    QButtonGroup* handlings_ = nullptr;
    QWidget* tierPanel_ = nullptr;
    QVBoxLayout* tierList_ = nullptr;
    QWidget* sourcePanel_ = nullptr;
    QVBoxLayout* sourceList_ = nullptr;
    QWidget* customPanel_ = nullptr;
    QLineEdit* customFolder_ = nullptr;
    QLabel* folderProblem_ = nullptr;
    QCheckBox* keepStructure_ = nullptr;
    QLabel* deleteWarning_ = nullptr;
};

}  // namespace vlx
