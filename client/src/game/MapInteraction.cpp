/*
 * Turns pointer, key and network events into changes of hover, selection, camera, map mode and
 * clock, and hands the results to the scene's widgets and the event bus. Countries are handled by
 * their index in the country map, where 0 stands for none. A click goes first to building
 * placement, then to the unit orders, and reaches the country selection only if neither takes it.
 * New relations, a new map mode and a connection change all lead to the same palette rebuild,
 * which reads the mode, the selected code and the relations stored here, so these must be set
 * before it runs.
 */
#include "MapInteraction.h"

#include "Camera.h"
#include "ClockControl.h"
#include "ConnectionLine.h"
#include "CountryMap.h"
#include "CountryRelations.h"
#include "DebugHud.h"
#include "ErrorTexts.h"
#include "EventBus.h"
#include "GameScene.h"
#include "GameState.h"
#include "GeoMath.h"
#include "Globe.h"
#include "GlobeCamera.h"
#include "GlobeOverlays.h"
#include "LabelLayer.h"
#include "Net.h"
#include "ProvinceData.h"
#include "SceneKeys.h"
#include "StrategicPanel.h"
#include "UnitOrders.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QKeyEvent>
#include <QLineF>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Looks the bus up on each call and drops the signal when there is no instance, so callers need no
// null check.
void emit_bus(auto&& fn)
{
    if (EventBus* bus = EventBus::instance())
        fn(bus);
}

} // namespace

MapInteraction::MapInteraction(GameScene& scene)
    : _scene(scene)
{
}

MapInteraction::~MapInteraction() = default;

// Rebuilds the list from scratch, so a repeated call adds no duplicates. Without a country map it
// stays empty and microstate_near finds nothing.
void MapInteraction::take_microstates()
{
    _microstates.clear();
    if (const CountryMap* map = _scene.country_map())
        for (const CountryMap::SmallCountry& small : map->get_small_countries(MICROSTATE_MAX_PIXELS))
            _microstates.push_back({small.index, small.position});
}

void MapInteraction::set_player_relations(const MapValues::Opinions& relations)
{
    _player_relations = relations;
    refresh_map_palette();
}

// --- Pointer ---------------------------------------------------------------

void MapInteraction::on_hover_changed(bool hit, double lat_deg, double lon_deg)
{
    // The raw position is sent on every call, ahead of the early returns; the updates further down
    // run only when the country changes.
    emit_bus([&](EventBus* bus) { emit bus->globe_hover_changed(hit, lat_deg, lon_deg); });
    if (_scene.build_panel()->is_placing())
        _scene.orders()->update_preview(hit, lat_deg, lon_deg);
    const CountryMap* map = _scene.country_map();
    if (!map)
        return;
    // Leaving the globe counts as country 0, so the highlight and the hover text are cleared once
    // and not on each further move.
    const int index = hit ? map->index_at(lat_deg, lon_deg) : 0;
    if (index == _hovered_country)
        return;
    _hovered_country = index;
    _scene.globe()->set_hovered_country(index);
    _scene.minimap()->set_hovered_country(index);
    _scene.debug_hud()->set_hover_country(index ? map->display_name(index) : QString());
    emit_bus([&](EventBus* bus) { emit bus->country_hovered(index); });
}

void MapInteraction::on_surface_clicked(double lat_deg, double lon_deg)
{
    // While placing, the click ends here whatever try_place achieves, so a refused place leaves
    // the country selection alone.
    if (_scene.build_panel()->is_placing() && _scene.country_map() && _scene.provinces()) {
        _scene.orders()->try_place(lat_deg, lon_deg, QGuiApplication::keyboardModifiers() & Qt::ShiftModifier);
        return;
    }
    if (_scene.orders()->on_surface_clicked(lat_deg, lon_deg, QGuiApplication::keyboardModifiers()))
        return;
    // Sent before the map check, so listeners learn of the point even when no country map is
    // loaded.
    emit_bus([&](EventBus* bus) { emit bus->globe_point_selected(lat_deg, lon_deg); });
    const CountryMap* map = _scene.country_map();
    if (!map)
        return;
    // A country of a few pixels is hard to hit exactly, so one close to the click wins over the
    // country under the cursor. If the raster lookup also gives 0, the current selection is
    // cleared.
    int index = microstate_near(lat_deg, lon_deg);
    if (index == 0)
        index = map->index_at(lat_deg, lon_deg);
    select_country(index);
}

