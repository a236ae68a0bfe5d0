/*
 * Builds the game's main widget: a globe view with the HUD, panels and overlays above it, wired to
 * the game state, the server link and the camera rig. The constructor creates the helper objects,
 * then the nodes, then runs the numbered start-up steps, and registers the frame listeners last.
 * After that, signals carry state changes to helpers and panels, while _process() moves camera,
 * clock and sun each tick and passes on view-dependent values only when the camera moved or
 * _view_dirty is set. Layers that need map or province data come last in start-up and are missing
 * when that data fails to load.
 */
#include "GameScene.h"

#include "AppPaths.h"
#include "StartupTiming.h"
#include "Camera.h"
#include "CommandLine.h"
#include "CountryMap.h"
#include "CountryViews.h"
#include "DebugHud.h"
#include "DirectionalLight.h"
#include "FreeViewInsets.h"
#include "EventBus.h"
#include "FrameDriver.h"
#include "GameSettings.h"
#include "GameState.h"
#include "GeoMath.h"
#include "Globe.h"
#include "GlobeCamera.h"
#include "GlobeOverlays.h"
#include "LabelLayer.h"
#include "MapInteraction.h"
#include "MapModes.h"
#include "Net.h"
#include "PanelCoordinator.h"
#include "PlacementGhost.h"
#include "ProvinceData.h"
#include "RenderView.h"
#include "SettingsListeners.h"
#include "StaticDataPreloader.h"
#include "SpaceLayer.h"
#include "Texture.h"
#include "FrostSource.h"
#include "UiTheme.h"
#include "UiThemeRoot.h"
#include "UiLayer.h"
#include "UnitLayer.h"
#include "UnitModels.h"
#include "UnitOrders.h"
#include "WorldData.h"

#include <QFile>
#include <QJsonArray>
#include <QKeyEvent>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Whether two camera placements differ by no more than the smoothing's last creep.
bool same_transform(const QMatrix4x4& a, const QMatrix4x4& b)
{
    // Both matrices share one memory layout, so comparing float by float is enough. The bound is
    // absolute and the same for rotation and position: a difference of 2e-6 in a single element
    // already counts as a move.
    const float* x = a.constData();
    const float* y = b.constData();
    for (int i = 0; i < 16; ++i)
        if (std::abs(x[i] - y[i]) > 1e-6f)
            return false;
    return true;
}

// Lets one call create panels with either constructor shape, chosen at compile time. A type that
// can be built from a name and a parent gets both; any other type gets the parent alone and is
// given its object name afterwards. The calls stay as they are when a panel class changes from one
// shape to the other.
template <typename Panel>
Panel* make_panel(const QString& name, QWidget* parent)
{
    if constexpr (std::is_constructible_v<Panel, const QString&, QWidget*>) {
        return new Panel(name, parent);
    } else {
        auto* panel = new Panel(parent);
        panel->setObjectName(name);
        return panel;
    }
}

} // namespace

GameScene::GameScene(QWidget* parent)
    : QWidget(parent)
    , _state(GameState::instance())
    , _net(Net::instance())
{
    // Both singletons must exist before the scene does, because the helpers and connections below
    // dereference them. Q_ASSERT does nothing in builds with QT_NO_DEBUG, so this documents the
    // precondition rather than handling a failure.
    Q_ASSERT(_state && _net);
    setObjectName(QStringLiteral("GameScene"));
    setFocusPolicy(Qt::StrongFocus);
    _map = std::make_unique<MapInteraction>(*this);
    _views = std::make_unique<CountryViews>(*this);
    _orders = std::make_unique<UnitOrders>(*this);
    // Built after _map, which it is handed here. The callbacks read the members when they are
    // called, not now: _camera, _country_map and _provinces are not set yet at this point. The
    // camera position callback dereferences _camera untested, so it may run only after
    // _build_nodes().
    _panels = std::make_unique<PanelCoordinator>(*_state, *_net, *_map, PanelCoordinator::SceneView{
        [this](const QString& text) { status(text); },
        [this] { return _country_map.get(); },
        [this] { return _provinces != nullptr; },
        [this] { return _camera->global_transform().column(3).toVector3D(); },
        [this] { return int(_orders->group().size()); },
        [this] { refresh_country_panel(); },
    });
    // The nodes come first, since _ready() connects to the rig, the HUD and the panels created
    // here.
    _build_nodes();
    _ready();

    FrameDriver* driver = FrameDriver::instance();
    // Registered after start-up has finished, because _process() uses the rig, the globe, the
    // minimap and the debug HUD without testing them.
    driver->add_listener(FrameDriver::Phase::Controller, this, [this](double dt) { _process(dt); });
    // Last in every tick: a frame only when the scene changed.
    driver->add_listener(FrameDriver::Phase::Layers, this, [this](double) { _view->redraw_if_needed(); });
}

GameScene::~GameScene()
{
    // Left before anything is deleted, so that a settings change can no longer reach
    // apply_settings() while the globe and the view it uses are going away.
    SettingsListeners::leave(this);
    // The rig first: it watches the view's input and would report the pointer
    // leaving the view while the view and its globe are being destroyed.
    delete _camera_rig;
    // Deleting a QObject takes it out of its parent's child list, so the loop below does not meet
    // the rig a second time.
    _camera_rig = nullptr;
    // Then the view and the panels, while the data and the handlers their
    // signals reach still exist.
    const QObjectList children_first = children();
    // Works on a copy of the list, because each deleted child removes itself from children(). Left
    // to the QWidget base destructor, the children would go only after the members of this class,
    // helpers and map data included, had already been destroyed.
    qDeleteAll(children_first);
}

// --- Assembly ---------------------------------------------------------------

