#pragma once
// March orders from a right click on the globe: every selected own unit gets
// the province node it can reach for the clicked point (a coastal province or
// a sea area for warships, a land province for the others) and the server is
// sent "move_unit" for it.

#include <QJsonObject>

class GameScene;

class UnitOrders {
public:
    // A warship's coastal target must lie this close to the click (about 127 km), else it takes the sea.
    static constexpr double COASTAL_SNAP_RAD = 0.02;

    explicit UnitOrders(GameScene& scene);

    void on_surface_right_clicked(double lat_deg, double lon_deg);
    // The node `unit` marches to for a clicked point; -1 when there is none
    // (with `messages` the reason goes on the status line).
    int move_target(const QJsonObject& unit, double lat_deg, double lon_deg, bool messages) const;

private:
    bool _send_move(qint64 unit_id, int node) const;

    GameScene& _scene;
};
