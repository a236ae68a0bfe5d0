#include "UnitOrders.h"

#include "CountryMap.h"
#include "GameScene.h"
#include "GameState.h"
#include "GeoMath.h"
#include "Net.h"
#include "ProvinceData.h"

#include <algorithm>
#include <cmath>

UnitOrders::UnitOrders(GameScene& scene)
    : _scene(scene)
{
}

void UnitOrders::on_surface_right_clicked(double lat_deg, double lon_deg)
{
    const CountryMap* map = _scene.country_map();
    const ProvinceData* provinces = _scene.provinces();
    // Placing a building and aiming a missile take the right click first; both
    // need their panels, which report is_placing / is_aiming.
    if (map && provinces && (_scene.build_panel()->is_placing() || _scene.strategic_panel()->is_aiming()))
        return;
    if (!provinces)
        return;
    const GameState& state = _scene.state();
    if (!_scene.unit_group().isEmpty()) {
        int sent = 0;
        for (qint64 id : _scene.unit_group()) {
            const auto it = state.units().constFind(id);
            if (it == state.units().constEnd())
                continue;
            const int target = move_target(*it, lat_deg, lon_deg, false);
            if (target >= 0 && _send_move(id, target))
                ++sent;
        }
        _scene.status(QStringLiteral("Marschbefehl für %1 Einheiten.").arg(sent));
        return;
    }
    const auto it = state.units().constFind(_scene.selected_unit());
    if (_scene.selected_unit() < 0 || it == state.units().constEnd())
        return;
    const int target = move_target(*it, lat_deg, lon_deg, true);
    if (target < 0)
        return;
    _send_move(_scene.selected_unit(), target);
    _scene.status(QStringLiteral("Marschbefehl: %1 → %2")
                      .arg(it->value(QStringLiteral("name")).toString(), provinces->node_name(target)));
}

int UnitOrders::move_target(const QJsonObject& unit, double lat_deg, double lon_deg, bool messages) const
{
    const ProvinceData* provinces = _scene.provinces();
    if (!provinces)
        return -1;
    const CountryMap* map = _scene.country_map();
    const int index = map ? map->index_at(lat_deg, lon_deg) : 0;
    const QString code = index ? map->get_country(index).value(QStringLiteral("code")).toString() : QString();
    const QVector3D point = GeoMath::lat_lon_to_vector(lat_deg, lon_deg);

    const QJsonObject type = _scene.state().unit_types().value(unit.value(QStringLiteral("type")).toString());
    int target = -1;
    if (type.value(QStringLiteral("domain")).toString() == QLatin1String("sea")) {
        if (!code.isEmpty())
            target = provinces->nearest_province(code, point, true);
        if (target >= 0) {
            const QVector3D at = provinces->positions()[size_t(target)];
            const double angle = std::acos(std::clamp(double(QVector3D::dotProduct(at.normalized(), point)), -1.0, 1.0));
            if (angle > COASTAL_SNAP_RAD)
                target = -1;
        }
        if (target < 0)
            target = provinces->nearest_sea(point);
    } else if (code.isEmpty()) {
        if (messages)
            _scene.status(QStringLiteral("Heer und Luftwaffe brauchen ein Ziel an Land."));
        return -1;
    } else {
        target = provinces->nearest_province(code, point);
    }
    if (target < 0 && messages)
        _scene.status(QStringLiteral("Kein Ziel gefunden."));
    return target;
}

bool UnitOrders::_send_move(qint64 unit_id, int node) const
{
    // Offline nothing leaves (0); the server's refusals show on the status line.
    return _scene.net().send_command(QStringLiteral("move_unit"), QJsonObject{{QStringLiteral("unit_id"), unit_id},
                                                                              {QStringLiteral("target"), node}}) > 0;
}