void GameScene::_build_nodes()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _view = new RenderView(this, GameSettings::msaa_samples(), GameSettings::render_scale());
    _view->setObjectName(QStringLiteral("View"));
    _view->setFocusPolicy(Qt::ClickFocus);
    layout->addWidget(_view);
    // Frosted panels over the view: the view composes their backdrop into its own frame.
    _view->set_backdrop_source([view = _view] { return FrostSource::instance()->shapes_over(view); });
    // The links belong together: the view asks the source for the shapes over it, the source
    // learns which view to serve, and shapes_changed tells the view that the backdrop it composed
    // is out of date.
    FrostSource::instance()->add_view(_view);
    connect(FrostSource::instance(), &FrostSource::shapes_changed, _view, &RenderView::backdrop_changed);

    // The scene tree owns the nodes. add_child() takes the unique_ptr and returns a plain pointer,
    // so _globe, _sun and _camera are borrowed and valid only as long as the view lives. They must
    // not be deleted here.
    RenderNode* root = _view->scene().root();
    _globe = root->add_child(std::make_unique<Globe>());
    _globe->setObjectName(QStringLiteral("Globe"));
    // Set ahead of build(), so that the flag already holds when the globe is built.
    _globe->is_mobile = GameSettings::is_mobile();
    _globe->build();
    _sun = root->add_child(std::make_unique<DirectionalLight>());
    _sun->setObjectName(QStringLiteral("Sun"));
    _camera = root->add_child(std::make_unique<Camera>());
    _camera->setObjectName(QStringLiteral("Camera"));
    _view->set_camera(_camera);

    _camera_rig = new GlobeCamera(this);
    _camera_rig->setObjectName(QStringLiteral("CameraRig"));
    _camera_rig->set_camera(_camera);
    _camera_rig->is_touch = GameSettings::is_mobile();
    // Turns a point on the screen into latitude and longitude by casting a ray from the camera
    // through that point at the globe. An empty result means that the ray misses the globe, as
    // when the pointer is over the sky.
    _camera_rig->set_picker([this](const QPointF& screen) -> std::optional<std::pair<double, double>> {
        const Globe::Hit hit =
            _globe->pick(_camera->project_ray_origin(screen), _camera->project_ray_normal(screen));
        if (!hit)
            return std::nullopt;
        return std::make_pair(hit.lat, hit.lon);
    });
    // Camera, touch flag and picker are set before the rig starts and is attached to the view, so
    // the first input it gets can already be resolved to a place.
    _camera_rig->start();
    _camera_rig->attach(_view);

    // Overlays, above the view in this order.
    _ui = new UiLayer(this);
    _game_hud = new GameHud(this);
    _debug_hud = new DebugHud(this);
    _debug_hud->set_frame_counter([view = _view] { return view->frames_drawn(); });

    // The panels are children of _ui, not of the scene. They therefore stack as one layer below
    // the HUD and the debug HUD, which resizeEvent() raises above _ui.
    _country_panel = make_panel<CountryPanel>(QStringLiteral("CountryPanel"), _ui);
    _country_search = make_panel<CountrySearch>(QStringLiteral("CountrySearch"), _ui);
    _minimap = make_panel<Minimap>(QStringLiteral("Minimap"), _ui);
    // Needs the dock, so the HUD has to be created before the minimap is set up.
    _minimap->keep_clear_of(_game_hud->dock());
    _budget_panel = make_panel<BudgetPanel>(QStringLiteral("BudgetPanel"), _ui);
    _event_feed = make_panel<EventFeed>(QStringLiteral("EventFeed"), _ui);
    _diplomacy_panel = make_panel<DiplomacyPanel>(QStringLiteral("DiplomacyPanel"), _ui);
    _login_panel = make_panel<LoginPanel>(QStringLiteral("LoginPanel"), _ui);
    _military_panel = make_panel<MilitaryPanel>(QStringLiteral("MilitaryPanel"), _ui);
    _country_picker = make_panel<CountryPicker>(QStringLiteral("CountryPicker"), _ui);
    _game_menu = make_panel<GameMenu>(QStringLiteral("GameMenu"), _ui);
    _strategic_panel = make_panel<StrategicPanel>(QStringLiteral("StrategicPanel"), _ui);
    _build_panel = make_panel<BuildPanel>(QStringLiteral("BuildPanel"), _ui);
    UiTheme::windowize(_military_panel, _military_panel->title(), QStringLiteral("tank"));
    UiTheme::windowize(_build_panel, _build_panel->title(), QStringLiteral("building-factory-2"));
    UiTheme::windowize(_strategic_panel, _strategic_panel->title(), QStringLiteral("flask"));
}

void GameScene::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The layout holds only the view. _ui lies outside it and would keep its old size if it were
    // not given the scene's rectangle at each resize.
    _ui->setGeometry(rect());
    _ui->update_input_area();
    // The widget raised last ends up on top, so this order puts the HUD above the panels and the
    // debug HUD above both.
    _game_hud->raise();
    _debug_hud->move(0, 0);
    _debug_hud->raise();
}

// --- Start-up sequence --------------------------------------------------------

