/*
 * Connects the map selection, the network and the game state with the country card and the panels
 * around it. Economy and detail updates lead to refresh_country_panel(), which gathers the map
 * entry, the start data and the live record into one call to the card; the record comes from
 * live_record() and is extended by diplomacy_view(). Budget and sanction requests run the other
 * way, out to the server as commands. The only state kept here is a flag that makes the next
 * economy update repeat the subscription.
 */
#include "CountryViews.h"

#include "CountryMap.h"
#include "DiplomacySummary.h"
#include "GameScene.h"
#include "GameState.h"
#include "MapInteraction.h"
#include "MapModes.h"
#include "Net.h"
#include "WorldData.h"

#include <QDateTime>

namespace {

// The intel and trade panels follow the selection while they are open.
template <typename Panel>
void hand_target(Panel* panel, const QString& code)
{
    // The condition depends on the template parameter, so for a type that the trait marks the body
    // is discarded at compile time and the type needs neither isVisible() nor set_target(). A
    // hidden panel is not told of the change.
    if constexpr (!is_stand_in<Panel>)
        if (panel && panel->isVisible())
            panel->set_target(code);
}

template <typename Panel>
void hand_partner(Panel* panel, const QString& code)
{
    if constexpr (!is_stand_in<Panel>)
        if (panel && panel->isVisible())
            panel->set_partner(code);
}

template <typename Feed>
void show_events(Feed* feed, const QList<QJsonObject>& events, double start_unix)
{
    // Only the type is tested here, not the pointer, so the feed must exist when its type is a
    // real one.
    if constexpr (!is_stand_in<Feed>)
        feed->show_events(events, start_unix);
}

// The budget panel follows the detail of the country it is open for.
template <typename Budget>
void hand_detail(Budget* budget, const QString& code, const QJsonObject& detail)
{
    if constexpr (!is_stand_in<Budget>)
        if (budget->is_open_for(code))
            budget->update_detail(detail);
}

} // namespace

CountryViews::CountryViews(GameScene& scene)
    : _scene(scene)
{
}

void CountryViews::subscribe_selected()
{
    Net& net = _scene.net();
    if (!net.is_online())
        return;
    const QString& code = _scene.map()->selected_code();
    net.send_command(QStringLiteral("subscribe_country"),
                     QJsonObject{{QStringLiteral("country"), _scene.state().is_simulated(code) ? code : QString()}});
}

QJsonObject CountryViews::live_record(const QString& code) const
{
    const GameState& state = _scene.state();
    if (!_scene.net().is_online() || code.isEmpty())
        return {};
    // The state holds the detail of one country at a time, which may still be that of an earlier
    // selection, so its code is compared before it is used.
    const QJsonObject& detail = state.country_detail();
    if (detail.value(QStringLiteral("code")).toString() == code)
        return detail;
    if (!state.is_simulated(code))
        return {};
    // The cells are plain numbers, so a record built here has no nested "diplomacy" or "sanctions"
    // object, and the summary made from it leaves out friends, rivals and sanctions.
    QJsonObject row;
    const QHash<QString, double> cells = state.economy().row(code);
    for (auto it = cells.constBegin(); it != cells.constEnd(); ++it)
        row.insert(it.key(), it.value());
    return row;
}

QJsonObject CountryViews::diplomacy_view(const QString& code, const QJsonObject& live) const
{
    const GameState& state = _scene.state();
    DiplomacySummary::Inputs in;
    in.code = code;
    in.live = live;
    in.player = state.player_country();
    in.diplomacy = state.diplomacy();
    in.memberships = state.memberships(code);
    in.treaties = state.treaties_of(code);
    in.wars = state.wars_of(code);
    // The lookup captures this; compose() calls it only while it runs and returns finished texts,
    // so the capture does not outlive the call.
    in.names = [this](const QString& c) { return _scene.name_of(c); };
    return DiplomacySummary::compose(in);
}

double CountryViews::start_unix() const
{
    const WorldData* world = _scene.world_data();
    if (!world)
        return 0.0;
    // Text that is not an ISO date gives an invalid QDate and therefore 0. The explicit UTC keeps
    // the result independent of the computer's time zone: 1970-01-02 gives 86400 everywhere.
    const QDate start = QDate::fromString(world->start_date(), Qt::ISODate);
    return start.isValid() ? double(QDateTime(start, QTime(0, 0), Qt::UTC).toSecsSinceEpoch()) : 0.0;
}

