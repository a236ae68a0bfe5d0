#pragma once
// How the game scene opens its panels on request: the checks each opening
// makes (with the message that says why nothing opened), the rule that at
// most one side panel is open and which dock entry is then active, the
// country picker offered to a player who governs no country (and the pause
// it makes in a single-player world), the reactions to account changes,
// diplomatic results and alerts (with the automatic pause), the tutorial's
// progress questions and the name lookup handed to every panel.
//
// It sees the scene only through SceneView and the panel pointers; the
// scene connects the signals and calls in here in its documented order. A
// panel whose own class does not exist yet (its alias in ScenePanels.h is a
// stand-in) answers NOT_AVAILABLE once its checks have passed.

#include "ScenePanels.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QVector3D>
#include <functional>
#include <optional>

class CountryMap;
class DebugHud;
class GameState;
class MapInteraction;
class Net;
class QWidget;

class PanelCoordinator : public QObject {
    Q_OBJECT
public:
    static inline const QString NOT_AVAILABLE = QStringLiteral("Noch nicht verfügbar");
    static inline const QString CHOOSE_FIRST = QStringLiteral("Zuerst ein Land wählen.");
    // Dock keys of the side panels, in the order that decides the active entry.
    static inline const QStringList SIDE_PANEL_KEYS{
        QStringLiteral("budget"), QStringLiteral("diplomacy"), QStringLiteral("military"), QStringLiteral("research"),
        QStringLiteral("build"),  QStringLiteral("intel"),     QStringLiteral("trade"),    QStringLiteral("government"),
    };
    // Globe radii the camera must move for the tutorial's camera step.
    static constexpr double TUTORIAL_CAMERA_MOVE = 0.25;

    // What the coordination needs of the scene beyond the panels.
    struct SceneView {
        std::function<void(const QString& text)> status;
        std::function<const CountryMap*()> country_map;
        std::function<bool()> has_provinces;
        std::function<QVector3D()> camera_position;
        // How many units the unit group holds.
        std::function<int()> group_size;
        std::function<void()> refresh_country_panel;
    };

    // The scene's panels; the scene owns them.
    struct Panels {
        BudgetPanel* budget = nullptr;
        DiplomacyPanel* diplomacy = nullptr;
        MilitaryPanel* military = nullptr;
        StrategicPanel* strategic = nullptr;
        BuildPanel* build = nullptr;
        IntelPanel* intel = nullptr;
        TradePanel* trade = nullptr;
        PolicyPanel* policy = nullptr;
        CountryPicker* picker = nullptr;
        LoginPanel* login = nullptr;
        GameMenu* menu = nullptr;
        CountryPanel* country = nullptr;
        AdvisorPanel* advisor = nullptr;
        GameHud* hud = nullptr;
        DebugHud* debug_hud = nullptr;
    };

    PanelCoordinator(GameState& state, Net& net, MapInteraction& map, SceneView view, QObject* parent = nullptr);
    ~PanelCoordinator() override;

    // Takes the panels and starts following the side panels' visibility.
    void set_panels(const Panels& panels);
    const Panels& panels() const { return _panels; }
    // Budget, diplomacy, military, strategic, build, intel, trade, policy.
    QList<QWidget*> side_panels() const;

    // Country code → display name: the country map's name, else the code itself.
    QString name_of(const QString& code) const;
    std::function<QString(const QString&)> name_lookup() const;

    // A request by dock key (HUD, advisor, keys, "--open=").
    void on_panel_requested(const QString& key);
    void close_side_panels();
    // The side-panel rule, run whenever a side panel is shown or hidden.
    void on_side_panel_visibility(QWidget* panel);
    const QString& active_dock_key() const { return _active; }

    // The country picker: the "--play=" code claimed once the world needs a country.
    void set_auto_play(const QString& code) { _auto_play = code; }
    const QString& auto_play() const { return _auto_play; }
    void update_picker();
    bool picker_paused() const { return _picker_paused; }

    // The country panel's take-over request.
    void on_play_as_requested();
    void on_auth_changed(qint64 id, const QString& name);
    void on_player_country_changed(const QString& code);
    void on_diplo_result(const QJsonObject& result);
    void on_alert(const QJsonObject& alert);

    // The tutorial's progress question for a step key.
    bool tutorial_check(const QString& key);
    // A tutorial started again measures the camera step from where the
    // camera stands then, not from where it stood in the earlier run.
    void reset_tutorial_view() { _tutorial_view.reset(); }

private:
    void _open_budget_panel();
    void _open_diplomacy_panel();
    void _open_military_panel();
    void _open_strategic_panel(int tab);
    void _open_build_panel();
    void _open_intel_panel();
    void _open_trade_panel();
    void _focus_player_unless_selected();
    void _set_active(const QString& key);
    void _toast(const QString& text, double seconds);
    // Some unit of the player's country exists (a unit of the player's country has the status `status`, when given).
    bool _has_own_unit(const QString& status = {}) const;

    GameState& _state;
    Net& _net;
    MapInteraction& _map;
    SceneView _view;
    Panels _panels;
    QString _active = QStringLiteral("world");
    bool _picker_paused = false;
    QString _auto_play;
    std::optional<QVector3D> _tutorial_view;
};