void MapInteraction::on_surface_double_clicked(double lat_deg, double lon_deg)
{
    emit_bus([&](EventBus* bus) { emit bus->globe_point_focused(lat_deg, lon_deg); });
}

void MapInteraction::on_minimap_clicked(double lat_deg, double lon_deg)
{
    _scene.camera_rig()->focus_on(lat_deg, lon_deg);
}

// Measures in screen pixels rather than degrees, so the catch radius looks the same at every zoom
// level. Returns 0 when nothing is close enough.
int MapInteraction::microstate_near(double lat_deg, double lon_deg) const
{
    const Camera* camera = _scene.camera();
    const Globe* globe = _scene.globe();
    if (!camera || !globe || _microstates.empty())
        return 0;
    const QMatrix4x4& to_scene = globe->global_transform();
    // The stored positions are local to the globe, so the eye is brought into that space for the
    // visibility test in the loop.
    const QVector3D eye_local = to_scene.inverted().map(camera->global_position());
    const QVector3D clicked = to_scene.map(GeoMath::lat_lon_to_vector(lat_deg, lon_deg));
    if (camera->is_position_behind(clicked))
        return 0;
    const QPointF click_px = camera->unproject_position(clicked);
    int best = 0;
    // Starting at the radius makes it the limit as well as the first value to beat. The comparison
    // is strict: a country exactly on the radius is missed, and of two equally near ones the first
    // in the list wins.
    double best_distance = MICROSTATE_CLICK_RADIUS_PX;
    // On a unit sphere a point is in view when its dot product with the eye position exceeds 1.
    // From an eye at distance 2 the horizon lies 60° away, because 2 · cos 60° = 1; a country 70°
    // away gives about 0.68 and is skipped, although it would project to a pixel near the limb.
    for (const Microstate& m : _microstates) {
        // Only the side of the globe that faces the camera.
        if (QVector3D::dotProduct(m.position, eye_local) <= 1.0f)
            continue;
        const QVector3D world = to_scene.map(m.position);
        if (camera->is_position_behind(world))
            continue;
        const double d = QLineF(click_px, camera->unproject_position(world)).length();
        if (d < best_distance) {
            best_distance = d;
            best = m.index;
        }
    }
    return best;
}

// --- Selection and camera ---------------------------------------------------

void MapInteraction::select_country(int index)
{
    // Selecting the same country again does nothing, which also avoids a repeated subscription and
    // panel refresh.
    if (index == _selected_country)
        return;
    _selected_country = index;
    const CountryMap* map = _scene.country_map();
    // The code stays empty for index 0 or without a map. It has to be set before the palette
    // refresh below, because map_values passes it on.
    _selected_code = (map && index) ? map->get_country(index).value(QStringLiteral("code")).toString() : QString();
    _scene.globe()->set_selected_country(index);
    _scene.minimap()->set_selected_country(index);
    _scene.subscribe_selected();
    _scene.refresh_country_panel();
    if (_map_mode == MapModes::RELATIONS)
        refresh_map_palette();

    DiplomacyPanel* diplomacy = _scene.diplomacy_panel();
    // An open diplomacy panel follows the selection. It closes when there is no counterpart to
    // show: nothing selected, the player's own country, or one that is not simulated.
    if (diplomacy->isVisible()) {
        const GameState& state = _scene.state();
        if (_selected_code.isEmpty() || _selected_code == state.player_country()
            || !state.is_simulated(_selected_code))
            diplomacy->hide();
        else
            diplomacy->open(state.player_country(), _selected_code);
    }
    _scene.mark_view_dirty();
    emit_bus([&](EventBus* bus) { emit bus->country_selected(index); });
}

