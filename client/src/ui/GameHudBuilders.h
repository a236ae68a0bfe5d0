#pragma once
// The small widget builders shared by the HUD and the panels, so that every
// screen makes its labels, icons and icon buttons alike. They belong to the
// game HUD's class (GameHud inherits them: GameHud::_icon_button(...)) and
// live here because the theme's window conversion needs them too.

#include <QColor>
#include <QString>

class IconView;
class QFrame;
class QLabel;
class QPushButton;

class GameHudBuilders {
public:
    // A label with that font size (px) and colour, its text centred vertically.
    static QLabel* _label(int font_size, const QColor& color);
    // The UI icon `file` at least px × px, aspect kept, centred, tinted, ignoring the mouse.
    static IconView* _icon(const QString& file, int px, const QColor& color);
    // A flat 34 × 34 button without keyboard focus holding a white 22 px icon
    // as its first child (findChild<IconView*>() gives it, to tint it).
    static QPushButton* _icon_button(const QString& file, const QString& tooltip);
    // A round badge filled with `color` at 16 %, bordered at 55 %, holding
    // the icon at 22 px in `color`; it ignores the mouse.
    static QFrame* _icon_badge(const QString& file, const QColor& color);

protected:
    GameHudBuilders() = default;
};
