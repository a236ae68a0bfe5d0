/*
 * Turns pointer and hotkey input into a unit selection, move commands and building sites. Left
 * clicks, bands and number keys fill the single selection or the group, and a right click then
 * acts on them. Placing takes that click first, aiming second, the group third and the single unit
 * last. Commands leave through Net while the game state is only read, so an order changes no unit
 * record here. The live preview and the actual placing share one check of the spot, so both apply
 * the same rules.
 */
#include "UnitOrders.h"

#include "Camera.h"
#include "CountryMap.h"
#include "GameScene.h"
#include "GameState.h"
#include "GeoMath.h"
#include "Globe.h"
#include "Json.h"
#include "MapInteraction.h"
#include "MapModes.h"
#include "Net.h"
#include "ProvinceData.h"
#include "UnitLayer.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <algorithm>
#include <cmath>

namespace {

const QLatin1StringView K_NODE("node");
const QLatin1StringView K_COUNTRY("country");
const QLatin1StringView K_STATUS("status");
const QLatin1StringView K_NAME("name");
const QLatin1StringView K_TYPE("type");

QString group_status(qsizetype count)
{
    return QStringLiteral("%1 Einheiten ausgewählt – Rechtsklick auf das Ziel verlegt alle.").arg(count);
}

} // namespace

UnitOrders::UnitOrders(GameScene& scene)
    : _scene(scene)
{
}

QString UnitOrders::_country_at(double lat_deg, double lon_deg) const
{
    // Index 0 counts as no country, so a missing map and a point outside all countries both give
    // an empty code.
    const CountryMap* map = _scene.country_map();
    const int index = map ? map->index_at(lat_deg, lon_deg) : 0;
    return index ? map->get_country(index).value(QStringLiteral("code")).toString() : QString();
}

// --- Selection ----------------------------------------------------------------

void UnitOrders::select_unit(qint64 id)
{
    // The layer and the panel receive whatever id comes in, including -1 for no selection; only an
    // id found in the state is announced. The group is not touched, so a caller that switches from
    // a group to one unit must empty it as well.
    _selected_unit = id;
    if (UnitLayer* layer = _scene.unit_layer())
        layer->set_selected(id);
    _scene.military_panel()->set_selected(id);
    const auto it = _scene.state().units().constFind(id);
    if (id >= 0 && it != _scene.state().units().constEnd())
        _scene.status(QStringLiteral("%1 ausgewählt – Rechtsklick auf das Ziel gibt den Marschbefehl (Esc: abwählen).")
                          .arg(json::str(*it, K_NAME)));
}

void UnitOrders::set_group(const QList<qint64>& ids)
{
    // While the group is not empty it takes the right-click orders; setting an empty list hands
    // them back to the single selected unit.
    _group = ids;
    if (UnitLayer* layer = _scene.unit_layer())
        layer->set_group(ids);
}

void UnitOrders::select_stack(qint64 id)
{
    const GameState& state = _scene.state();
    const auto clicked = state.units().constFind(id);
    if (clicked == state.units().constEnd())
        return;
    QList<qint64> ids;
    // The stack is found by comparing nodes over all units, and the clicked unit has to pass the
    // same tests as its neighbours. If it has no node entry, the list stays empty and so does the
    // group.
    if (clicked->contains(K_NODE)) {
        const int node = json::int32(*clicked, K_NODE, -1);
        for (auto it = state.units().constBegin(); it != state.units().constEnd(); ++it) {
            const QJsonObject& u = it.value();
            // The presence of the node is tested besides its value, because a missing one would
            // read as -1. Units still in training are left out.
            if (json::str(u, K_COUNTRY) == state.player_country() && u.contains(K_NODE)
                && json::int32(u, K_NODE, -1) == node && json::str(u, K_STATUS) != QLatin1String("training"))
                ids << it.key();
        }
    }
    set_group(ids);
    _scene.status(group_status(ids.size()));
}