void GameScene::_ready()
{
    // The step order matters. Slots of one signal run in the order they were connected, so for
    // player_country_changed the coordinator's handler from step 1 runs before the map and flag
    // refresh of step 16. The data is loaded only in step 21: a handler that can run earlier has
    // to cope with a null _world_data, _country_map or _overlays, and these stay null when their
    // files cannot be read.
    GameState* state = _state;
    MapInteraction* map = _map.get();
    // Shared by the owner and diplomacy updates. selected_country() is an index in which 0 means
    // that nothing is selected, and then there is no panel content to renew.
    auto refresh_if_selected = [this] {
        if (_map->selected_country())
            refresh_country_panel();
    };

    // 1. Server link, store and panel requests.
    connect(_net, &Net::connection_changed, this, [map](int s) { map->on_connection_changed(s); });
    connect(_net, &Net::command_acknowledged, this,
            [map](qint64 seq, bool ok, const QString& error) { map->on_command_acknowledged(seq, ok, error); });
    connect(state, &GameState::world_received, this, [map](const QJsonObject&) { map->update_connection_text(); });
    CountryViews* views = _views.get();
    connect(state, &GameState::economy_updated, this, [views](int day) { views->on_economy_updated(day); });
    connect(state, &GameState::country_economy_updated, this,
            [views](const QString& code, const QJsonObject& detail) { views->on_country_economy_updated(code, detail); });
    connect(state, &GameState::politics_updated, this, [this, map](int) {
        // MODE_SOURCE names, for each map mode, the data its colours come from. Only a mode fed by
        // politics needs a new palette here. The mode is used as an index without a range check,
        // so map_mode() has to stay within the table.
        if (QLatin1String(MapModes::MODE_SOURCE[size_t(map->map_mode())]) == QLatin1String("politics"))
            map->refresh_map_palette();
    });
    connect(state, &GameState::event_received, this, [this](const QJsonObject&) { refresh_event_feed(); });
    connect(_event_feed, &EventFeed::country_requested, this,
            [map](const QString& code) { map->focus_country_code(code); });
    // The panel's buttons use the same keys and the same route as the HUD's, so the coordinator
    // handles a request alike wherever it came from.
    connect(_country_panel, &CountryPanel::edit_budget_requested, this,
            [this] { on_panel_requested(QStringLiteral("budget")); });
    connect(_country_panel, &CountryPanel::play_as_requested, this, [this] { _panels->on_play_as_requested(); });
    connect(state, &GameState::auth_changed, this,
            [this](qint64 id, const QString& name) { _panels->on_auth_changed(id, name); });
    connect(state, &GameState::owners_updated, this, refresh_if_selected);
    connect(_country_panel, &CountryPanel::diplomacy_requested, this,
            [this] { on_panel_requested(QStringLiteral("diplomacy")); });
    connect(state, &GameState::player_country_changed, this,
            [this](const QString& code) { _panels->on_player_country_changed(code); });
    connect(state, &GameState::diplomacy_updated, this, refresh_if_selected);
    connect(state, &GameState::diplo_result_received, this,
            [this](const QJsonObject& result) { _panels->on_diplo_result(result); });
    connect(_budget_panel, &BudgetPanel::apply_requested, this,
            [views](const QString& code, const QJsonObject& taxes, const QJsonObject& budget) {
                views->on_budget_apply(code, taxes, budget);
            });
    connect(_budget_panel, &BudgetPanel::sanction_requested, this,
            [views](const QString& code, const QString& target, bool active) {
                views->on_sanction_requested(code, target, active);
            });

    // 2.
    map->update_connection_text();

    // 3.
    _offers_panel = make_panel<OffersPanel>(QStringLiteral("OffersPanel"), _ui);
    // A function is handed over instead of a table, so names are resolved when a panel asks for
    // them. That allows panels to be set up here although the country map is loaded only in step
    // 21.
    _offers_panel->set_name_lookup([this](const QString& code) { return name_of(code); });

    // 4. F1 shows it again.
    _debug_hud->toggle();

    // 5.
    const auto names = [this](const QString& code) { return name_of(code); };
    _game_hud->set_name_lookup(names);
    connect(_game_hud, &GameHud::panel_requested, this, [this](const QString& key) { on_panel_requested(key); });
    connect(_game_hud, &GameHud::map_mode_requested, this, [map](int mode) { map->set_map_mode(mode); });
    connect(_game_hud, &GameHud::clock_requested, this,
            [map](double scale, bool paused) { map->request_clock(scale, paused); });

    // 6.
    _country_picker->set_name_lookup(names);
    connect(_country_picker, &CountryPicker::country_focused, this,
            [map](const QString& code) { map->focus_country_code(code); });
    // The scene changes nothing itself when a country is confirmed. What a new country brings with
    // it hangs on player_country_changed.
    connect(_country_picker, &CountryPicker::country_confirmed, this,
            [this](const QString& code) { _state->claim_country(code); });

    // 7. The unit layer's rebuilds join these once it exists.
    connect(state, &GameState::economy_updated, this, [this](int) { _panels->update_picker(); });
    connect(state, &GameState::owners_updated, this, [this] { _panels->update_picker(); });
    connect(state, &GameState::player_country_changed, this, [this](const QString&) { _panels->update_picker(); });
    connect(state, &GameState::war_updated, this, [this] { _game_hud->set_war_text(_orders->war_text()); });
    connect(state, &GameState::player_country_changed, this,
            [this](const QString&) { _game_hud->set_war_text(_orders->war_text()); });

    // 8.
    _military_panel->set_name_lookup(names);
    connect(_military_panel, &MilitaryPanel::unit_selected, this, [this](qint64 id) {
        select_unit(id);
        _map->focus_unit(id);
    });

    // 9.
    connect(_budget_panel, &BudgetPanel::visibility_changed, this, [this] { _panels->on_side_panel_visibility(_budget_panel); });
    connect(_diplomacy_panel, &DiplomacyPanel::visibility_changed, this,
            [this] { _panels->on_side_panel_visibility(_diplomacy_panel); });
    connect(_military_panel, &MilitaryPanel::visibility_changed, this,
            [this] { _panels->on_side_panel_visibility(_military_panel); });
    connect(_strategic_panel, &StrategicPanel::visibility_changed, this,
            [this] { _panels->on_side_panel_visibility(_strategic_panel); });
    connect(_build_panel, &BuildPanel::visibility_changed, this, [this] { _panels->on_side_panel_visibility(_build_panel); });

    // 10.
    _strategic_panel->set_name_lookup(names);
    _build_panel->set_name_lookup(names);
    connect(_build_panel, &BuildPanel::placing_changed, this, [this](bool active) { _orders->on_placing_changed(active); });

    // 11. A band selects own units; without units there is nothing to drag for.
    // On touch screens a drag selects only while the HUD's "Rahmen" toggle is on.
    _camera_rig->box_select = [this] {
        // A null touch_box passes this test, so where the HUD has no such toggle the answer
        // depends only on whether the player has units.
        if (_game_hud->touch_box && !_game_hud->touch_box->isChecked())
            return false;
        return _orders->has_own_units();
    };
    connect(_camera_rig, &GlobeCamera::band_changed, this, [this](const QRectF& rect) { _game_hud->set_band(rect); });
    connect(_camera_rig, &GlobeCamera::band_finished, this,
            [this](const QRectF& rect) { _orders->on_band_finished(rect); });

    // 12.
    _apply_graphics();

    // 13.
    connect(_strategic_panel, &StrategicPanel::aiming_changed, this, [this](bool active) {
        // The hint is written only when aiming starts. Nothing clears it when aiming ends; it goes
        // when the five seconds set in status() are over.
        if (active)
            status(QStringLiteral("Ziel wählen: Rechtsklick auf eine Provinz des Kriegsgegners."));
    });

    // 14. Sensors and missile flights are drawn by the unit and space layers,
    // which connect here when they exist; the flag layer's nuclear markers:
    connect(state, &GameState::strategic_updated, this, [this] {
        // Null until step 21, and for good when the country map or the province data is missing,
        // because the overlays need both.
        if (_overlays)
            _overlays->refresh_nuclear();
        _orders->update_deposit_view(); // the deposits may have come with this update
    });

    // 15.
    _apply_hud_layout();

    // 16.
    connect(state, &GameState::player_country_changed, this, [this, map](const QString& code) {
        // The palette and the flags are renewed for an empty code too, since a country that was
        // given up must lose its colouring as well.
        map->refresh_map_palette();
        _refresh_flags();
        // An empty code means that the player has no country, so there is no home to move the
        // camera to and no reason to begin the introduction. _intro_panel is used untested here;
        // it was created in step 15, before this connection.
        if (!code.isEmpty()) {
            map->focus_home();
            _panels->reset_tutorial_view();
            _intro_panel->start_once();
        }
    });
    connect(state, &GameState::diplomacy_updated, this, [map] { map->refresh_map_palette(); });
    connect(state, &GameState::war_updated, this, [this, map] {
        map->refresh_map_palette();
        _refresh_flags();
        _update_music();
    });

    // 17.
    _update_music();

    // 18.
    connect(state, &GameState::economy_updated, this, [this](int) {
        // _refresh_flags() does nothing until there is economy data, so each update tries again
        // until one succeeds. After that the flags follow only changes of the player's country and
        // of the wars, not every economy update.
        if (!_flags_ready)
            _refresh_flags();
    });
    connect(state, &GameState::country_economy_updated, this, [this, map](const QString& code, const QJsonObject& d) {
        // Details of other countries arrive through the same signal, but only the player's own
        // relations belong on the map. Without the test for an empty code, a message without a
        // country would match a player who has none yet.
        if (code.isEmpty() || code != _state->player_country())
            return;
        // A message without a diplomacy object leaves the relations set earlier in place instead
        // of clearing them.
        const QJsonValue diplomacy = d.value(QStringLiteral("diplomacy"));
        if (!diplomacy.isObject())
            return;
        map->set_player_relations(MapValues::opinions_from(diplomacy.toObject().value(QStringLiteral("relations"))));
    });

    // 19.
    _read_switches();

    // 20.
    connect(_camera_rig, &GlobeCamera::surface_clicked, this,
            [map](double lat, double lon) { map->on_surface_clicked(lat, lon); });
    // A right click is an order to units and goes to _orders; the other three pointer signals
    // concern the map and go to the map helper.
    connect(_camera_rig, &GlobeCamera::surface_right_clicked, this,
            [this](double lat, double lon) { _orders->on_surface_right_clicked(lat, lon); });
    connect(_camera_rig, &GlobeCamera::surface_double_clicked, this,
            [map](double lat, double lon) { map->on_surface_double_clicked(lat, lon); });
    connect(_camera_rig, &GlobeCamera::hover_changed, this,
            [map](bool hit, double lat, double lon) { map->on_hover_changed(hit, lat, lon); });
    connect(_country_search, &CountrySearch::country_chosen, this, [map](int index) { map->focus_country(index); });
    connect(_minimap, &Minimap::location_clicked, this,
            [map](double lat, double lon) { map->on_minimap_clicked(lat, lon); });

    // 21.
    _load_data_and_layers();

    // 22.
    _update_sun();
}

