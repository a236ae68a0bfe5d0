#pragma once
// The game scene: the 3D view with the globe, the sun, the camera rig and
// the scene's environment, the debug HUD and the game HUD over it, and the
// panel layer "UI". Its controller loads the static data, builds the panels
// and the globe's layers, wires them to the singletons' signals (in a fixed
// order: listeners of one signal run in the order they were connected) and
// runs the per-frame work: the game clock, the sun and everything that
// follows the camera. Map input (selection, hover, map modes, keys, clock
// requests, refusals, connection changes) is handled by MapInteraction.
//
// Everything is built in the constructor; the scene is live as soon as it
// exists and runs on the frame driver's ticks.

#include "PanelCoordinator.h"
#include "ScenePanels.h"
#include "SunStep.h"

#include <QJsonObject>
#include <QList>
#include <QMatrix4x4>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>

class Camera;
class CountryMap;
class CountryViews;
class DebugHud;
class DirectionalLight;
class GameState;
class Globe;
class GlobeCamera;
class GlobeOverlays;
class LabelLayer;
class MapInteraction;
class Net;
class ProvinceData;
class RenderView;
class SpaceLayer;
class UiLayer;
class UnitLayer;
class UnitModels;
class UnitOrders;
class WorldData;

class GameScene : public QWidget {
    Q_OBJECT
public:
    static constexpr double SCREENSHOT_WAIT_S = 16.0;
    static constexpr double SCREENSHOT_SETTLE_S = 4.0;
    static constexpr double CLOUDS_HIDDEN_BELOW_KM = 3000.0;
    static constexpr const char* STARS_TEXTURE = "textures/earth/stars.jpg";
    static inline const QString& NOT_AVAILABLE = PanelCoordinator::NOT_AVAILABLE;

    explicit GameScene(QWidget* parent = nullptr);
    ~GameScene() override;

    // Scene nodes and panels.
    RenderView* view() const { return _view; }
    Globe* globe() const { return _globe; }
    DirectionalLight* sun() const { return _sun; }
    Camera* camera() const { return _camera; }
    GlobeCamera* camera_rig() const { return _camera_rig; }
    DebugHud* debug_hud() const { return _debug_hud; }
    GameHud* game_hud() const { return _game_hud; }
    UiLayer* ui() const { return _ui; }
    MapInteraction* map() const { return _map.get(); }
    CountryViews* views() const { return _views.get(); }
    PanelCoordinator* panels() const { return _panels.get(); }
    UnitOrders* orders() const { return _orders.get(); }
    // The forces on the globe; nullptr without a province graph.
    UnitLayer* unit_layer() const { return _unit_layer; }
    UnitModels* unit_models() const { return _unit_models; }
    SpaceLayer* space_layer() const { return _space_layer; }
    CountryPanel* country_panel() const { return _country_panel; }
    CountrySearch* country_search() const { return _country_search; }
    Minimap* minimap() const { return _minimap; }
    // The globe's layers; nullptr while their data are missing.
    LabelLayer* label_layer() const { return _label_layer; }
    GlobeOverlays* overlays() const { return _overlays.get(); }
    DiplomacyPanel* diplomacy_panel() const { return _diplomacy_panel; }
    MilitaryPanel* military_panel() const { return _military_panel; }
    BuildPanel* build_panel() const { return _build_panel; }
    StrategicPanel* strategic_panel() const { return _strategic_panel; }
    GameMenu* game_menu() const { return _game_menu; }
    LoginPanel* login_panel() const { return _login_panel; }
    BudgetPanel* budget_panel() const { return _budget_panel; }
    EventFeed* event_feed() const { return _event_feed; }
    CountryPicker* country_picker() const { return _country_picker; }
    IntelPanel* intel_panel() const { return _intel_panel; }
    TradePanel* trade_panel() const { return _trade_panel; }
    IntroPanel* intro_panel() const { return _intro_panel; }

    // The static data; nullptr when its file failed to load.
    const CountryMap* country_map() const { return _country_map.get(); }
    const WorldData* world_data() const { return _world_data.get(); }
    const ProvinceData* provinces() const { return _provinces.get(); }

    GameState& state() const { return *_state; }
    Net& net() const { return *_net; }

