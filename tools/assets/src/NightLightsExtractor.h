#pragma once
// City lights without the ground: Marble's "Earth at Night" map shows the
// lights over a dark-blue land and ice relief, which would glow over the whole
// night side. The smooth ground is estimated by a grey-scale opening and
// removed (south of 60° S, where only the ice shows, nothing is kept); what remains is tinted like sodium and LED street lighting.
#include <QImage>

class NightLightsExtractor {
public:
    static QImage extract(const QImage& citylights);
};