void GameScene::_apply_hud_layout()
{
    const auto names = [this](const QString& code) { return name_of(code); };
    // The HUD may ask before step 21 has loaded the world data, or when that data is missing, and
    // then gets 0. An entry without a numeric "value" also gives 0.
    _game_hud->population_of = [this](const QString& code) -> double {
        if (!_world_data)
            return 0.0;
        return WorldData::lookup(_world_data->get_country(code), QStringLiteral("general.population"))
            .value(QStringLiteral("value"))
            .toDouble(0.0);
    };
    _alliance_panel = make_panel<AlliancePanel>(QStringLiteral("AlliancePanel"), _ui);
    _alliance_panel->keep_between(_event_feed, _minimap);

    _intel_panel = make_panel<IntelPanel>(QStringLiteral("IntelPanel"), _ui);
    _intel_panel->set_name_lookup(names);
    UiTheme::windowize(_intel_panel, _intel_panel->title(), QStringLiteral("spy"));
    connect(_intel_panel, &IntelPanel::report_selected, this, [this](int node) { _map->focus_node(node); });
    connect(_intel_panel, &IntelPanel::visibility_changed, this, [this] { _panels->on_side_panel_visibility(_intel_panel); });

    _advisor_panel = make_panel<AdvisorPanel>(QStringLiteral("AdvisorPanel"), _ui);
    _advisor_panel->keep_below(_country_panel);
    connect(_advisor_panel, &AdvisorPanel::action_requested, this,
            [this](const QString& key) { on_panel_requested(key); });

    _intro_panel = make_panel<IntroPanel>(QStringLiteral("IntroPanel"), _ui);
    _intro_panel->check = [this](const QString& key) { return _panels->tutorial_check(key); };
    connect(_intro_panel, &IntroPanel::highlight_requested, this,
            [this](const QString& key) { _game_hud->set_highlight(key); });

    _trade_panel = make_panel<TradePanel>(QStringLiteral("TradePanel"), _ui);
    _trade_panel->set_name_lookup(names);
    _trade_panel->selected_unit = [this] { return selected_unit(); };
    connect(_trade_panel, &TradePanel::build_requested, this, [this] { on_panel_requested(QStringLiteral("build")); });
    connect(_trade_panel, &TradePanel::visibility_changed, this, [this] { _panels->on_side_panel_visibility(_trade_panel); });

    connect(_event_feed, &EventFeed::node_requested, this, [this](int node) { _map->focus_node(node); });
    connect(_state, &GameState::alert_received, this, [this](const QJsonObject& alert) { _panels->on_alert(alert); });

    _policy_panel = make_panel<PolicyPanel>(QStringLiteral("PolicyPanel"), _ui);
    connect(_policy_panel, &PolicyPanel::visibility_changed, this, [this] { _panels->on_side_panel_visibility(_policy_panel); });


    // Filled only here, after the last of the panels has been created. This is where the
    // coordinator gets its panels, so set_panels() must come before side_panels() is read further
    // down.
    PanelCoordinator::Panels panels;
    panels.budget = _budget_panel;
    panels.diplomacy = _diplomacy_panel;
    panels.military = _military_panel;
    panels.strategic = _strategic_panel;
    panels.build = _build_panel;
    panels.intel = _intel_panel;
    panels.trade = _trade_panel;
    panels.policy = _policy_panel;
    panels.picker = _country_picker;
    panels.login = _login_panel;
    panels.menu = _game_menu;
    panels.country = _country_panel;
    panels.advisor = _advisor_panel;
    panels.hud = _game_hud;
    panels.debug_hud = _debug_hud;
    _panels->set_panels(panels);

    // A focused place goes to the middle of what the HUD and the open panels leave free.
    auto* free_view = new FreeViewInsets(_camera_rig, this, this);
    for (QWidget* bar : _game_hud->sections())
        free_view->watch(bar, FreeViewInsets::Edge::Top);
    free_view->watch(_game_hud->dock(), FreeViewInsets::Edge::Bottom);
    free_view->watch(_intro_panel, FreeViewInsets::Edge::Top); // the own country lands below the tutorial
    free_view->watch(_country_panel, FreeViewInsets::Edge::Side);
    for (QWidget* panel : _panels->side_panels())
        free_view->watch(panel, FreeViewInsets::Edge::Side);
    // Runs after the last watch() call, so the starting insets take the whole list into account.
    free_view->update();
}