    // The status line: a 5 s toast on the game HUD and the debug HUD's status message.
    void status(const QString& text);
    const QString& last_status() const { return _last_status; }
    // Country code → display name; the code itself when unknown.
    QString name_of(const QString& code) const;
    // Forces the camera-dependent updates in the next frame.
    void mark_view_dirty() { _view_dirty = true; }
    bool view_dirty() const { return _view_dirty; }
    // How many times the camera-dependent updates ran.
    quint64 view_updates() const { return _view_updates; }
    // "war" while the player's country is a party to a war, else "game".
    const QString& music_mood() const { return _music_mood; }

    // Unit selection (single unit and group), kept by the unit orders.
    qint64 selected_unit() const;
    const QList<qint64>& unit_group() const;
    void select_unit(qint64 id);
    void set_group(const QList<qint64>& ids);
    void hotkey_group(int number, bool store);

    // Panel requests by key (the HUD's dock, the advisor, the keys, "--open=").
    void on_panel_requested(const QString& key);
    void close_side_panels();
    // Subscribes the server to the selected country (the empty code when it is not simulated).
    void subscribe_selected();
    void refresh_country_panel();
    void refresh_event_feed();
    // The subscription right after going online cannot name the selected country yet
    // (no economy table); the first table after it repeats the subscription.
    void resubscribe_on_first_economy();

    // The diagnostic picture: waits, runs "--open="/"--ghost=", waits, saves
    // the view as PNG at `path`, then asks the window to close.
    void diagnostic_screenshot(const QString& path);
    void apply_settings();

Q_SIGNALS:
    void screenshot_saved(const QString& path, bool ok);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void _build_nodes();
    void _ready();
    void _process(double frame_time_s);
    void _apply_graphics();
    void _apply_hud_layout();
    void _update_sun();
    void _update_music();
    void _refresh_flags();
    void _read_switches();
    void _load_data_and_layers();
    void _create_force_layers();
    void _save_screenshot(const QString& path);
    void _run_screenshot_switches();

    GameState* _state;
    Net* _net;

    RenderView* _view = nullptr;
    Globe* _globe = nullptr;
    DirectionalLight* _sun = nullptr;
    Camera* _camera = nullptr;
    GlobeCamera* _camera_rig = nullptr;
    DebugHud* _debug_hud = nullptr;
    GameHud* _game_hud = nullptr;
    UiLayer* _ui = nullptr;
    LabelLayer* _label_layer = nullptr;
    UnitLayer* _unit_layer = nullptr;
    UnitModels* _unit_models = nullptr;
    SpaceLayer* _space_layer = nullptr;

    CountryPanel* _country_panel = nullptr;
    CountrySearch* _country_search = nullptr;
    Minimap* _minimap = nullptr;
    BudgetPanel* _budget_panel = nullptr;
    EventFeed* _event_feed = nullptr;
    DiplomacyPanel* _diplomacy_panel = nullptr;
    LoginPanel* _login_panel = nullptr;
    MilitaryPanel* _military_panel = nullptr;
    CountryPicker* _country_picker = nullptr;
    GameMenu* _game_menu = nullptr;
    StrategicPanel* _strategic_panel = nullptr;
    BuildPanel* _build_panel = nullptr;
    OffersPanel* _offers_panel = nullptr;
    AlliancePanel* _alliance_panel = nullptr;
    IntelPanel* _intel_panel = nullptr;
    AdvisorPanel* _advisor_panel = nullptr;
    IntroPanel* _intro_panel = nullptr;
    TradePanel* _trade_panel = nullptr;
    PolicyPanel* _policy_panel = nullptr;

    std::unique_ptr<CountryMap> _country_map;
    std::unique_ptr<WorldData> _world_data;
    std::unique_ptr<ProvinceData> _provinces;
    std::unique_ptr<MapInteraction> _map;
    std::unique_ptr<GlobeOverlays> _overlays;
    std::unique_ptr<CountryViews> _views;
    std::unique_ptr<UnitOrders> _orders;
    std::unique_ptr<PanelCoordinator> _panels;

    QMatrix4x4 _last_camera_transform;
    bool _view_dirty = true;
    SunStep _sun_step;
    quint64 _view_updates = 0;
    bool _flags_ready = false;
    QString _music_mood = QStringLiteral("game");
    QString _last_status;

};
