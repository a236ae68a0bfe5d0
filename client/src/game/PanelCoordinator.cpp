/*
 * Decides what happens when a panel is asked for by its dock key, and keeps the dock, the side
 * panels and the country picker in step with the game state. A request for a side panel first
 * passes checks that each end in a status text; only then is it opened or reported as not
 * available. Showing or hiding one is meant to lead to on_side_panel_visibility, which works out
 * the active key. The panels must be set before requests arrive, because the openers dereference
 * them. Pauses go to the server as commands, and update_picker remembers whether the picker caused
 * one.
 */
#include "PanelCoordinator.h"

#include "CountryMap.h"
#include "DebugHud.h"
#include "GameSettings.h"
#include "GameState.h"
#include "MapInteraction.h"
#include "MapModes.h"
#include "Net.h"

#include <QJsonArray>
#include <QSet>
#include <QWidget>

namespace {

// Opens a panel, or, while only its stand-in exists, says that it is not available yet.
template <typename Panel, typename Open>
void open_or_report(const std::function<void(const QString&)>& status, Panel*, Open&& open)
{
    if constexpr (is_stand_in<Panel>)
        status(PanelCoordinator::NOT_AVAILABLE);
    else
        open();
}

const QSet<QString> PAUSING_ALERT_KINDS{QStringLiteral("border"), QStringLiteral("buildup"),
                                        QStringLiteral("war_declared")};

} // namespace

// State, net and map are kept as references and must outlive this object. Of the view's functions,
// status is called without a test and must be set; the others may be left empty.
PanelCoordinator::PanelCoordinator(GameState& state, Net& net, MapInteraction& map, SceneView view, QObject* parent)
    : QObject(parent), _state(state), _net(net), _map(map), _view(std::move(view))
{
}

PanelCoordinator::~PanelCoordinator() = default;

void PanelCoordinator::set_panels(const Panels& panels)
{
    _panels = panels;
}

// The order has to match SIDE_PANEL_KEYS, since on_side_panel_visibility uses one index for both:
// strategic, at 3, answers to "research", and policy, at 7, to "government". Unset panels stay in
// the list as null so that the positions do not shift.
QList<QWidget*> PanelCoordinator::side_panels() const
{
    return {_panels.budget,    _panels.diplomacy, _panels.military, _panels.strategic,
            _panels.build,     _panels.intel,     _panels.trade,    _panels.policy};
}

// --- Names ----------------------------------------------------------------------

QString PanelCoordinator::name_of(const QString& code) const
{
    const CountryMap* map = _view.country_map ? _view.country_map() : nullptr;
    if (!map || code.isEmpty())
        return code;
    const QString name = map->display_name(map->index_of(code));
    return name.isEmpty() ? code : name;
}

std::function<QString(const QString&)> PanelCoordinator::name_lookup() const
{
    // The returned function holds this object's address, so it must not be called after the
    // coordinator is gone. It asks the map anew each time, so names appear as soon as a map is
    // there.
    return [this](const QString& code) { return name_of(code); };
}

// --- Requests -------------------------------------------------------------------

void PanelCoordinator::on_panel_requested(const QString& key)
{
    if (key == QLatin1String("world")) {
        close_side_panels();
    } else if (key == QLatin1String("own")) {
        _map.focus_home();
    } else if (key == QLatin1String("government")) {
        const QString player = _state.player_country();
        if (player.isEmpty())
            return _view.status(CHOOSE_FIRST);
        _map.focus_country_code(player);
        open_or_report(_view.status, _panels.policy, [&] { _panels.policy->open(player, name_of(player)); });
    } else if (key == QLatin1String("research")) {
        _open_strategic_panel(0);
    } else if (key == QLatin1String("space")) {
        _open_strategic_panel(1);
    } else if (key == QLatin1String("strategic")) {
        _open_strategic_panel(-1);
    } else if (key == QLatin1String("intel")) {
        _open_intel_panel();
    } else if (key == QLatin1String("trade")) {
        _open_trade_panel();
    } else if (key == QLatin1String("budget")) {
        const QString player = _state.player_country();
        // In a dev world a missing player country is no obstacle, and the panel opens for whatever
        // is selected. Anyone who governs a country is taken back to it first, in a dev world too.
        if (player.isEmpty() && !_state.is_dev_world())
            return _view.status(CHOOSE_FIRST);
        if (!player.isEmpty() && _map.selected_code() != player)
            _map.focus_country_code(player);
        _open_budget_panel();
    } else if (key == QLatin1String("diplomacy")) {
        _open_diplomacy_panel();
    } else if (key == QLatin1String("military")) {
        _open_military_panel();
    } else if (key == QLatin1String("build")) {
        _open_build_panel();
    } else if (key == QLatin1String("account")) {
        open_or_report(_view.status, _panels.login, [&] { _panels.login->open(); });
    } else if (key == QLatin1String("menu")) {
        open_or_report(_view.status, _panels.menu, [&] { _panels.menu->open(); });
    }
}