void GameScene::_load_data_and_layers()
{
    if (!_globe->has_day_texture())
        _debug_hud->set_texture_hint(
            QStringLiteral("Hinweis: Keine Erdtexturen – siehe client/textures/earth/README.md"));

    // Missing start data is not fatal: a hint is shown and loading goes on, with population_of
    // answering 0. A missing country map, by contrast, ends this method early.
    _world_data = WorldData::load_from(AppPaths::asset(QString::fromLatin1(WorldData::DEFAULT_PATH)));
    if (!_world_data)
        _debug_hud->set_texture_hint(
            QStringLiteral("Hinweis: Keine Startdaten – tools/data_import/import_world_data ausführen"));

    // Read on a worker thread while the game loaded, when it was.
    const QString map_path = AppPaths::asset(QString::fromLatin1(CountryMap::DEFAULT_META_PATH));
    auto preloaded_map = StaticDataPreloader::instance()->take_country_map(map_path);
    // Whatever the preloader holds for this path is used as it is, even a null map. The file is
    // read here, on the calling thread, only when the preloader has nothing to hand over.
    _country_map = preloaded_map ? std::move(*preloaded_map) : CountryMap::load_from(map_path);
    if (!_country_map) {
        _debug_hud->set_texture_hint(
            QStringLiteral("Hinweis: Keine Länderdaten – tools/geo/build_country_map ausführen"));
        // Everything below needs the country map. Without it the scene stays a bare globe: no
        // labels, no minimap colours, no provinces, and so no unit or space layers and no
        // overlays.
        return;
    }
    // The start-up benchmark reads when the first frame with the countries is on screen.
    connect(_view, &RenderView::frame_drawn, this, [] { StartupTiming::mark("game_frame"); },
            Qt::SingleShotConnection);
    // Mode and palette are read once and shared by the globe and the minimap, so both start with
    // the same colours.
    const int mode = _map->map_mode();
    const QImage palette = MapModes::build_palette(*_country_map, mode);
    _globe->set_country_map(*_country_map, palette, MapModes::overlay_strength(mode, _globe->has_day_texture()));

    if (!_globe->load_vector_borders())
        _debug_hud->set_texture_hint(QStringLiteral("Hinweis: Keine Vektorgrenzen – tools/geo/build_borders ausführen"));

    // Country indices start at 1. Index 0 stands for no country, as in selected_country(), so it
    // is skipped.
    for (int i = 1; i < _country_map->size(); ++i) {
        const QJsonObject& record = _country_map->get_country(i);
        UiTheme::flag_codes().insert(record.value(QLatin1String("code")).toString(),
                                     record.value(QLatin1String("iso_a2")).toString());
    }
    _label_layer = _globe->add_child(std::make_unique<LabelLayer>());
    _label_layer->setup(*_country_map);
    _country_search->set_country_map(_country_map.get());
    _minimap->set_country_map(_country_map.get());
    _minimap->set_palette(palette);

    _map->take_microstates();
    // The flag table for every look helper: three-letter code → two-letter code.
    for (int i = 1; i < _country_map->size(); ++i) {
        const QJsonObject& c = _country_map->get_country(i);
        const QString code = c.value(QStringLiteral("code")).toString();
        if (!code.isEmpty())
            UiTheme::flag_codes().insert(code, c.value(QStringLiteral("iso_a2")).toString());
    }
    _game_hud->refresh_stats();

    const auto names = [this](const QString& code) { return name_of(code); };
    _event_feed->set_name_lookup(names);
    _diplomacy_panel->set_name_lookup(names);

    const QString legend = _map->legend_text();
    _debug_hud->set_map_mode(legend);
    _game_hud->set_map_mode(mode, QString());

    _provinces = ProvinceData::load_from(AppPaths::asset(QString::fromLatin1(ProvinceData::PATH)));
    if (_provinces) {
        // The panels borrow the province data, which _provinces owns. The destructor deletes the
        // panels before the members go, so these pointers do not outlive the data.
        _military_panel->set_provinces(_provinces.get());
        _strategic_panel->set_provinces(_provinces.get());
        _build_panel->set_provinces(_provinces.get());
        // Creates the unit layer, the unit models and the space layer together. _process() relies
        // on this: it tests only _unit_layer and then uses the other two as well, so creating one
        // of them alone would break it.
        _create_force_layers();
        // Gets the globe, the country map and the provinces dereferenced, so it can be created
        // only at this point, where the map and the provinces have been checked.
        _overlays = std::make_unique<GlobeOverlays>(*_state, *_globe, *_country_map, *_provinces);
        _overlays->connect_orders(*_orders);
    }
}