// Selects the country first and then moves the camera, so a country without a usable label
// position is still selected while the view stays where it is.
void MapInteraction::focus_country(int index)
{
    const CountryMap* map = _scene.country_map();
    if (!map)
        return;
    const QJsonObject& record = map->get_country(index);
    if (record.isEmpty())
        return;
    select_country(index);
    const QJsonArray label = record.value(QStringLiteral("label")).toArray();
    if (label.size() < 2 || !label.at(0).isDouble() || !label.at(1).isDouble())
        return;
    const double area = record.value(QStringLiteral("raster_area_km2")).toDouble(1000.0);
    // The height grows with the square root of the area, that is with the country's width: 250,000
    // km² gives 500 · 8 = 4000 km. The limits take over below 5625 km² (600 km) and above 2.25
    // million km² (12,000 km). A negative area is raised to 0 first, since its root would be NaN
    // and clamp would let that through.
    const double altitude_km = std::clamp(std::sqrt(std::max(area, 0.0)) * 8.0, 600.0, 12000.0);
    // Camera distances count from the globe's centre in earth radii, so 1.0 is the surface and the
    // height is added as a fraction of the radius.
    _fly_to(label.at(0).toDouble(), label.at(1).toDouble(), 1.0 + altitude_km / GeoMath::EARTH_RADIUS_KM);
    _scene.globe()->hide_marker();
}

void MapInteraction::focus_country_code(const QString& code)
{
    if (const CountryMap* map = _scene.country_map())
        focus_country(map->index_of(code));
}

// focus_country does the selecting and hides the marker, but it also starts a flight to the label.
// The second flight therefore has to come after it, to set the shifted home view: a label at 50°
// N, 10° E leads to 38° N, 20° E.
void MapInteraction::focus_home()
{
    const CountryMap* map = _scene.country_map();
    const QString player = _scene.state().player_country();
    if (!map || player.isEmpty())
        return;
    const int index = map->index_of(player);
    focus_country(index);
    const QJsonArray label = map->get_country(index).value(QStringLiteral("label")).toArray();
    if (label.size() < 2 || !label.at(0).isDouble() || !label.at(1).isDouble())
        return;
    _fly_to(label.at(0).toDouble() - 12.0, label.at(1).toDouble() + 10.0, HOME_DISTANCE);
}

void MapInteraction::focus_node(int node)
{
    const ProvinceData* provinces = _scene.provinces();
    if (!provinces || node < 0 || node >= provinces->size())
        return;
    const QVector3D p = provinces->positions()[size_t(node)];
    // Inverts the globe's axes: y points to the north pole and longitude 0 lies towards -z, so
    // (-1, 0, 0) becomes latitude 0, longitude 90° east. The clamp catches rounding just beyond
    // ±1, for which asin would return NaN.
    const double lat = qRadiansToDegrees(std::asin(std::clamp(double(p.y()), -1.0, 1.0)));
    const double lon = qRadiansToDegrees(std::atan2(-double(p.x()), -double(p.z())));
    _fly_to(lat, lon, NODE_FOCUS_DISTANCE);
}

void MapInteraction::focus_unit(qint64 unit_id)
{
    const ProvinceData* provinces = _scene.provinces();
    const auto it = _scene.state().units().constFind(unit_id);
    if (!provinces || it == _scene.state().units().constEnd())
        return;
    const int node = it->value(QStringLiteral("node")).toInt(0);
    // The node number comes from the unit's record, so it is checked against the graph before it
    // is used as an index.
    if (node < 0 || node >= provinces->size())
        return;
    const QVector3D p = provinces->positions()[size_t(node)];
    const GeoMath::LatLon ll = GeoMath::vector_to_lat_lon(p);
    _fly_to(ll.lat, ll.lon, -1.0);
}