void UnitOrders::add_to_group(qint64 id)
{
    QList<qint64> ids = _group;
    // An empty group first takes in the single selected unit. With unit 5 selected, Shift-clicking
    // 7 gives 5 and 7, while Shift-clicking 5 itself adds it and removes it again, which leaves
    // the group empty.
    if (ids.isEmpty() && _selected_unit >= 0)
        ids << _selected_unit;
    if (ids.contains(id))
        ids.removeAll(id);
    else
        ids << id;
    set_group(ids);
    _scene.status(group_status(ids.size()));
}

void UnitOrders::hotkey_group(int number, bool store)
{
    if (store) {
        // Storing uses the group, or the single unit when there is no group. With neither, an
        // empty list replaces what the number held before.
        QList<qint64> ids = _group;
        if (ids.isEmpty() && _selected_unit >= 0)
            ids << _selected_unit;
        _hotkeys[number] = ids;
        _scene.status(QStringLiteral("Gruppe %1 gespeichert (%2 Einheiten).").arg(number).arg(ids.size()));
        return;
    }
    // Units that have left the state since storing are skipped, but the stored list keeps their
    // ids. When none is left, the current selection and the camera stay as they are.
    QList<qint64> alive;
    for (qint64 id : _hotkeys.value(number))
        if (_scene.state().units().contains(id))
            alive << id;
    if (alive.isEmpty())
        return;
    // The single selection is dropped so that only the recalled group is active; the map then
    // focuses its first remaining unit.
    select_unit(-1);
    set_group(alive);
    _scene.map()->focus_unit(alive.first());
    _scene.status(QStringLiteral("Gruppe %1: %2 Einheiten.").arg(number).arg(alive.size()));
}

bool UnitOrders::has_own_units() const
{
    const GameState& state = _scene.state();
    if (state.player_country().isEmpty() || _scene.build_panel()->is_placing())
        return false;
    // The first own unit settles the answer, whatever its status.
    for (const QJsonObject& unit : state.units())
        if (json::str(unit, K_COUNTRY) == state.player_country())
            return true;
    return false;
}

void UnitOrders::on_band_finished(const QRectF& rect)
{
    UnitLayer* layer = _scene.unit_layer();
    if (!layer)
        return;
    const QList<qint64> ids = layer->units_in_rect(*_scene.camera(), rect);
    // The band replaces both selections even when it catches nothing: the group becomes empty and
    // the single unit is deselected.
    set_group(ids);
    select_unit(-1);
    _scene.status(ids.isEmpty() ? QStringLiteral("Keine eigenen Einheiten im Rahmen.") : group_status(ids.size()));
}

bool UnitOrders::on_surface_clicked(double lat_deg, double lon_deg, Qt::KeyboardModifiers modifiers)
{
    UnitLayer* layer = _scene.unit_layer();
    if (!layer)
        return false;
    const Camera& camera = *_scene.camera();
    // Units are picked in screen space, so the clicked latitude and longitude go through the
    // globe's transform into world space and from there to the screen. A point behind the camera
    // has no usable screen position; id then stays -1 and the click counts as a miss.
    const QVector3D world = _scene.globe()->global_transform().map(GeoMath::lat_lon_to_vector(lat_deg, lon_deg));
    qint64 id = -1;
    if (!camera.is_position_behind(world))
        id = layer->unit_at_screen(camera, camera.unproject_position(world), true);
    if (id < 0) {
        // A miss empties only the group. The single unit stays selected and can still be ordered
        // by a right click.
        set_group({});
        return false;
    }
    // Ctrl is tested before Shift, so with both held the whole stack is taken.
    if (modifiers & Qt::ControlModifier) {
        select_stack(id);
    } else if (modifiers & Qt::ShiftModifier) {
        add_to_group(id);
    } else {
        set_group({});
        select_unit(id);
    }
    return true;
}

// --- Orders ---------------------------------------------------------------------