void GameScene::_create_force_layers()
{
    _unit_layer = _globe->add_child(std::make_unique<UnitLayer>(*_state));
    MapInteraction* map = _map.get();
    // The callback and the provinces are set before the first rebuild(), which can then already
    // tell own, allied and hostile units apart.
    _unit_layer->relation_of = [map](const QString& code) { return map->unit_relation(code); };
    _unit_layer->setup(_provinces.get());
    // Draws the units that are already in the state. The connections further down react only to
    // later changes, so without this call the layer would stay empty until the next update.
    _unit_layer->rebuild();
    _unit_layer->refresh_war();
    // The models' own light, turned with the camera; it reaches only the model layer.
    auto* model_light = _camera->add_child(std::make_unique<DirectionalLight>());
    model_light->setObjectName(QStringLiteral("ModelLight"));
    model_light->set_light_mask(UnitModels::MODEL_LAYER);
    model_light->set_energy(1.25f);
    // The angles are pitch, yaw and roll in degrees. They are relative to the camera, because the
    // light is its child.
    model_light->set_transform(QMatrix4x4(QQuaternion::fromEulerAngles(-30.0f, 20.0f, 0.0f).toRotationMatrix()));
    _unit_models = _globe->add_child(std::make_unique<UnitModels>(*_state));
    _unit_models->unit_layer = _unit_layer;
    UnitLayer* layer = _unit_layer;
    connect(_state, &GameState::player_country_changed, this, [layer](const QString&) { layer->rebuild(); });
    connect(_state, &GameState::units_updated, this, [layer](const QList<qint64>&) { layer->rebuild(); });
    connect(_state, &GameState::diplomacy_updated, this, [layer] { layer->rebuild(); });
    connect(_state, &GameState::war_updated, this, [layer] {
        layer->rebuild();
        layer->refresh_war();
    });
    connect(_state, &GameState::strategic_updated, this, [layer] { layer->refresh_sensors(); });

    _space_layer = _globe->add_child(std::make_unique<SpaceLayer>(*_state));
    _space_layer->relation_of = [map](const QString& code) { return map->unit_relation(code); };
    _space_layer->setup(_provinces.get());
    _space_layer->refresh();
    SpaceLayer* space = _space_layer;
    connect(_state, &GameState::strategic_updated, this, [space] { space->refresh(); });
    // Rings and buildings follow the relations: own and allied.
    connect(_state, &GameState::player_country_changed, this, [space](const QString&) { space->refresh(); });
    connect(_state, &GameState::diplomacy_updated, this, [space] { space->refresh(); });
    connect(_state, &GameState::missile_launched, this, [space](const QJsonObject& m) {
        const auto node = [&m](const char* key) {
            // Gives -1 for anything that is not a usable node number. A missing or non-numeric
            // value becomes -1.0 and fails the test v >= 0. The upper bound lies below the largest
            // 32-bit int, 2147483647, so the cast cannot overflow: 17.0 gives 17, 3.0e9 gives -1.
            const double v = m.value(QLatin1String(key)).toDouble(-1.0);
            return std::isfinite(v) && v >= 0 && v < 2.0e9 ? int(v) : -1;
        };
        // The flag is accepted as a JSON boolean or as a number. 1 counts as intercepted; a
        // missing value reads as 0.0 and counts as not intercepted.
        const QJsonValue intercepted = m.value(QLatin1String("intercepted"));
        space->start_missile(node("from"), node("target"),
                             intercepted.isBool() ? intercepted.toBool() : intercepted.toDouble() != 0.0);
    });
}

// --- Sky, light, music, flags -------------------------------------------------

void GameScene::_apply_graphics()
{
    // Joining covers later changes only, so the current settings are applied once by hand. At this
    // point in start-up the country map and the unit layer do not exist yet, which is why
    // apply_settings() tests both.
    SettingsListeners::join(this, [this] { apply_settings(); });
    apply_settings();
    const QString stars = AppPaths::asset(QString::fromLatin1(STARS_TEXTURE));
    // The star texture is optional. When the file is missing or cannot be loaded, no panorama is
    // set and start-up goes on.
    if (QFile::exists(stars)) {
        // The menu's filter: the same texture, so the menu's copy serves the game.
        if (auto sky = Texture::load(stars, Scene::PANORAMA_FILTER))
            _view->scene().set_sky_panorama(std::move(sky), 0.55f);
    }
    _sun->set_energy(2.1f);
    _sun->set_color(QColor::fromRgbF(1.0f, 0.97f, 0.92f));
}

