#pragma once

#include <QFrame>

class QVBoxLayout;

namespace vlx {

class PipelineLanes;
class SettingsStore;

// "Pipeline runs": files at once and the transcode and subtitle slots. A pick
// is stored through the lane settings and applied to the live lanes at once;
// the boxes show the lanes' numbers and follow their changes.
class RunLimitsCard : public QFrame {
    Q_OBJECT
public:
    RunLimitsCard(PipelineLanes& lanes, SettingsStore& settings, QWidget* parent = nullptr);
    ~RunLimitsCard() override;

private:
    void redraw();
    void pick(const QString& key, int value);

    PipelineLanes& lanes_;
    SettingsStore& settings_;
    int listener_ = 0;
    QVBoxLayout* rows_;
};

}  // namespace vlx