void UnitOrders::on_surface_right_clicked(double lat_deg, double lon_deg)
{
    const CountryMap* map = _scene.country_map();
    const ProvinceData* provinces = _scene.provinces();
    // With the map and the provinces present, placing and aiming use up the right click, so no
    // unit marches in either mode. The Shift state is read from the keyboard because this handler
    // is not given the modifiers.
    if (map && provinces && _scene.build_panel()->is_placing()) {
        try_place(lat_deg, lon_deg, QGuiApplication::keyboardModifiers() & Qt::ShiftModifier);
        return;
    }
    if (map && provinces && _scene.strategic_panel()->is_aiming()) {
        const QString code = _country_at(lat_deg, lon_deg);
        if (code.isEmpty()) {
            _scene.status(QStringLiteral("Das Ziel muss an Land liegen."));
            return;
        }
        // The target is a province of the clicked country, the one nearest to the point, and not
        // the point itself.
        _scene.strategic_panel()->set_target(
            provinces->nearest_province(code, GeoMath::lat_lon_to_vector(lat_deg, lon_deg)));
        return;
    }
    if (!provinces)
        return;
    const GameState& state = _scene.state();
    // Each unit gets its own target, since a mixed group may need a sea area for one unit and a
    // land province for another. Messages are off so that a single unit without a target does not
    // write to the status line before the summary.
    if (!_group.isEmpty()) {
        int sent = 0;
        for (qint64 id : _group) {
            const auto it = state.units().constFind(id);
            if (it == state.units().constEnd())
                continue;
            const int target = move_target(*it, lat_deg, lon_deg, false);
            // Only moves that Net reports as sent are counted, and the marker is drawn only if
            // there was at least one.
            if (target >= 0 && _send_move(id, target))
                ++sent;
        }
        if (sent > 0 && mark_target)
            mark_target(lat_deg, lon_deg, ORDER_COLOR);
        _scene.status(QStringLiteral("Marschbefehl für %1 Einheiten.").arg(sent));
        return;
    }
    // The selected id may belong to a unit that is no longer in the state, so it is looked up anew
    // for each order.
    const auto it = state.units().constFind(_selected_unit);
    if (_selected_unit < 0 || it == state.units().constEnd())
        return;
    const int target = move_target(*it, lat_deg, lon_deg, true);
    if (target < 0)
        return;
    _send_move(_selected_unit, target);
    if (mark_target)
        mark_target(lat_deg, lon_deg, ORDER_COLOR);
    _scene.status(QStringLiteral("Marschbefehl: %1 → %2").arg(json::str(*it, K_NAME), provinces->node_name(target)));
}