void GameScene::apply_settings()
{
    _globe->set_show_clouds(GameSettings::boolean(QStringLiteral("clouds"), true));
    // Runs at each settings change, so the repainting is done only when the colour scheme really
    // differs. The new scheme has to be set before the refreshes, which take their colours from
    // it.
    if (MapModes::color_scheme() != GameSettings::integer(QStringLiteral("color_scheme"))) {
        MapModes::set_color_scheme(GameSettings::integer(QStringLiteral("color_scheme")));
        _map->refresh_map_palette();
        _minimap->refresh_legend();
        if (_unit_layer)
            _unit_layer->rebuild();
        if (_country_map)
            _map->set_map_mode(_map->map_mode()); // the legends name the scheme's colours
    }
    // A changed quality reaches the running view (multisampling, render scale).
    _view->set_quality(GameSettings::msaa_samples(), GameSettings::render_scale());
}

void GameScene::_update_sun()
{
    // The subsolar point is the place where the sun stands overhead at the current game time. The
    // vector to it from the globe's centre is therefore also the direction towards the sun.
    const GeoMath::LatLon sub = GeoMath::subsolar_point(_state->game_time());
    const QVector3D to_sun = GeoMath::lat_lon_to_vector(sub.lat, sub.lon);
    // Only a visible shift: a still view over a slow clock draws no frames.
    if (!_sun_step.accept(to_sun, _camera_rig->get_altitude_km(), _view->height(), _camera->fov_deg()))
        return;
    // The two setters take opposite vectors: the light wants the direction in which its rays
    // travel, the globe the direction towards the sun. Exchanging them would light the night side.
    _sun->set_direction(-to_sun, QVector3D(0, 1, 0));
    _globe->set_sun_direction(to_sun);
}

void GameScene::_update_music()
{
    QString mood = QStringLiteral("game");
    const QString& player = _state->player_country();
    // War music needs a country of one's own and at least one war of that country; a player
    // without a country keeps the normal mood. The mood is stored even when there is no theme root
    // to play it.
    if (!player.isEmpty() && !_state->wars_of(player).isEmpty())
        mood = QStringLiteral("war");
    _music_mood = mood;
    if (UiThemeRoot* theme = UiThemeRoot::instance())
        theme->play_music(mood);
}

void GameScene::_refresh_flags()
{
    // Returning here leaves _flags_ready false, so that the economy handler of step 18 tries again
    // with the next update.
    if (!_overlays || _state->economy().isEmpty())
        return;
    _flags_ready = true;
    _overlays->refresh_flags();
}

// --- Frame loop -----------------------------------------------------------------

void GameScene::_process(double frame_time_s)
{
    // The order matters. The rig moves the camera first, because the sun step and the comparison
    // below read its altitude and position. The clock advances before _update_sun(), which would
    // otherwise use the game time of the previous tick.
    _camera_rig->update(frame_time_s);
    _state->advance_offline(frame_time_s);
    _update_sun();
    // Sent on every tick, also while the camera is still. A paused clock is reported with scale 0,
    // so a listener needs no separate flag: a scale of 4 arrives as 4 while running and as 0 while
    // paused.
    if (EventBus* bus = EventBus::instance())
        emit bus->game_time_changed(_state->game_time(), _state->paused() ? 0.0 : _state->time_scale());
    // Stands before the early return below, because the overlays need the frame time even when the
    // camera does not move.
    if (_overlays)
        _overlays->process(frame_time_s);

    const QMatrix4x4& transform = _camera->global_transform();
    // The rest is skipped while the camera stands still. Anything below that must be renewed
    // without a camera movement, such as the labels after a new selection, therefore needs
    // _view_dirty to be set.
    if (!_view_dirty && same_transform(transform, _last_camera_transform))
        return;
    // Stored only when an update runs, so slow drift adds up instead of being lost. With steps of
    // 4e-7 in one element, the third makes a difference of about 1.2e-6, passes the bound of 1e-6
    // and triggers an update.
    _last_camera_transform = transform;
    _view_dirty = false;
    ++_view_updates;
    const double altitude = _camera_rig->get_altitude_km();
    const auto [lat, lon] = _camera_rig->get_center_lat_lon();
    _debug_hud->set_camera_info(altitude, lat, lon);
    if (_label_layer)
        _label_layer->update(*_camera, altitude, _map->selected_country());
    _minimap->set_view_center(lat, lon);
    if (_overlays)
        _overlays->set_altitude(altitude);
    _globe->set_clouds_near(altitude < CLOUDS_HIDDEN_BELOW_KM);
    _globe->set_view_altitude_km(altitude);
    if (_unit_layer) {
        _unit_layer->set_altitude(altitude);
        _unit_models->set_view(_camera, altitude);
        _space_layer->set_altitude(altitude);
    }
    // Night intensity rises from 0.12 at the ground to 4.0 at 6000 km and stays there above it. At
    // 1500 km, t is 0.25, its power 0.125 and the result 0.12 + 3.88 * 0.125 = 0.605. The clamp
    // also keeps the base of the power from going negative.
    const double t = std::clamp(altitude / 6000.0, 0.0, 1.0);
    _globe->set_night_intensity(0.12 + (4.0 - 0.12) * std::pow(t, 1.5));
}

// --- Status, names, units -------------------------------------------------------

void GameScene::status(const QString& text)
{
    // The toast and the debug HUD get the same text with the same duration, so they stay in step.
    // _last_status keeps the text after both are gone.
    _last_status = text;
    _game_hud->toast(text, 5.0);
    _debug_hud->set_status_message(text, 5.0);
}

QString GameScene::name_of(const QString& code) const
{
    return _panels->name_of(code);
}

