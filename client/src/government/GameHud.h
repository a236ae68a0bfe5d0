#pragma once
// The permanent head-up display of the game scene: over the globe the top
// bar with the player's country, seven live statistics with trend lines,
// the date and the clock controls; the legend, war and toast lines under
// it; the vignette; and at the bottom the dock of ten buttons with the
// map-mode menu. It never sends a command: every wish of the player leaves
// as panel_requested, map_mode_requested or clock_requested, and the
// controller pushes texts back in (legend, war notice, toasts, cursor hint,
// box-selection rectangle, active dock entry, tutorial highlight).
//
// The pointer reaches the globe everywhere except on the top bar's three
// sections, the dock, the map-mode menu and the touch toggle: this widget
// is masked to them, and everything else is drawn by its HudOverlay, which
// lets every pointer event through.

#include "GameHudBuilders.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QFrame>
#include <QWidget>
#include <array>
#include <functional>

class HudOverlay;
class IconView;
class OutlinedLabel;

class QLabel;
class QPushButton;
class QVariantAnimation;
class TrendLine;

class GameHud : public QWidget, public GameHudBuilders {
    Q_OBJECT
public:
    using NameLookup = std::function<QString(const QString& code)>;

    static constexpr int TOP_HEIGHT = 62;
    static constexpr std::array<double, 5> SPEEDS{1.0, 24.0, 600.0, 3600.0, 21600.0};
    static inline const QStringList MONTHS{
        QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mär"), QStringLiteral("Apr"),
        QStringLiteral("Mai"), QStringLiteral("Jun"), QStringLiteral("Jul"), QStringLiteral("Aug"),
        QStringLiteral("Sep"), QStringLiteral("Okt"), QStringLiteral("Nov"), QStringLiteral("Dez")};
    static inline const QStringList MODE_LABELS{
        QStringLiteral("Politisch"),  QStringLiteral("BIP pro Kopf"), QStringLiteral("Wachstum"),
        QStringLiteral("Staatsschulden"), QStringLiteral("Rohstoffe"), QStringLiteral("Stabilität"),
        QStringLiteral("Demokratie"), QStringLiteral("Beziehungen"),  QStringLiteral("Satellit")};
    // Seconds between two refreshes of the date, the clock controls and the toast.
    static constexpr double REFRESH_S = 0.2;
    // The text of a value that is missing or not a number.
    static inline const QString NO_VALUE = QStringLiteral("–");

    struct Stat {
        const char* key;
        const char* icon;
        const char* caption;
        QColor color;
    };
    static inline const std::array<Stat, 7> STATS{{
        {"gdp", "chart-bar", "BIP", QColor::fromRgbF(0.35f, 0.78f, 1.0f)},
        {"budget", "coins", "Haushalt", QColor::fromRgbF(1.0f, 0.8f, 0.35f)},
        {"inflation", "trending-up", "Inflation", QColor::fromRgbF(1.0f, 0.55f, 0.4f)},
        {"unemployment", "users-group", "Arbeitslosigkeit", QColor::fromRgbF(0.8f, 0.6f, 1.0f)},
        {"stability", "scale", "Stabilität", QColor::fromRgbF(0.4f, 0.92f, 0.6f)},
        {"approval", "thumb-up", "Zustimmung", QColor::fromRgbF(0.35f, 0.9f, 0.9f)},
        {"population", "users", "Bevölkerung", QColor::fromRgbF(0.85f, 0.88f, 0.95f)},
    }};

    struct DockEntry {
        const char* key;
        const char* icon;
        const char* caption;
        const char* tooltip;
    };
    static inline const std::array<DockEntry, 10> DOCK{{
        {"world", "world", "Welt", "Kartenansicht und Kartenmodi (M)"},
        {"budget", "chart-bar", "Wirtschaft", "Haushalt und Steuern (B)"},
        {"government", "building-bank", "Regierung", "Innenpolitik des eigenen Landes"},
        {"military", "tank", "Militär", "Einheiten und Aufstellung (U)"},
        {"research", "flask", "Forschung", "Technologien (R)"},
        {"space", "rocket", "Raumfahrt", "Satelliten und Orbit"},
        {"diplomacy", "heart-handshake", "Diplomatie", "Beziehungen zum ausgewählten Land (N)"},
        {"intel", "spy", "Geheimdienst", "Aufklärungsergebnisse"},
        {"build", "building-factory-2", "Produktion", "Bauen im eigenen Land (H)"},
        {"trade", "coins", "Handel", "Rohstoffe, Weltmarkt, Exporte (T)"},
    }};

    explicit GameHud(QWidget* parent = nullptr);
    ~GameHud() override;

    // Country code → display name (the code itself until the controller sets it).
    NameLookup names;
    // Country code → population of the world start data (0 until set).
    std::function<double(const QString& code)> population_of;
    void set_name_lookup(NameLookup lookup);
    // The touch toggle for box selection; only on touch platforms, else nullptr.
    QPushButton* touch_box = nullptr;