void PanelCoordinator::_focus_player_unless_selected()
{
    const QString& player = _state.player_country();
    if (_map.selected_code() != player)
        _map.focus_country_code(player);
}

void PanelCoordinator::_open_budget_panel()
{
    const QString code = _map.selected_code();
    if (code.isEmpty())
        return _view.status(QStringLiteral("Zuerst ein Land auswählen."));
    if (!_net.is_online())
        return _view.status(QStringLiteral("Keine Serververbindung."));
    if (!_state.is_dev_world() && code != _state.player_country())
        return _view.status(QStringLiteral("Haushalt und Steuern lassen sich nur im eigenen Land ändern."));
    // The panel is filled from the country detail, so the detail must belong to the selected
    // country; otherwise one country's name would stand over another's figures.
    if (_state.country_detail().value(QStringLiteral("code")).toString() != code)
        return _view.status(QStringLiteral("Für dieses Gebiet gibt es keine Wirtschaftssimulation."));
    open_or_report(_view.status, _panels.budget, [&] {
        QMap<QString, QString> targets;
        for (const QString& c : _state.economy().codes())
            targets.insert(c, name_of(c));
        _panels.diplomacy->hide();
        _panels.budget->open(code, name_of(code), _state.country_detail(), targets);
    });
}

void PanelCoordinator::_open_diplomacy_panel()
{
    const QString& player = _state.player_country();
    const QString selected = _map.selected_code();
    if (!_net.is_online())
        return _view.status(QStringLiteral("Keine Serververbindung."));
    if (player.isEmpty())
        return _view.status(
            QStringLiteral("Zuerst anmelden (K) und ein Land übernehmen: Land wählen → „Land übernehmen“."));
    // Diplomacy needs two different countries, so the selection is left alone here, unlike in the
    // openers that first focus the player's country.
    if (selected.isEmpty() || selected == player)
        return _view.status(QStringLiteral("Ein anderes Land als %1 auswählen, dann N drücken.").arg(name_of(player)));
    if (!_state.is_simulated(selected))
        return _view.status(
            QStringLiteral("%1 wird nicht simuliert – keine Diplomatie möglich.").arg(name_of(selected)));
    open_or_report(_view.status, _panels.diplomacy, [&] {
        _panels.budget->hide();
        _panels.diplomacy->open(player, selected);
    });
}

void PanelCoordinator::_open_military_panel()
{
    const QString player = _state.player_country();
    if (player.isEmpty())
        return _view.status(CHOOSE_FIRST);
    if (!_view.has_provinces || !_view.has_provinces())
        return _view.status(QStringLiteral("Provinzdaten fehlen (tools/geo/build_provinces)."));
    _focus_player_unless_selected();
    open_or_report(_view.status, _panels.military, [&] { _panels.military->open(player); });
}

void PanelCoordinator::_open_strategic_panel(int tab)
{
    const QString player = _state.player_country();
    if (player.isEmpty())
        return _view.status(CHOOSE_FIRST);
    _focus_player_unless_selected();
    // The order matters: open() can set off the visibility rule, which knows this panel only as
    // "research", so the key for tab 1 has to be written afterwards. A tab of -1 leaves the choice
    // of tab to the panel and ends as "research", like tab 0.
    open_or_report(_view.status, _panels.strategic, [&] {
        _panels.strategic->open(player);
        if (tab >= 0)
            _panels.strategic->show_tab(tab);
        // The orbit tab belongs to its own dock entry; the panel may have
        // been open already, so the entry is set also when nothing was shown.
        _set_active(tab == 1 ? QStringLiteral("space") : QStringLiteral("research"));
    });
}

void PanelCoordinator::_open_build_panel()
{
    const QString player = _state.player_country();
    if (player.isEmpty())
        return _view.status(CHOOSE_FIRST);
    _focus_player_unless_selected();
    open_or_report(_view.status, _panels.build, [&] { _panels.build->open(player); });
}

void PanelCoordinator::_open_intel_panel()
{
    const QString player = _state.player_country();
    if (player.isEmpty())
        return _view.status(CHOOSE_FIRST);
    // The selection is passed on as it stands, even when empty, and is not moved to the player's
    // country, so a foreign target survives the opening.
    const QString selected = _map.selected_code();
    open_or_report(_view.status, _panels.intel, [&] { _panels.intel->open(player, selected); });
}

