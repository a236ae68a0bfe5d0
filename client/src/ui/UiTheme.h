#pragma once
// The client's one look: the palette, the box styles of panels, cards,
// navigation entries and main-action buttons, the frosted-glass backdrop,
// the frame decoration, section captions, the conversion of a side panel
// into a titled window, icon and flag loading and the table `flag_codes`.
// Every panel builds its look from these helpers instead of styling itself;
// the application style (build) draws every control from the same values.
//
// All helpers are static and return new objects; only the loaded font and
// the two toggle pills are kept.

#include "BoxStyle.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QIcon>
#include <QImage>
#include <QMetaType>
#include <QPalette>
#include <QString>
#include <optional>

class QAbstractButton;
class QLabel;
class QPushButton;
class QStyle;
class QWidget;

// The boxes and the text colour of a button in its three states.
struct ButtonLook {
    BoxStyle normal;
    BoxStyle hover;
    BoxStyle pressed;
    QColor text;
    QColor hover_text;
};

Q_DECLARE_METATYPE(BoxStyle)
Q_DECLARE_METATYPE(ButtonLook)

class UiTheme {
public:
    UiTheme() = delete;

    // --- Palette ---
    // Light blue: borders of hovered, pressed, focused and selected controls; highlighted icons and texts.
    static inline const QColor ACCENT = QColor::fromRgbF(0.32f, 0.72f, 1.0f);
    // Section captions, titles of the advisor and tutorial boxes, table headings, the paused state.
    static inline const QColor GOLD = QColor::fromRgbF(1.0f, 0.8f, 0.35f);
    // Fill of panel_style cards.
    static inline const QColor BG = QColor::fromRgbF(0.025f, 0.05f, 0.09f, 0.93f);
    // Text of buttons and fields; of labels.
    static inline const QColor TEXT = QColor::fromRgbF(0.88f, 0.94f, 1.0f);
    static inline const QColor LABEL_TEXT = QColor::fromRgbF(0.9f, 0.94f, 1.0f);
    static inline const QColor DISABLED_TEXT = QColor::fromRgbF(0.45f, 0.5f, 0.56f);
    // The muted blue edge of controls at rest.
    static inline const QColor MUTED_EDGE = QColor::fromRgbF(0.3f, 0.55f, 0.8f, 0.45f);

    static constexpr const char* FONT_PATH = "fonts/Exo2.ttf";
    static constexpr int FONT_SIZE = 15;
    static constexpr const char* ICON_PATH = "icons/ui/%1.svg";
    static constexpr const char* FLAG_PATH = "icons/flags/%1.svg";
    static constexpr const char* CLOSE_TEXT = "Schließen";

    // --- Box styles (apply them with set_box or set_button_look) ---
    // An entry of a navigation list (menu pages, settings pages). Active: dark-blue
    // fill, light-blue border and glow; inactive: only the entry's text shows.
    static BoxStyle nav_style(bool active);
    // The standard panel box: very dark blue at the opacity of the setting
    // "hud_alpha" (read now: boxes made before a change keep the old value),
    // 1 px border, top-left and bottom-right corners cut by `chamfer`.
    static BoxStyle glass(const QColor& border = QColor::fromRgbF(0.28f, 0.72f, 1.0f, 0.55f), double chamfer = 10.0);
    // Opaque card box: fill BG, 1 px border (2 px on top), black shadow.
    static BoxStyle panel_style(const QColor& border = QColor::fromRgbF(0.32f, 0.72f, 1.0f, 0.5f));

    // Gives `widget` the box as its background (drawn by the theme's style)
    // and the box's margins (plus its shadow) as its contents margins.
    static void set_box(QWidget* widget, const BoxStyle& box);
    static std::optional<BoxStyle> box_of(const QWidget* widget);
    // Where the box is drawn inside a widget's rectangle (inset by its shadow).
    static QRectF box_rect(const BoxStyle& box, const QRectF& widget_rect);
    // Overrides the theme's button look for one button.
    static void set_button_look(QAbstractButton* button, const ButtonLook& look);
    static std::optional<ButtonLook> button_look_of(const QAbstractButton* button);
    // The theme's own button look (plain, option and menu buttons).
    static ButtonLook default_button_look();

    // A navigation entry's look: its nav_style at rest, the active one while hovered or pressed.
    static ButtonLook nav_button_look(bool active);

    // Marks `button` as the main action of its view: strong blue active
    // nav_style boxes, brighter when hovered or pressed, white text.
    static void primary(QAbstractButton* button);

    // --- Decoration ---
    // Shows the blurred, darkened 3D view behind the control under its own tint.
    static void frost(QWidget* widget);
    // Four short accent strokes on the panel's frame, following its size.
    static void decorate(QWidget* panel, const QColor& accent = QColor::fromRgbF(0.35f, 0.82f, 1.0f, 0.95f));
    // A block caption: the text in capitals, size 13, GOLD, underlined by a faint gold line.
    static QLabel* section(const QString& text);
    // The box of a window (a windowized panel, the account window, the game
    // menu): glass with a brighter border and chamfer 14, frosted, with its strokes.
    static void window_box(QWidget* panel);
    // Turns a side panel into a window: glass box with frost and decoration,
    // a header row (icon badge, the title at size 23, a close button) in
    // place of the title label, a separator under it; every button whose
    // text is exactly "Schließen" is hidden and the new button presses it
    // (or hides the panel when there is none). Returns the new close button.
    static QPushButton* windowize(QWidget* panel, QLabel* title, const QString& icon_name);

    // --- Images ---
    // "icons/ui/<name>.svg"; no image (and a warning) when the file is missing.
    static QIcon icon(const QString& name);
    // The icon drawn at `px` × `px` in `color` (its strokes recoloured); null when missing.
    static QPixmap icon_pixmap(const QString& name, int px, const QColor& color, qreal dpr = 1.0);
    // The flag of a three-letter country code via flag_codes; no image when
    // the code is unknown or its file is missing.
    static QIcon flag(const QString& code);
    static QString flag_path(const QString& code);
    // Three-letter country code → two-letter ISO code. Empty at start; the
    // game scene fills it once the country map is loaded; never cleared.
    static QHash<QString, QString>& flag_codes();

    // --- The application theme ---
    // The 46 × 24 pill images of toggle switches (a check box with the
    // property "toggle" set to true draws them as its indicator).
    static QImage toggle_pill(bool on);
    static const QImage& toggle_pill_cached(bool on);
    // A new application style drawing every control from the theme's boxes.
    static QStyle* build();
    static QPalette palette();
    // Exo 2 at the default size, loaded from FONT_PATH on first use (the
    // platform's default font when the file is missing).
    static QFont font(int pixel_size = FONT_SIZE);
    // Installs style, palette and font for the whole application.
    static void install();
};
