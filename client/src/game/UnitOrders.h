#pragma once
// The player's command of units and buildings on the globe: the unit
// selection (one unit, a group by stack, by Shift-click or by band, and
// stored number groups), march orders by right click with a target by the
// unit's domain (land province, coastal province or sea area), building
// placement with the live check of the spot, picking a nuclear target,
// the deposit regions shown while placing, and the war text of the HUD.
//
// The overlay layers it drives (placement ghost, deposit regions, order
// marker) are reached through the hooks below, which the scene sets when
// those layers exist; without them the orders work and nothing is drawn.

#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QRectF>
#include <QString>
#include <functional>

class GameScene;

class UnitOrders {
public:
    // A warship's coastal target must lie this close to the click (about 127 km), else it takes the sea.
    static constexpr double COASTAL_SNAP_RAD = 0.02;
    static constexpr int MAX_SITES = 8;
    static constexpr double DEPOSIT_MARGIN_KM = 150.0;
    static inline const QColor ORDER_COLOR = QColor::fromRgbF(0.4f, 0.9f, 1.0f);
    static inline const QColor PLACED_COLOR = QColor::fromRgbF(0.35f, 1.0f, 0.45f);

    explicit UnitOrders(GameScene& scene);

    // Hooks into the overlay layers (unset: nothing is drawn).
    std::function<void(double lat_deg, double lon_deg, const QColor& color)> mark_target;
    std::function<void(const QString& building_type)> show_ghost; // empty type: no ghost
    std::function<void(double lat_deg, double lon_deg, bool on_globe, bool good)> update_ghost;
    std::function<void(const QString& good, const QString& code)> show_regions;
    std::function<void()> hide_regions;

    // --- Selection -----------------------------------------------------------
    qint64 selected_unit() const { return _selected_unit; }
    const QList<qint64>& group() const { return _group; }
    void select_unit(qint64 id);
    void set_group(const QList<qint64>& ids);
    // Ctrl: the ready own units on the clicked unit's node become the group.
    void select_stack(qint64 id);
    // Shift: the unit joins or leaves the group.
    void add_to_group(qint64 id);
    // Keys 1..9, with `store` for Ctrl.
    void hotkey_group(int number, bool store);
    const QMap<int, QList<qint64>>& hotkeys() const { return _hotkeys; }
    // The player governs a country, places nothing and has units: a band may be dragged.
    bool has_own_units() const;
    void on_band_finished(const QRectF& rect);
    // The unit part of a left click on the globe: true when an own unit was hit
    // and handled the click; otherwise the group is emptied.
    bool on_surface_clicked(double lat_deg, double lon_deg, Qt::KeyboardModifiers modifiers);

    // --- Orders ----------------------------------------------------------------
    void on_surface_right_clicked(double lat_deg, double lon_deg);
    // The node `unit` marches to for a clicked point; -1 when there is none
    // (with `messages` the reason goes on the status line).
    int move_target(const QJsonObject& unit, double lat_deg, double lon_deg, bool messages) const;

    // --- Building placement ------------------------------------------------------
    struct SpotCheck {
        QString error; // empty: fine
        int node = -1;
    };
    // The building type record of a key ("building_types"), empty when none.
    QJsonObject building_spec(const QString& key) const;
    SpotCheck placement_check(double lat_deg, double lon_deg) const;
    bool in_deposit_region(const QString& good, const QString& code, int node) const;
    void on_placing_changed(bool active);
    void update_preview(bool on_globe, double lat_deg, double lon_deg);
    // A click while placing: sends "build" when the spot passes, and ends
    // placing unless Shift is held.
    void try_place(double lat_deg, double lon_deg, bool keep_placing);
    void update_deposit_view();

    // "IM KRIEG: …" with the player's wars; empty in peace.
    QString war_text() const;

private:
    bool _send_move(qint64 unit_id, int node) const;
    QString _country_at(double lat_deg, double lon_deg) const;

    GameScene& _scene;
    qint64 _selected_unit = -1;
    QList<qint64> _group;
    QMap<int, QList<qint64>> _hotkeys;
};