void PanelCoordinator::_open_trade_panel()
{
    const QString player = _state.player_country();
    if (player.isEmpty())
        return _view.status(CHOOSE_FIRST);
    _focus_player_unless_selected();
    open_or_report(_view.status, _panels.trade, [&] { _panels.trade->open(player, name_of(player)); });
}

// --- The side-panel rule ------------------------------------------------------------

void PanelCoordinator::close_side_panels()
{
    for (QWidget* panel : side_panels())
        if (panel)
            panel->hide();
}

void PanelCoordinator::on_side_panel_visibility(QWidget* panel)
{
    const QList<QWidget*> panels = side_panels();
    // Hiding the others can bring this method back for each of them, but a hidden panel fails the
    // isVisible test and hides nothing more, so the calls end. If budget is shown while trade is
    // open, trade is hidden and index 0 gives "budget".
    if (panel && panel->isVisible())
        for (QWidget* other : panels)
            if (other && other != panel)
                other->hide();
    // The key comes from what is visible now, not from the panel passed in, so a call for a hidden
    // or null panel works too. "world" is no side panel key, which lets it double as the mark for
    // nothing open.
    QString active = QStringLiteral("world");
    for (int i = 0; i < panels.size(); ++i) {
        if (panels[i] && panels[i]->isVisible()) {
            active = SIDE_PANEL_KEYS[i];
            break;
        }
    }
    const bool any_open = active != QLatin1String("world");
    if (_panels.debug_hud)
        _panels.debug_hud->set_compact(any_open);
    if (_panels.country)
        _panels.country->set_suppressed(any_open);
    if (_panels.advisor)
        _panels.advisor->set_suppressed(any_open);
    _set_active(active);
}

void PanelCoordinator::_set_active(const QString& key)
{
    _active = key;
    if (_panels.hud)
        _panels.hud->set_active(key);
}

void PanelCoordinator::_toast(const QString& text, double seconds)
{
    if (_panels.hud)
        _panels.hud->toast(text, seconds);
}

// --- Country picker -------------------------------------------------------------------

void PanelCoordinator::update_picker()
{
    // No country is asked for before the economy table has arrived. Outside single-player an
    // account is required as well, and without one no picker appears.
    const bool needed = _net.is_online() && !_state.economy().isEmpty() && _state.player_country().isEmpty()
                        && (_state.is_singleplayer() || _state.account_id() != 0);
    if (needed && !_auto_play.isEmpty()) {
        // Cleared with the claim so that it is made only once. The value of needed dates from
        // before the claim, so the picker can still be shown in this same call; it goes when a
        // later call finds a player country.
        _state.claim_country(_auto_play);
        _auto_play.clear();
    }
    CountryPicker* picker = _panels.picker;
    if (!picker)
        return;
    // Showing the picker (and pausing for it) waits for the picker's own class.
    if constexpr (!is_stand_in<CountryPicker>) {
        // In Qt, isHidden() tells whether the picker itself was hidden, while isVisible() would
        // also be false under a hidden parent.
        if (needed && picker->isHidden()) {
            picker->show();
            picker->refresh();
            if (_state.is_singleplayer() && !_state.paused()) {
                // Set only when the picker itself asks for the pause, so a world that was already
                // paused stays paused after the choice.
                _picker_paused = true;
                _net.send_command(QStringLiteral("pause"), QJsonObject{{QStringLiteral("paused"), true}});
            }
            return;
        }
    }
    if (!needed && !picker->isHidden()) {
        picker->hide();
        // Resumes only a pause made for the picker, and only once a country is governed. If the
        // picker goes because the connection ended, no command is sent.
        if (_picker_paused && !_state.player_country().isEmpty()) {
            _net.send_command(QStringLiteral("pause"), QJsonObject{{QStringLiteral("paused"), false}});
            _map.focus_home();
            _view.status(QStringLiteral("Du regierst jetzt %1. Leiste oben: Haushalt, Diplomatie, Militär · "
                                        "Leertaste: Pause")
                             .arg(name_of(_state.player_country())));
        }
        _picker_paused = false;
    }
}

// --- Account, diplomacy, alerts -----------------------------------------------------------

void PanelCoordinator::on_play_as_requested()
{
    // The wish is not stored across the login, so the player has to ask again afterwards.
    if (_state.account_id() == 0) {
        open_or_report(_view.status, _panels.login, [&] {
            _panels.login->open(QStringLiteral("Zum Übernehmen eines Landes zuerst anmelden oder registrieren."));
        });
        return;
    }
    _state.claim_country(_map.selected_code());
}

