/*
 * Proposes, for each server with unpaired sample paths, which leading part of those paths stands
 * for which local folder, and passes the chosen prefix on when the user applies it. Library roots
 * arrive from a watched query or through setRootPaths(), and each new list or picked option runs
 * rebuild(), which discards the widgets and infers the suggestions again. Picks are kept by server
 * id outside the widgets, so they survive that. If no server gets a suggestion, one box of advice
 * with a link to the settings takes the place of the blocks.
 */
#include "app/match_audit/ui/path_mapping_card.h"

#include "app/catalog/roots/server_path_inference.h"
#include "app/catalog/scan/scan_rows.h"
#include "app/db/streams/watched_query.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/choice_controls.h"
#include "app/ui_kit/link_button.h"
#include "app/ui_kit/ui_scope.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vlx {

namespace {

// For display only: the empty prefix is a real option, and its value stays empty when picked or
// applied.
QString shownPrefix(const QString& text) {
    return text.isEmpty() ? QStringLiteral("(no prefix)") : text;
}

// The choice when it is still among the options, else the suggestion's own.
QString choiceOrSuggested(QHash<QString, QString>& chosen, const QString& serverId, const QString& suggested,
                          const QStringList& options) {
    // The first suggestion is stored as if it had been picked. If "/data" was suggested first and
    // new roots later lead to "/data/films", the card stays on "/data" as long as that is still an
    // option.
    if (!chosen.contains(serverId)) chosen.insert(serverId, suggested);
    const QString choice = chosen.value(serverId);
    // A choice that is no longer offered is passed over but not erased, so it comes back if a
    // later list of options contains it again.
    return options.contains(choice) ? choice : suggested;
}

// A small label over a full-width choice of the given texts.
QWidget* pathPrefixPicker(const QString& label, const QString& value, const QStringList& options,
                          std::function<void(const QString&)> onPicked, const QString& name) {
    auto* picker = new QWidget;
    auto* column = new QVBoxLayout(picker);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(toneLabel(label, 11, TextTone::Secondary, 600));
    QList<ComboOption> choices;
    // Each option keeps its raw text as the value and gets the readable form as the label, so
    // onPicked receives "" and not "(no prefix)".
    for (const QString& option : options) choices << comboOption(option, shownPrefix(option));
    AppComboBox* box = comboBox(value, choices, std::move(onPicked), VlxComboWidth::Fill);
    box->setObjectName(name);
    column->addWidget(box);
    return picker;
}

QWidget* boxAround(QWidget* content, const QString& name) {
    QWidget* box = surfacePanel(content);
    box->setObjectName(name);
    return box;
}

}  // namespace

PathMappingCard::PathMappingCard(PathMappingCardServices services, QMap<QString, QStringList> samples,
                                 QWidget* parent)
    : QWidget(parent), services_(std::move(services)), samples_(std::move(samples)) {
    setObjectName(QStringLiteral("pathMappingCard"));
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(10);
    new RestyleHook(this, [this] { restyle(); });
    // Without a database the roots come only from setRootPaths(). The layout has to exist before
    // this point, because an answer from the watch leads to rebuild().
    if (services_.database) {
        watchQuery<std::vector<LibraryRoot>>(
            this, services_.database, {QStringLiteral("library_roots")},
            [](DbSession& session) { return loadLibraryRoots(session); },
            [this](const DbResult<std::vector<LibraryRoot>>& rows) {
                QStringList paths;
                // A failed read counts as an empty list: it replaces the roots known so far.
                for (const LibraryRoot& root : rows.value_or(std::vector<LibraryRoot>{})) paths << root.path;
                setRootPaths(paths);
            });
    }
    // Gives the card its first content without waiting for the query to answer.
    rebuild();
}

// The colours are written into the markup, so a theme change means composing each sentence again
// from its stored prefix and folder. All four values go into one arg() call, which fills the
// places in a single pass: a folder named "%1" stays as it is. The paths are escaped because the
// label shows rich text.
void PathMappingCard::restyle() {
    const AppPalette palette = paletteOf(this);
    for (const Sentence& sentence : sentences_) {
        sentence.label->setText(
            QStringLiteral("Your server sees files under <b style=\"color:%1\">%2</b>. The matching local folder is "
                           "<b style=\"color:%3\">%4</b>. Map them?")
                .arg(palette.accent().color().name(), shownPrefix(sentence.prefix).toHtmlEscaped(),
                     palette.contrastOkColor().name(), sentence.folder.toHtmlEscaped()));
    }
}

void PathMappingCard::setRootPaths(QStringList paths) {
    roots_ = std::move(paths);
    rebuild();
}

