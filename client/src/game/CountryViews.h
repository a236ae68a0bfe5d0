#pragma once
// How the game scene shows countries: it subscribes the server to the
// selected country, fills the country card from the country map, the world
// start data and the live data of the game state (with a diplomacy summary),
// sends the budget and sanction commands the budget panel asks for, and
// refreshes the event feed.
//
// It reads the selection, the static data and the panels through the scene
// and changes nothing else of it.

#include <QJsonObject>
#include <QString>

class GameScene;

class CountryViews {
public:
    explicit CountryViews(GameScene& scene);

    // "subscribe_country" with the selected code when it is simulated, else
    // "" (only while online).
    void subscribe_selected();
    void refresh_country_panel();
    void refresh_event_feed();
    // The subscription right after going online cannot name the selected
    // country yet (no economy table); the first table after it repeats it.
    void resubscribe_on_first_economy() { _resubscribe_on_economy = true; }

    void on_economy_updated(int day);
    void on_country_economy_updated(const QString& code, const QJsonObject& detail);
    void on_budget_apply(const QString& code, const QJsonObject& taxes, const QJsonObject& budget);
    void on_sanction_requested(const QString& code, const QString& target, bool active);

    // The card's live record for a code: the detail when it describes the
    // code, else its economy row, else empty; empty while offline.
    QJsonObject live_record(const QString& code) const;
    // The diplomacy tab's texts for a country and its live record.
    QJsonObject diplomacy_view(const QString& code, const QJsonObject& live) const;
    // Unix time of the start date at 00:00 UTC; 0 without start data.
    double start_unix() const;

private:
    GameScene& _scene;
    bool _resubscribe_on_economy = false;
};