    // --- Calls of the controller ---
    void set_band(const QRectF& rect);
    void set_cursor_hint(const QString& text, bool ok);
    void toast(const QString& text, double seconds = 5.0);
    void set_war_text(const QString& text);
    void set_map_mode(int mode, const QString& legend);
    void set_highlight(const QString& key);
    void set_active(const QString& key);

    // --- What it shows ---
    QString toast_text() const;
    const QString& active() const { return _active; }
    int map_mode() const { return _map_mode; }
    QString legend() const;
    QString war_text() const;
    const QString& highlight() const { return _highlight; }
    QString value_text(const QString& stat_key) const;
    QString stat_tooltip(const QString& stat_key) const;
    QString growth_text() const;
    QColor growth_color() const;
    const QList<float>& series(const QString& stat_key) const;
    QString country_text() const;
    QString player_text() const;
    // "Automatik: …" with the own country's areas the administration runs; empty when none.
    QString delegation_text() const;
    bool has_flag() const;
    QString date_line() const;
    QString time_line() const;
    QString speed_text() const;
    QPushButton* dock_button(const QString& key) const;
    QPushButton* clock_button(int index) const; // 0 pause, 1 play, 2 fast
    QPushButton* account_button() const { return _account_button; }
    QPushButton* menu_button() const { return _menu_button; }
    QPushButton* own_button() const { return _own_button; }
    QWidget* map_menu() const { return _map_menu; }
    QWidget* dock() const { return _dock; }
    QPushButton* map_mode_button(int mode) const;
    IconView* pause_icon() const { return _pause_icon; }
    HudOverlay* overlay() const { return _overlay; }
    QWidget* band() const { return _band; }
    OutlinedLabel* cursor_hint() const { return _cursor_hint; }
    // The three top-bar sections (country, statistics, time).
    QList<QFrame*> sections() const { return {_country_section, _stats_section, _time_section}; }

    // --- Texts and rules, for the views that show the same ---
    // Index of SPEEDS nearest to `time_scale` (ties go to the lower index).
    static int speed_index(double time_scale);
    // Where the dock sits in an area of that size (cards near the bottom keep clear of it).
    static QRect dock_rect(const QSize& area);
    // The date line for a game time (Unix seconds) in a "date_format" (0, 1, 2).
    static QString date_text(double game_time, int date_format);
    static QString time_text(double game_time);

    // Rewrites the date, time and clock controls, and hides an expired toast.
    void refresh_controls();
    // Rewrites the country line and the statistics and records one sample each.
    void refresh_stats();
    // Adds a frame's time; every REFRESH_S the controls are refreshed.
    void process(double frame_time_s);

Q_SIGNALS:
    void panel_requested(const QString& key);
    void map_mode_requested(int mode);
    void clock_requested(double time_scale, bool paused);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QFrame* _section(QWidget* parent);
    OutlinedLabel* _center_label(int font_size, const QColor& color, int top);
    void _build_top_bar();
    void _build_dock();
    void _build_map_menu();
    void _build_touch_toggle();
    void _on_dock_pressed(const QString& key);
    void _on_clock_button(int index);
    void _style_dock();
    void _place();
    void _show_delegation(const QStringList& areas);
    void _update_mask();
    void _set_stat(const QString& key, const QString& value, const QString& tooltip);
    void _record(const QString& key, double value);
    void _show_stat_details(int level);

    HudOverlay* _overlay = nullptr;
    QFrame* _country_section = nullptr;
    QFrame* _stats_section = nullptr;
    QFrame* _time_section = nullptr;
    QWidget* _dock = nullptr;
    QFrame* _map_menu = nullptr;

    QLabel* _flag = nullptr;
    QLabel* _country_name = nullptr;
    QLabel* _player_line = nullptr;
    QLabel* _delegation_line = nullptr;
    QPushButton* _own_button = nullptr;

    struct StatCell {
        QWidget* cell = nullptr;
        QWidget* badge = nullptr;
        QLabel* value = nullptr;
        TrendLine* trend = nullptr;
    };
    QHash<QString, StatCell> _stats;
    QLabel* _growth = nullptr;
    QColor _growth_color;
    int _detail_level = -1;

    QLabel* _date = nullptr;
    QLabel* _time = nullptr;
    std::array<QPushButton*, 3> _clock_buttons{};
    IconView* _pause_icon = nullptr;
    QLabel* _speed = nullptr;
    QPushButton* _account_button = nullptr;
    QPushButton* _menu_button = nullptr;

    QList<QPushButton*> _dock_buttons;
    QList<QPushButton*> _mode_buttons;

    OutlinedLabel* _legend = nullptr;
    OutlinedLabel* _war = nullptr;
    OutlinedLabel* _toast = nullptr;
    OutlinedLabel* _cursor_hint = nullptr;
    QWidget* _band = nullptr;

    QString _active = QStringLiteral("world");
    int _map_mode = 0;
    QString _highlight;
    QPointer<QVariantAnimation> _pulse;
    double _pulse_t = 0.0;
    qint64 _toast_deadline_ms = 0;
    double _accumulator = 0.0;
};