void MapInteraction::_fly_to(double lat_deg, double lon_deg, double distance)
{
    _scene.camera_rig()->focus_on(lat_deg, lon_deg, distance);
}

// --- Map modes ----------------------------------------------------------------

int MapInteraction::unit_relation(const QString& code) const
{
    return CountryRelations::relation_of(_scene.state(), code);
}

MapModes::Values MapInteraction::map_values() const
{
    MapValues::Sources sources;
    sources.state = &_scene.state();
    sources.country_map = _scene.country_map();
    sources.world_data = _scene.world_data();
    sources.selected_code = _selected_code;
    sources.player_relations = _player_relations;
    return MapValues::values(_map_mode, sources);
}

// The globe and the minimap get the same image, so their colours agree. The globe's overlay
// strength also depends on whether a day texture is present.
void MapInteraction::refresh_map_palette()
{
    const CountryMap* map = _scene.country_map();
    if (!map)
        return;
    const QImage palette = MapModes::build_palette(*map, _map_mode, map_values());
    _scene.globe()->set_country_palette(palette,
                                        MapModes::overlay_strength(_map_mode, _scene.globe()->has_day_texture()));
    _scene.minimap()->set_palette(palette);
}

QString MapInteraction::legend_text() const
{
    QString legend = MapModes::mode_name(_map_mode);
    // While the economy table is empty, the data modes carry a suffix that marks the figures as
    // start data.
    if (MapModes::is_data_mode(_map_mode) && _scene.state().economy().isEmpty())
        legend += QStringLiteral(" – Startdaten");
    return legend;
}

void MapInteraction::set_map_mode(int mode)
{
    if (!_scene.country_map() || mode < 0 || mode >= MapModes::MODE_COUNT)
        return;
    // Must be stored before the calls below, since both the palette and the legend read it.
    // Choosing the current mode again is not filtered out and simply repaints.
    _map_mode = mode;
    refresh_map_palette();
    const QString legend = legend_text();
    _scene.debug_hud()->set_map_mode(legend);
    // The game HUD gets an empty legend in the political mode, while the debug HUD is given the
    // text in every mode.
    _scene.game_hud()->set_map_mode(mode, mode == MapModes::POLITICAL ? QString() : legend);
    _scene.orders()->update_deposit_view();
    emit_bus([&](EventBus* bus) { emit bus->map_mode_changed(mode); });
}

void MapInteraction::cycle_map_mode()
{
    set_map_mode(MapModes::next_mode(_map_mode));
}

// --- Keyboard -------------------------------------------------------------------

bool MapInteraction::handle_key(QKeyEvent* event)
{
    // Auto-repeat is refused so that holding a key cannot flip a toggle such as pause over and
    // over. False tells the caller that the key was not used.
    if (event->type() != QEvent::KeyPress || event->isAutoRepeat())
        return false;
    const SceneKeys::Command command = SceneKeys::command_for(event->key(), event->modifiers());
    GameState& state = _scene.state();
    Globe* globe = _scene.globe();
    using A = SceneKeys::Action;
    switch (command.action) {
    case A::None:
        return false;
    case A::FocusSearch:
        if constexpr (is_stand_in<CountrySearch>)
            _scene.status(GameScene::NOT_AVAILABLE);
        else
            _scene.country_search()->focus_search();
        break;
    case A::TogglePause:
        request_clock(state.time_scale(), !state.paused());
        break;
    case A::Faster:
        // Going faster also resumes a paused clock, whereas going slower keeps the pause as it is.
        request_clock(ClockControl::next_time_scale(state.time_scale(), true), false);
        break;
    case A::Slower:
        request_clock(ClockControl::next_time_scale(state.time_scale(), false), state.paused());
        break;
    case A::Graticule:
        globe->set_show_graticule(!globe->show_graticule());
        break;
    case A::RecallGroup:
        _scene.hotkey_group(command.group, false);
        break;
    case A::StoreGroup:
        _scene.hotkey_group(command.group, true);
        break;
    case A::Clouds:
        globe->set_show_clouds(!globe->show_clouds());
        break;
    case A::Labels:
        // Without a label layer the key has no effect, yet it still counts as handled.
        if (LabelLayer* labels = _scene.label_layer()) {
            labels->set_user_hidden(!labels->user_hidden());
            _scene.mark_view_dirty();
        }
        break;
    case A::NextMapMode:
        cycle_map_mode();
        break;
    case A::Budget: _scene.on_panel_requested(QStringLiteral("budget")); break;
    case A::Diplomacy: _scene.on_panel_requested(QStringLiteral("diplomacy")); break;
    case A::Military: _scene.on_panel_requested(QStringLiteral("military")); break;
    case A::Strategic: _scene.on_panel_requested(QStringLiteral("strategic")); break;
    case A::Build: _scene.on_panel_requested(QStringLiteral("build")); break;
    case A::Trade: _scene.on_panel_requested(QStringLiteral("trade")); break;
    case A::Intel: _scene.on_panel_requested(QStringLiteral("intel")); break;
    case A::Login: _scene.on_panel_requested(QStringLiteral("account")); break;
    case A::Escape:
        _on_escape();
        break;
    case A::DebugHud:
        _scene.debug_hud()->toggle();
        break;
    }
    // Reached for every action except None, so a mapped key is consumed even if its action changed
    // nothing.
    event->accept();
    return true;
}

