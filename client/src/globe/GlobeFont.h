#pragma once
// The face of every text drawn on the globe: Exo 2 from fonts/Exo2.ttf,
// registered with Qt's font database on first use. Without the file the
// application's default face stands in, after one warning.

#include <QFont>

class GlobeFont {
public:
    GlobeFont() = delete;
    static constexpr const char* PATH = "fonts/Exo2.ttf";

    // The face at a size in pixels, bold or not.
    static QFont font(int pixel_size, bool bold = false);
};