qint64 GameScene::selected_unit() const
{
    return _orders->selected_unit();
}

// Hands out a reference, not a snapshot. Take a copy before calling select_unit() or set_group()
// while going through the list.
const QList<qint64>& GameScene::unit_group() const
{
    return _orders->group();
}

void GameScene::select_unit(qint64 id)
{
    _orders->select_unit(id);
}

void GameScene::set_group(const QList<qint64>& ids)
{
    _orders->set_group(ids);
}

void GameScene::hotkey_group(int number, bool store)
{
    _orders->hotkey_group(number, store);
}

// --- Panels ---------------------------------------------------------------------

void GameScene::on_panel_requested(const QString& key)
{
    // The single entry for keys from the HUD, the country, advisor and trade panels and the "open"
    // switch. A new key has to be handled in the coordinator only.
    _panels->on_panel_requested(key);
}

void GameScene::close_side_panels()
{
    _panels->close_side_panels();
}

// --- Country views (CountryViews) ------------------------------------------------

void GameScene::subscribe_selected()
{
    _views->subscribe_selected();
}

void GameScene::refresh_country_panel()
{
    _views->refresh_country_panel();
}

void GameScene::refresh_event_feed()
{
    _views->refresh_event_feed();
}

void GameScene::resubscribe_on_first_economy()
{
    _views->resubscribe_on_first_economy();
}

// --- Keys -------------------------------------------------------------------------

void GameScene::keyPressEvent(QKeyEvent* event)
{
    // Keys the map helper does not use go to the base class, which ignores them, so that they
    // travel on to the parent widget.
    if (!_map->handle_key(event))
        QWidget::keyPressEvent(event);
}

// --- Command line and the diagnostic picture ----------------------------------------

void GameScene::_read_switches()
{
    const CommandLine& line = CommandLine::global();
    // Trimmed and put in upper case, so " deu " on the command line becomes "DEU".
    _panels->set_auto_play(line.value(QStringLiteral("play")).trimmed().toUpper());
    const QString shot = line.value(QStringLiteral("screenshot"));
    // This step runs before the data is loaded. That works because the call only starts a timer;
    // the other switches are read when it fires, after start-up has finished.
    if (!shot.isEmpty())
        diagnostic_screenshot(shot);
}

void GameScene::diagnostic_screenshot(const QString& path)
{
    FrameDriver* driver = FrameDriver::instance();
    // Two waits in a row: the first passes before the switches are carried out, the second before
    // the picture is taken. Panels opened and camera movements begun in between thus have time to
    // finish.
    driver->call_after(SCREENSHOT_WAIT_S, this, [this, path, driver] {
        _run_screenshot_switches();
        driver->call_after(SCREENSHOT_SETTLE_S, this, [this, path] {
            // The handler has to cut its own connection, but the handle exists only once connect()
            // has returned. The shared pointer lets the lambda reach the handle later. Without the
            // disconnect, each further frame would save another picture.
            auto connection = std::make_shared<QMetaObject::Connection>();
            *connection = connect(_view, &RenderView::frame_drawn, this, [this, path, connection] {
                disconnect(*connection);
                // Saved outside the paint, in the same turn of the event loop.
                QMetaObject::invokeMethod(this, [this, path] { _save_screenshot(path); }, Qt::QueuedConnection);
            });
            // The view draws only when something has changed, so in a still scene frame_drawn
            // might never come. This asks for one frame, after the connection that waits for it
            // has been made.
            _view->update();
        });
    });
}

void GameScene::_run_screenshot_switches()
{
    // Only "open" and "ghost" are acted on here. The "play" and "screenshot" switches were already
    // read in _read_switches().
    for (const auto& [name, value] : CommandLine::global().switches()) {
        if (name == QLatin1String("open")) {
            // A panel that does not exist yet answers on the status line, as for the player.
            on_panel_requested(value);
        } else if (name == QLatin1String("ghost")) {
            if constexpr (is_stand_in<BuildPanel>) {
                // Until the build panel exists the ghost is shown directly, green on the own country.
                if (_overlays) {
                    _overlays->ghost()->set_building(value);
                    // True only when the country at this place is the player's. Without a country
                    // map, or before the player has a country, the ghost counts as not on own
                    // ground.
                    const bool own = _country_map && !_state->player_country().isEmpty()
                                     && _country_map->index_at(25.0, 46.0) == _country_map->index_of(_state->player_country());
                    _overlays->ghost()->update_place(GeoMath::lat_lon_to_vector(25.0, 46.0), true, own);
                } else {
                    qWarning().noquote()
                        << QStringLiteral("GameScene: --ghost=%1: Bauplatzierung noch nicht verfügbar").arg(value);
                }
            } else {
                _build_panel->begin_placing(value);
                _orders->update_preview(true, 25.0, 46.0);
            }
            // Uses the same coordinates as the ghost in both branches, so the camera looks at the
            // place where it stands.
            _camera_rig->focus_on(25.0, 46.0, 1.2);
        }
    }
}

void GameScene::_save_screenshot(const QString& path)
{
    // The whole scene as the player sees it: the 3D view with the HUD and the panels over it.
    const QImage image = grab().toImage();
    // A null grab is not passed to save() and counts as a failure. The format is given explicitly,
    // so the file is a PNG whatever the path's ending says.
    const bool ok = !image.isNull() && image.save(path, "PNG");
    if (ok)
        qInfo().noquote() << QStringLiteral("GameScene: Bildschirmfoto gespeichert: %1").arg(path);
    else
        qWarning().noquote() << QStringLiteral("GameScene: Bildschirmfoto konnte nicht gespeichert werden: %1").arg(path);
    // Sent before closing, so that listeners get the result while the window is still open. The
    // top-level window is closed after a failure too, which keeps a scripted run from waiting for
    // a picture that will not come.
    emit screenshot_saved(path, ok);
    window()->close();
}
