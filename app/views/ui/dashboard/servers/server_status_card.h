#pragma once

#include "app/views/dashboard/servers/server_card_texts.h"

#include <QFrame>

class QLabel;

namespace vlx {

// The colour of a server tone in the current theme.
QColor serverToneColour(ServerTone tone, const QWidget* widget);

// A badge: bold small text in its tone's colour on the same colour at 12 %.
QLabel* serverBadgeLabel(const ServerBadge& badge);

// One connected media server: name and reachability badge, its address
// (never its credentials or query), the reason it did not answer, its tags and
// its last play.
class ServerStatusCard : public QFrame {
    Q_OBJECT
public:
    explicit ServerStatusCard(ServerCardTexts texts, QWidget* parent = nullptr);

    const ServerCardTexts& texts() const { return texts_; }

private:
    ServerCardTexts texts_;
};

}  // namespace vlx