void PanelCoordinator::on_auth_changed(qint64, const QString& name)
{
    if (_panels.debug_hud)
        _panels.debug_hud->set_account(name);
    if (_view.refresh_country_panel)
        _view.refresh_country_panel();
}

void PanelCoordinator::on_player_country_changed(const QString& code)
{
    if (_panels.debug_hud)
        _panels.debug_hud->set_player_country(code.isEmpty() ? QString() : name_of(code));
    if (!code.isEmpty())
        _view.status(
            QStringLiteral("Du regierst jetzt %1. Anderes Land wählen und N drücken für Diplomatie.").arg(name_of(code)));
    if (_view.refresh_country_panel)
        _view.refresh_country_panel();
}

void PanelCoordinator::on_diplo_result(const QJsonObject& result)
{
    const QString text = result.value(QStringLiteral("text")).toString();
    // Only a success whose text is a bare "ok" stays silent. A missing ok field counts as false,
    // so its text is shown whatever it says.
    if (result.value(QStringLiteral("ok")).toBool(false) && text == QLatin1String("ok"))
        return;
    _view.status(text);
}

void PanelCoordinator::on_alert(const QJsonObject& alert)
{
    const QString text = alert.value(QStringLiteral("text")).toString();
    _toast(text, 8.0);
    const QJsonValue severity_value = alert.value(QStringLiteral("severity"));
    const int severity = severity_value.isDouble() ? severity_value.toInt() : 1;
    // A "buildup" of severity 3 pauses a running single-player world if auto_pause is on; at
    // severity 2, or with no numeric severity, which counts as 1, it is only a toast. The test on
    // paused() spares a second command and toast when the world already stands still.
    if (severity >= 3 && PAUSING_ALERT_KINDS.contains(alert.value(QStringLiteral("kind")).toString())
        && GameSettings::boolean(QStringLiteral("auto_pause")) && _state.is_singleplayer() && !_state.paused()) {
        _net.send_command(QStringLiteral("pause"), QJsonObject{{QStringLiteral("paused"), true}});
        _toast(QStringLiteral("Pausiert: ") + text, 8.0);
    }
}

// --- Tutorial -----------------------------------------------------------------------------

bool PanelCoordinator::tutorial_check(const QString& key)
{
    const QString& player = _state.player_country();
    auto visible = [](QWidget* panel) { return panel && panel->isVisible(); };
    if (key == QLatin1String("camera")) {
        if (!_view.camera_position)
            return false;
        const QVector3D now = _view.camera_position();
        // The first question only records the starting point and answers no. That point then stays
        // fixed, so small moves in one direction add up: from (0, 0, 2.0) to (0, 0, 1.7) is 0.3
        // and passes, while exactly 0.25 does not.
        if (!_tutorial_view) {
            _tutorial_view = now;
            return false;
        }
        return (now - *_tutorial_view).length() > TUTORIAL_CAMERA_MOVE;
    }
    if (key == QLatin1String("research")) {
        const QJsonValue strategic = _state.country_detail().value(QStringLiteral("strategic"));
        return strategic.isObject() && !strategic.toObject().value(QStringLiteral("project")).toString().isEmpty();
    }
    if (key == QLatin1String("resources"))
        return _map.map_mode() == MapModes::RESOURCES;
    if (key == QLatin1String("built")) {
        // Without this test a building that carries no country would read as an empty string and
        // match the empty player code.
        if (player.isEmpty())
            return false;
        for (const QJsonValue& b : _state.strategic().value(QStringLiteral("buildings")).toArray())
            if (b.toObject().value(QStringLiteral("country")).toString() == player)
                return true;
        return false;
    }
    if (key == QLatin1String("trade"))
        return visible(_panels.trade);
    if (key == QLatin1String("budget"))
        return visible(_panels.budget);
    if (key == QLatin1String("intel"))
        return visible(_panels.intel);
    if (key == QLatin1String("recruited"))
        return _has_own_unit();
    if (key == QLatin1String("moved"))
        return _has_own_unit(QStringLiteral("moving"));
    if (key == QLatin1String("group"))
        return _view.group_size && _view.group_size() >= 2;
    return false;
}

bool PanelCoordinator::_has_own_unit(const QString& status) const
{
    const QString& player = _state.player_country();
    // As with the buildings, a unit without a country must not match an empty player code.
    if (player.isEmpty())
        return false;
    // An empty status matches a unit in any state, so "recruited" asks only whether one exists,
    // while "moved" needs one whose status is "moving" at the time of the question.
    for (const QJsonObject& unit : _state.units())
        if (unit.value(QStringLiteral("country")).toString() == player
            && (status.isEmpty() || unit.value(QStringLiteral("status")).toString() == status))
            return true;
    return false;
}