void PathMappingCard::rebuild() {
    // These entries point to labels that are about to be deleted, so they go first; otherwise
    // restyle() could write to a dead label.
    sentences_.clear();
    while (QLayoutItem* item = layout_->takeAt(0)) {
        // Deleting a layout item does not delete its widget. The widget goes later, not at once,
        // because this can run from the signal of a combo box inside the block being removed.
        if (QWidget* widget = item->widget()) widget->deleteLater();
        delete item;
    }
    setVisible(!samples_.isEmpty());
    if (samples_.isEmpty()) return;
    std::vector<QWidget*> blocks;
    for (auto it = samples_.cbegin(); it != samples_.cend(); ++it) {
        // A server without a suggestion is left out silently as long as another one has a block.
        if (const auto suggestion = inferServerPathMapping(roots_, it.value()))
            blocks.push_back(suggestionBlock(it.key(), *suggestion));
    }
    // Blocks are made before anything enters the layout, so the title appears only when there is
    // something under it.
    if (blocks.empty()) {
        layout_->addWidget(manualAdvice());
        return;
    }
    QLabel* title = toneLabel(QStringLiteral("Map the server to your library"), 14, TextTone::Primary, 600);
    title->setAlignment(Qt::AlignHCenter);
    layout_->addWidget(title);
    for (QWidget* block : blocks) layout_->addWidget(block);
    // The sentence labels were made empty; this call gives them their text, once they are in the
    // card.
    restyle();
    auto* manual = new LinkButton(QStringLiteral("Or edit it manually in Server Integrations"));
    manual->setObjectName(QStringLiteral("pathMappingEditManually"));
    connect(manual, &QPushButton::clicked, this, [this] { services_.openServerSettings(); });
    layout_->addWidget(manual, 0, Qt::AlignHCenter);
}

// Builds one server's block for the pair in force now. Picking another option stores it and
// rebuilds the whole card, so nothing in a block is updated in place.
QWidget* PathMappingCard::suggestionBlock(const QString& serverId, const ServerPathSuggestion& suggestion) {
    const QString prefix =
        choiceOrSuggested(chosenPrefix_, serverId, suggestion.serverPrefix, suggestion.serverCandidates);
    const QString folder = choiceOrSuggested(chosenFolder_, serverId, suggestion.libraryRoot, suggestion.libraryRoots);

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    QLabel* sentence = toneLabel(QString(), 13, TextTone::Primary);
    sentence->setObjectName(u"pathMappingSentence-" + serverId);
    sentence->setTextFormat(Qt::RichText);
    // Recorded so that restyle() can write the text now and again after a theme change.
    sentences_.push_back({sentence, prefix, folder});
    column->addWidget(sentence);

    auto* pickers = new QHBoxLayout;
    pickers->addWidget(pathPrefixPicker(QStringLiteral("Server path"), prefix, suggestion.serverCandidates,
                                        [this, serverId](const QString& picked) {
                                            chosenPrefix_.insert(serverId, picked);
                                            rebuild();
                                        },
                                        u"pathMappingServerPath-" + serverId),
                       1);
    pickers->addWidget(toneLabel(QStringLiteral("→"), 16, TextTone::Muted, 400, nullptr, false), 0, Qt::AlignBottom);
    pickers->addWidget(pathPrefixPicker(QStringLiteral("Local folder"), folder, suggestion.libraryRoots,
                                        [this, serverId](const QString& picked) {
                                            chosenFolder_.insert(serverId, picked);
                                            rebuild();
                                        },
                                        u"pathMappingLocalFolder-" + serverId),
                       1);
    column->addLayout(pickers);

    // The score belongs to the inferred suggestion, not to the pair the user may have picked
    // since, so the caution at a score of 0 stays after a new pick.
    const QString example =
        (suggestion.score > 0 ? QStringLiteral("Example: ")
                              : QStringLiteral("We couldn't match a sample path automatically — double-check the "
                                               "pair above before applying. Example: ")) +
        suggestion.samplePath;
    QLabel* exampleLine = toneLabel(example, 11, TextTone::Muted);
    exampleLine->setObjectName(u"pathMappingExample-" + serverId);
    column->addWidget(exampleLine);

    auto* actions = new QHBoxLayout;
    auto* apply = new PrimaryButton(QStringLiteral("Apply mapping"));
    apply->setObjectName(u"pathMappingApply-" + serverId);
    // The keys of the samples must be decimal ids: "7" becomes 7, while text that is not a number
    // would become 0.
    const qint64 id = serverId.toLongLong();
    // The handler keeps the prefix of this build. That stays right because a new pick replaces the
    // button along with its block.
    connect(apply, &QPushButton::clicked, this, [this, id, prefix] { services_.applyPrefix(id, prefix); });
    actions->addWidget(apply);
    actions->addWidget(
        toneLabel(QStringLiteral("Re-scans automatically after applying."), 11, TextTone::Muted, 400, nullptr, false));
    actions->addStretch(1);
    column->addLayout(actions);
    return boxAround(content, u"pathMappingBlock-" + serverId);
}

// Tells two causes apart: with no roots there is nothing to match against, and with roots the
// inference found no pair, so only the manual setting is left.
QWidget* PathMappingCard::manualAdvice() const {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    QLabel* advice = toneLabel(
        roots_.isEmpty()
            ? QStringLiteral("Add a library root first, then re-scan — we'll suggest the mapping automatically once "
                             "there are local folders to match against.")
            : QStringLiteral("We couldn't infer a path mapping from the server's paths and your library roots. Open "
                             "Server Integrations and set the media path prefix manually."),
        13, TextTone::Secondary);
    advice->setObjectName(QStringLiteral("pathMappingAdvice"));
    advice->setAlignment(Qt::AlignHCenter);
    column->addWidget(advice);
    auto* open = new LinkButton(QStringLiteral("Open Server Integrations settings"));
    open->setObjectName(QStringLiteral("pathMappingOpenSettings"));
    connect(open, &QPushButton::clicked, this, [this] { services_.openServerSettings(); });
    column->addWidget(open, 0, Qt::AlignHCenter);
    return boxAround(content, QStringLiteral("pathMappingManual"));
}

}  // namespace vlx
