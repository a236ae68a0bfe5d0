#pragma once
// The small widget builders the defence panels share: labels of a size and
// colour, a scrolled vertical list, rows of a text and a button, and flat
// list buttons whose text runs from the left.

#include <QColor>
#include <QString>

class QBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

class DefenceRows {
public:
    DefenceRows() = delete;

    static inline const QColor GREY = QColor::fromRgbF(0.55f, 0.6f, 0.66f);
    // A scrolled list's own minimum height, kept on its scroll area; where a
    // window has little room its lists shrink towards LIST_FLOOR (two rows).
    static constexpr const char* PREFERRED_MIN_HEIGHT = "preferred_min_height";
    static constexpr int LIST_FLOOR = 72;

    static QLabel* label(const QString& text, int pixel_size, const QColor& color);
    // A window's title: it wraps, so that a long country name is never cut.
    static QLabel* title_label();
    // A vertical list in a scroll area of at least `min_height` pixels, added
    // to `into` with the stretch factor; rows never run wider than the area.
    static QVBoxLayout* scrolled_list(QBoxLayout* into, int min_height, int stretch = 1);
    // Removes and deletes every item of the list.
    static void clear(QVBoxLayout* list);
    // `left` over the row's width, `button` beside it.
    static void add_row(QVBoxLayout* list, QWidget* left, QWidget* button);
    // A flat button over the row's width with its (wrapping) text left-aligned.
    static QPushButton* row_button(const QString& text);
    // Puts a side window at the right edge of its parent, below the HUD's top
    // bar and above the minimap, as tall as the room there and never shorter
    // than its content (its lists shrink first).
    static void place_side_window(QWidget* panel);
    // The text of a row_button.
    static QString row_text(const QPushButton* button);
};
