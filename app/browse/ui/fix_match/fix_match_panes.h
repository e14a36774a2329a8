#pragma once

#include "app/browse/fix_match/fix_dialog_model.h"

#include <QListWidget>
#include <QWidget>

#include <memory>
#include <vector>

class QFormLayout;

namespace vlx {

class PosterArtLookups;

// The left side of the Fix match dialog: what the library holds now about
// the target, read-only, one label and value per row.
class WhatVlxHasPanel : public QWidget {
    Q_OBJECT
public:
    explicit WhatVlxHasPanel(QWidget* parent = nullptr);
    void setRows(const std::vector<PanelRow>& rows);

private:
    QFormLayout* rows_;
};

// The candidates of the latest search, one row each: a poster (once its
// bytes arrive), the name with its year, and the overview.
class CandidateList : public QListWidget {
    Q_OBJECT
public:
    CandidateList(std::shared_ptr<PosterArtLookups> posters, bool films, QWidget* parent = nullptr);
    // `unchecked`: the candidates are ids nobody could look up.
    void setCandidates(const std::vector<MatchCandidate>& candidates, bool unchecked = false);

private:
    std::shared_ptr<PosterArtLookups> posters_;
    bool films_;
    // Posters of an earlier list that arrive late are dropped.
    quint64 generation_ = 0;
};

}  // namespace vlx
