#pragma once
// How the game scene turns pointer and keyboard input on the globe into
// country selection, hover feedback and camera moves; how it colours the
// countries in the current map mode; how it asks the server to pause or
// change the speed; and how it reports refusals and the connection state.

#include "MapValues.h"

#include <QObject>
#include <QPointF>
#include <QString>
#include <QVector3D>
#include <vector>

class GameScene;
class QKeyEvent;

class MapInteraction : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 MICROSTATE_MAX_PIXELS = 60;
    static constexpr double MICROSTATE_CLICK_RADIUS_PX = 14.0;
    static constexpr double HOME_DISTANCE = 2.15;
    static constexpr double NODE_FOCUS_DISTANCE = 1.35;

    explicit MapInteraction(GameScene& scene);
    ~MapInteraction() override;

    // Takes the small countries of the loaded country map for click help.
    void take_microstates();

    int map_mode() const { return _map_mode; }
    int hovered_country() const { return _hovered_country; }
    int selected_country() const { return _selected_country; }
    const QString& selected_code() const { return _selected_code; }
    const MapValues::Opinions& player_relations() const { return _player_relations; }
    void set_player_relations(const MapValues::Opinions& relations);

    // Input from the camera rig and the panels.
    void on_hover_changed(bool hit, double lat_deg, double lon_deg);
    void on_surface_clicked(double lat_deg, double lon_deg);
    void on_surface_double_clicked(double lat_deg, double lon_deg);
    void on_minimap_clicked(double lat_deg, double lon_deg);
    // True when the key belongs to the scene's table (the event is then consumed).
    bool handle_key(QKeyEvent* event);

    void select_country(int index);
    void focus_country(int index);
    void focus_country_code(const QString& code);
    void focus_home();
    void focus_node(int node);
    void focus_unit(qint64 unit_id);
    // The small country within the click radius of a clicked point, else 0.
    int microstate_near(double lat_deg, double lon_deg) const;

    // 0 own, 1 ally, 2 other, 3 enemy.
    int unit_relation(const QString& code) const;
    MapModes::Values map_values() const;
    void refresh_map_palette();
    void set_map_mode(int mode);
    void cycle_map_mode();
    // The legend of the current mode (" – Startdaten" while a data mode has no economy table).
    QString legend_text() const;

    void request_clock(double scale, bool paused);
    void on_command_acknowledged(qint64 seq, bool ok, const QString& error);
    void on_connection_changed(int state);
    void update_connection_text();

private:
    void _fly_to(double lat_deg, double lon_deg, double distance);
    void _on_escape();

    GameScene& _scene;
    int _map_mode = 0;
    int _hovered_country = 0;
    int _selected_country = 0;
    QString _selected_code;
    struct Microstate {
        int index;
        QVector3D position;
    };
    std::vector<Microstate> _microstates;
    MapValues::Opinions _player_relations;
};