int UnitOrders::move_target(const QJsonObject& unit, double lat_deg, double lon_deg, bool messages) const
{
    const ProvinceData* provinces = _scene.provinces();
    if (!provinces)
        return -1;
    const QString code = _country_at(lat_deg, lon_deg);
    const QVector3D point = GeoMath::lat_lon_to_vector(lat_deg, lon_deg);

    const QJsonObject type = _scene.state().unit_types().value(json::str(unit, K_TYPE));
    int target = -1;
    // A ship first tries the nearest coastal province of the clicked country and keeps it only
    // within the snap angle. With an earth radius of 6371 km, 100 km is about 0.016 rad and stays,
    // while 200 km is about 0.031 rad and falls back to the nearest sea area. A click outside any
    // country goes straight to the sea.
    if (json::str(type, QLatin1StringView("domain")) == QLatin1String("sea")) {
        if (!code.isEmpty())
            target = provinces->nearest_province(code, point, true);
        if (target >= 0) {
            const QVector3D at = provinces->positions()[size_t(target)];
            // Rounding can push the dot product of two unit vectors slightly past 1, where acos
            // would return NaN; the clamp keeps it in range.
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

// --- Building placement ------------------------------------------------------------

QJsonObject UnitOrders::building_spec(const QString& key) const
{
    for (const QJsonValue& v : json::arr(_scene.state().strategic(), QLatin1StringView("building_types"))) {
        const QJsonObject type = v.toObject();
        if (json::str(type, QLatin1StringView("key")) == key)
            return type;
    }
    return {};
}

// The tests run in order and the first failure is the one reported. Refusals before a province is
// found carry node -1, later ones carry the node, so a caller has to look at the error as well as
// the node.
UnitOrders::SpotCheck UnitOrders::placement_check(double lat_deg, double lon_deg) const
{
    const GameState& state = _scene.state();
    const QString& player = state.player_country();
    const ProvinceData* provinces = _scene.provinces();
    if (player.isEmpty() || _country_at(lat_deg, lon_deg) != player || !provinces)
        return {QStringLiteral("Nur im eigenen Land"), -1};
    const QString type = _scene.build_panel()->placing_type();
    const QJsonObject spec = building_spec(type);
    const bool coastal = json::boolean(spec, QLatin1StringView("coastal"));
    // A building belongs to a province, so the click is resolved to the player's nearest one; for
    // a coastal type the search is limited to provinces with access to the coast.
    const int node = provinces->nearest_province(player, GeoMath::lat_lon_to_vector(lat_deg, lon_deg), coastal);
    if (node < 0)
        return {coastal ? QStringLiteral("Hier gibt es keinen Küstenzugang") : QStringLiteral("Kein Bauplatz"), -1};

    const QJsonObject occupied = json::obj(state.war(), QLatin1StringView("occupied"));
    if (occupied.contains(QString::number(node)))
        return {QStringLiteral("Provinz ist besetzt"), node};

    int running = 0;
    for (const QJsonValue& v : json::arr(state.strategic(), QLatin1StringView("buildings"))) {
        const QJsonObject b = v.toObject();
        if (json::str(b, K_COUNTRY) != player)
            continue;
        // The same type in the same province blocks the spot whether it is finished or still being
        // built.
        if (json::str(b, K_TYPE) == type && json::int32(b, K_NODE, -1) == node)
            return {QStringLiteral("Steht in dieser Provinz schon"), node};
        // A record without days_left counts as one day left and so as a running site. With 8
        // running sites a further one is refused, but only after the loop, so the message about a
        // duplicate comes first.
        if (json::num(b, QLatin1StringView("days_left"), 1.0) > 0)
            ++running;
    }
    if (running >= MAX_SITES)
        return {QStringLiteral("Höchstens 8 Baustellen gleichzeitig"), node};

    const QString good = json::str(spec, QLatin1StringView("good"));
    if (!good.isEmpty()) {
        const QJsonObject& detail = state.country_detail();
        // The detail record describes one country at a time and may belong to another one. The
        // production test is then skipped, and only the region test below decides.
        if (json::str(detail, QLatin1StringView("code")) == player) {
            const QJsonObject resource =
                json::obj(json::obj(detail, QLatin1StringView("resources")), QLatin1StringView(good.toLatin1()));
            // The negated comparison refuses NaN along with zero and negative production.
            if (!(json::num(resource, QLatin1StringView("production")) > 0))
                return {QStringLiteral("Kein Vorkommen in deinem Land"), node};
        }
        if (!in_deposit_region(good, player, node))
            return {QStringLiteral("Außerhalb der Förderregionen"), node};
    }
    return {QString(), node};
}

bool UnitOrders::in_deposit_region(const QString& good, const QString& code, int node) const
{
    const ProvinceData* provinces = _scene.provinces();
    // The node is checked against the range here because it indexes the positions below.
    if (!provinces || node < 0 || node >= provinces->size())
        return false;
    const GeoMath::LatLon at = GeoMath::vector_to_lat_lon(provinces->positions()[size_t(node)]);
    bool any = false;
    for (const QJsonValue& v : json::arr(_scene.state().strategic(), QLatin1StringView("deposits"))) {
        const QJsonObject d = v.toObject();
        if (json::str(d, QLatin1StringView("good")) != good || json::str(d, K_COUNTRY) != code)
            continue;
        // Remembers that the country has at least one listed deposit of this good. Without any,
        // the final return allows every province, since there is no region to be outside of.
        any = true;
        const double km = GeoMath::great_circle_distance_km(at.lat, at.lon, json::num(d, QLatin1StringView("lat")),
                                                            json::num(d, QLatin1StringView("lon")));
        // The margin widens each region: with a radius of 200 km, a province 340 km from the
        // centre passes and one at 360 km does not.
        if (km <= json::num(d, QLatin1StringView("radius_km")) + DEPOSIT_MARGIN_KM)
            return true;
    }
    return !any;
}

void UnitOrders::on_placing_changed(bool active)
{
    // An empty type removes the ghost when placing ends. The deposit regions are then updated too,
    // since they depend on whether something is being placed.
    if (show_ghost)
        show_ghost(active ? _scene.build_panel()->placing_type() : QString());
    update_deposit_view();
    if (active)
        _scene.status(QStringLiteral("Klick auf das eigene Land setzt das Bauwerk."));
    else
        _scene.game_hud()->set_cursor_hint(QString(), false);
}

void UnitOrders::update_preview(bool on_globe, double lat_deg, double lon_deg)
{
    if (!_scene.provinces() || !_scene.country_map())
        return;
    // A default SpotCheck has no error but node -1, so off the globe the spot is not good even
    // though the error is empty. This is why the test below needs both conditions.
    SpotCheck check;
    if (on_globe)
        check = placement_check(lat_deg, lon_deg);
    const bool good = check.error.isEmpty() && check.node >= 0;
    // The ghost hook is also called off the globe, so that the layer learns that the pointer has
    // left.
    if (update_ghost)
        update_ghost(lat_deg, lon_deg, on_globe, good);
    if (!on_globe) {
        _scene.game_hud()->set_cursor_hint(QString(), false);
        return;
    }
    const QString text =
        good ? QStringLiteral("%1 – %2")
                   .arg(json::str(building_spec(_scene.build_panel()->placing_type()), K_NAME),
                        _scene.provinces()->node_name(check.node))
             : check.error;
    _scene.game_hud()->set_cursor_hint(text, good);
}

void UnitOrders::try_place(double lat_deg, double lon_deg, bool keep_placing)
{
    // The spot is checked again for the clicked point, as the state may have changed since the
    // last preview.
    const SpotCheck check = placement_check(lat_deg, lon_deg);
    if (!check.error.isEmpty() || check.node < 0) {
        _scene.status(check.error.isEmpty() ? QStringLiteral("Kein Bauplatz") : check.error);
        return;
    }
    // The command carries both the province found by the check and the exact clicked point.
    _scene.net().send_command(QStringLiteral("build"),
                              QJsonObject{{QStringLiteral("country"), _scene.state().player_country()},
                                          {QStringLiteral("type"), _scene.build_panel()->placing_type()},
                                          {QStringLiteral("node"), check.node},
                                          {QStringLiteral("lat"), lat_deg},
                                          {QStringLiteral("lon"), lon_deg}});
    if (mark_target)
        mark_target(lat_deg, lon_deg, PLACED_COLOR);
    if (!keep_placing)
        _scene.build_panel()->cancel();
}

void UnitOrders::update_deposit_view()
{
    // While placing, a type with a good shows that good's regions for the player's country. A type
    // without one falls through to hiding them, even in the resources map mode, which is looked at
    // only when nothing is being placed.
    if (_scene.build_panel()->is_placing()) {
        const QString good = json::str(building_spec(_scene.build_panel()->placing_type()), QLatin1StringView("good"));
        if (!good.isEmpty()) {
            if (show_regions)
                show_regions(good, _scene.state().player_country());
            return;
        }
    } else if (_scene.map()->map_mode() == MapModes::RESOURCES) {
        if (show_regions)
            show_regions(QString(), QString());
        return;
    }
    if (hide_regions)
        hide_regions();
}

QString UnitOrders::war_text() const
{
    const GameState& state = _scene.state();
    const QString& player = state.player_country();
    if (player.isEmpty())
        return {};
    QStringList names;
    for (const QJsonObject& war : state.wars_of(player)) {
        const QString name = json::str(war, K_NAME);
        // A war without a name is listed under a general word, so two wars, one of them named X,
        // read "IM KRIEG: X, Krieg".
        names << (name.isEmpty() ? QStringLiteral("Krieg") : name);
    }
    return names.isEmpty() ? QString() : QStringLiteral("IM KRIEG: ") + names.join(QStringLiteral(", "));
}