void CountryViews::refresh_country_panel()
{
    const MapInteraction& map = *_scene.map();
    const QString& code = map.selected_code();
    // These two calls stand before the early return below so that open panels also follow when the
    // selection is cleared.
    hand_target(_scene.intel_panel(), code);
    hand_partner(_scene.trade_panel(), code);

    CountryPanel* panel = _scene.country_panel();
    const CountryMap* countries = _scene.country_map();
    if (map.selected_country() == 0 || !countries) {
        panel->clear();
        return;
    }
    const GameState& state = _scene.state();
    const bool online = _scene.net().is_online();
    const WorldData* world = _scene.world_data();
    const QJsonObject& geo = countries->get_country(map.selected_country());
    const QJsonObject data = world ? world->get_country(code) : QJsonObject();
    QJsonObject live = live_record(code);
    const bool detail_here = state.country_detail().value(QStringLiteral("code")).toString() == code;
    const QString& player = state.player_country();
    // Editing needs the full detail, not just the economy row, so the card stays read-only until
    // the detail of this country has arrived. On a dev world ownership does not matter.
    const bool can_edit = online && detail_here && (state.is_dev_world() || code == player);
    // The summary is composed from the record before it is inserted into it. The insertion makes
    // the record non-empty, so the day passed below is -1 only when there is neither a live record
    // nor diplomacy data.
    if (online && !state.diplomacy().isEmpty())
        live.insert(QStringLiteral("diplomacy_view"), diplomacy_view(code, live));

    panel->show_country(geo, _scene.name_of(code), data, world, live, live.isEmpty() ? -1 : state.economy_day(),
                        can_edit);
    const bool simulated = state.is_simulated(code);
    // Claiming and diplomacy exclude each other: the first needs a player without a country, the
    // second a player who governs a different one.
    const bool can_claim = simulated && online && !state.owners().contains(code) && player.isEmpty();
    const bool can_open_diplomacy = simulated && online && !player.isEmpty() && player != code;
    panel->set_actions(can_claim, can_open_diplomacy, code == player, state.owners().value(code));
}

void CountryViews::refresh_event_feed()
{
    show_events(_scene.event_feed(), _scene.state().events(), start_unix());
}

void CountryViews::on_economy_updated(int)
{
    MapInteraction& map = *_scene.map();
    // The flag is cleared even when no country is selected, so one request leads to at most one
    // repeated subscription.
    if (_resubscribe_on_economy) {
        _resubscribe_on_economy = false;
        if (map.selected_country())
            subscribe_selected();
    }
    if (MapModes::is_data_mode(map.map_mode()))
        map.refresh_map_palette();
    const QString& selected = map.selected_code();
    // Once the detail describes the selection, the card is refreshed by
    // on_country_economy_updated(); here it is redrawn only while that detail has yet to come.
    if (!selected.isEmpty() && _scene.state().country_detail().value(QStringLiteral("code")).toString() != selected)
        refresh_country_panel();
}

void CountryViews::on_country_economy_updated(const QString& code, const QJsonObject& detail)
{
    MapInteraction& map = *_scene.map();
    if (!code.isEmpty() && code == map.selected_code()) {
        refresh_country_panel();
        if (map.map_mode() == MapModes::RELATIONS)
            map.refresh_map_palette();
    }
    // Called whatever the selection is, because the budget panel can be open for another country;
    // hand_detail() compares the code with the panel's own.
    hand_detail(_scene.budget_panel(), code, detail);
}

void CountryViews::on_budget_apply(const QString& code, const QJsonObject& taxes, const QJsonObject& budget)
{
    Net& net = _scene.net();
    // The country is added to copies, since both arguments are const; a "country" key already in
    // them would be replaced.
    QJsonObject t = taxes;
    t.insert(QStringLiteral("country"), code);
    net.send_command(QStringLiteral("set_taxes"), t);
    QJsonObject b = budget;
    b.insert(QStringLiteral("country"), code);
    net.send_command(QStringLiteral("set_budget"), b);
    // Repression has a command of its own, in which the value is called "level". It is sent only
    // when the key is present, and the key also stays in the set_budget data.
    if (budget.contains(QStringLiteral("repression")))
        net.send_command(QStringLiteral("set_repression"),
                         QJsonObject{{QStringLiteral("country"), code},
                                     {QStringLiteral("level"), budget.value(QStringLiteral("repression"))}});
    // The message confirms the sending only; nothing here waits for the server's answer.
    _scene.status(QStringLiteral("Haushalt für %1 an den Server gesendet.").arg(code));
}

void CountryViews::on_sanction_requested(const QString& code, const QString& target, bool active)
{
    _scene.net().send_command(QStringLiteral("set_sanction"), QJsonObject{{QStringLiteral("country"), code},
                                                                         {QStringLiteral("target"), target},
                                                                         {QStringLiteral("active"), active}});
    _scene.status(QStringLiteral("%1: Sanktion gegen %2 %3.")
                      .arg(code, target, active ? QStringLiteral("verhängt") : QStringLiteral("aufgehoben")));
}
