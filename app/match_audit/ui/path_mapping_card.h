#pragma once

#include <QHash>
#include <QMap>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace vlx {

class LibraryDatabase;
struct ServerPathSuggestion;

struct PathMappingCardServices {
    // Follows the library roots.
    std::shared_ptr<LibraryDatabase> database;
    // "Apply mapping": saves the server's (id) media path prefix and scans again.
    std::function<void(qint64 serverId, const QString& prefix)> applyPrefix;
    // Both links: the Server Integrations settings.
    std::function<void()> openServerSettings;
};

// Under the page's "couldn't correlate" message: for each server whose paths
// the last scan could not pair, which leading part of its paths stands for
// which library root, with the other candidates to pick from and "Apply
// mapping". Only the prefix is saved; the root is shown so that the user can
// check the pair. Choices last as long as the card.
class PathMappingCard : public QWidget {
    Q_OBJECT
public:
    PathMappingCard(PathMappingCardServices services, QMap<QString, QStringList> samples, QWidget* parent = nullptr);

    void setRootPaths(QStringList paths);
    const QMap<QString, QStringList>& samples() const { return samples_; }

private:
    void rebuild();
    QWidget* suggestionBlock(const QString& serverId, const ServerPathSuggestion& suggestion);
    QWidget* manualAdvice() const;
    // The sentences' colours follow the theme.
    void restyle();

    PathMappingCardServices services_;
    QMap<QString, QStringList> samples_;  // server id to unpaired paths
    QStringList roots_;
    QHash<QString, QString> chosenPrefix_;
    QHash<QString, QString> chosenFolder_;
    QVBoxLayout* layout_ = nullptr;
    struct Sentence {
        QLabel* label;
        QString prefix;
        QString folder;
    };
    std::vector<Sentence> sentences_;
};

}  // namespace vlx