// Each press undoes one level and returns, in the order of the checks. With a unit and a country
// selected, the first press drops the unit, the second the country, and the third opens the menu.
void MapInteraction::_on_escape()
{
    if (_scene.build_panel()->is_placing()) {
        _scene.build_panel()->cancel();
        return;
    }
    // Aiming is a mode like placing: Escape ends it rather than opening the menu.
    if (_scene.strategic_panel()->is_aiming()) {
        _scene.strategic_panel()->cancel_aim();
        return;
    }
    if (_scene.game_menu()->isVisible()) {
        _scene.game_menu()->hide();
        return;
    }
    // A unit id below 0 means that no single unit is selected. The group and the single unit are
    // cleared together, as either one left over would hold up the next press here.
    if (!_scene.unit_group().isEmpty() || _scene.selected_unit() >= 0) {
        _scene.set_group({});
        _scene.select_unit(-1);
        return;
    }
    if (_selected_country != 0) {
        select_country(0);
        _scene.globe()->hide_marker();
        return;
    }
    _scene.on_panel_requested(QStringLiteral("menu"));
}

// --- Clock, refusals, connection ------------------------------------------------

void MapInteraction::request_clock(double scale, bool paused)
{
    const QString message = ClockControl::request_clock(_scene.state(), _scene.net(), scale, paused);
    // An empty message means there is nothing to tell the player.
    if (!message.isEmpty())
        _scene.status(message);
}

// Success is silent; only a refusal reaches the status line, with its error code turned into
// readable text.
void MapInteraction::on_command_acknowledged(qint64, bool ok, const QString& error)
{
    if (!ok)
        _scene.status(ErrorTexts::message_for(error));
}

void MapInteraction::on_connection_changed(int state)
{
    update_connection_text();
    _scene.refresh_event_feed();
    // The subscription is sent anew each time the client comes online. The panel and palette
    // refreshes below run for every state, including the loss of the connection.
    if (state == Net::ONLINE) {
        _scene.subscribe_selected();
        _scene.resubscribe_on_first_economy();
    }
    _scene.refresh_country_panel();
    refresh_map_palette();
}

void MapInteraction::update_connection_text()
{
    const Net& net = _scene.net();
    const QString toast = ConnectionLine::toast_text(net.state(), net.url());
    // A connection message gets an hour, so in practice it stands until another toast replaces it.
    // An empty text is passed on as well, with the short duration.
    _scene.game_hud()->toast(toast, toast.isEmpty() ? 5.0 : 3600.0);
    _scene.debug_hud()->set_connection_text(
        ConnectionLine::debug_text(net.state(), _scene.state().world_info(), net.url(), net.last_error()));
}
