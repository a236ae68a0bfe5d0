#pragma once
// The client's mirror of the simulation server's world.
//
// GameState listens to Net, stores every pushed message as the server sent
// it (key-value objects and lists), emits one signal per kind of change, keeps
// the game clock running between server clocks, runs the account flow and
// answers small derived questions. It decides nothing about the game.
//
// Four kinds of data are not kept verbatim: the economy and politics tables
// are unpacked from their column layout, units are stored by id, and the
// strategic data are merged (the catalogues come only from a snapshot).
//
// It connects to Net before any scene does, so its own handling of each
// message runs before any view reacts to the same signal. Missing or
// mistyped keys in server data take their documented defaults.

#include "StatTable.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <optional>

class Net;

class GameState : public QObject {
    Q_OBJECT
public:
    // Country code → figures by column. A country is simulated when the
    // economy table has a row for it.
    using Table = StatTable;

    static constexpr double OFFLINE_DEFAULT_SCALE = 600.0;
    static constexpr int MAX_EVENTS = 50;
    static constexpr int MAX_REPORTS = 60;
    static constexpr const char* SESSION_FILE = "session.cfg";
    static constexpr const char* DEFAULT_START_DATE = "2026-01-01";
    // Game seconds per real second beyond which a server clock is not believed.
    static constexpr double MAX_TIME_SCALE = 1.0e7;

    explicit GameState(Net* net, QObject* parent = nullptr);
    ~GameState() override;

    // The process's GameState (the first one constructed), or nullptr.
    static GameState* instance();
    Net* net() const { return _net; }

    // --- Stored data, as the server sent it -------------------------------
    const QJsonObject& world_info() const { return _world_info; }
    bool is_dev_world() const { return _is_dev_world; }
    const QMap<QString, QString>& countries() const { return _countries; }
    qint64 tick() const { return _tick; }
    double time_scale() const { return _time_scale; }
    bool paused() const { return _paused; }
    const Table& economy() const { return _economy; }
    // Game day of the last economy table; -1 = none yet.
    int economy_day() const { return _economy_day; }
    // Good → market entry ("good", "price_index").
    const QMap<QString, QJsonObject>& market() const { return _market; }
    const Table& politics() const { return _politics; }
    // The last MAX_EVENTS events and alerts, oldest first.
    const QList<QJsonObject>& events() const { return _events; }
    // The last MAX_REPORTS alerts, oldest first.
    const QList<QJsonObject>& reports() const { return _reports; }
    // The last "country_economy" payload; its "code" names the country.
    const QJsonObject& country_detail() const { return _country_detail; }
    const QJsonObject& diplomacy() const { return _diplomacy; }
    // Country code → name of the governing player.
    const QMap<QString, QString>& owners() const { return _owners; }
    const QJsonObject& war() const { return _war; }
    const QJsonObject& strategic() const { return _strategic; }
    // Unit id → unit record.
    const QMap<qint64, QJsonObject>& units() const { return _units; }
    // Unit type key → unit type record.
    const QMap<QString, QJsonObject>& unit_types() const { return _unit_types; }
    int units_day() const { return _units_day; }
    const QJsonObject& intel() const { return _intel; }
    const QJsonArray& offers() const { return _offers; }
    // The country this player governs; empty = none.
    const QString& player_country() const { return _player_country; }
    // The logged-in account; 0 = not logged in.
    qint64 account_id() const { return _account_id; }
    const QString& account_name() const { return _account_name; }

    // --- Clock ---------------------------------------------------------------
    // The current game time, Unix seconds: the offline clock while Net is not
    // online; online the last server clock, extrapolated on the monotonic
    // clock while running.
    double game_time() const;
    // While Net is online the server's clock governs.
    bool is_authoritative() const;
    // Advances the offline clock by `delta_s` × time scale (offline, not paused).
    void advance_offline(double delta_s);
    // Sets the offline clock; ignored while online.
    void set_offline_clock(double unix_time, double scale, bool paused);
    // Days since the world's start date ("start_date", default 2026-01-01) at 00:00 UTC.
    double game_day_float() const;
    // Unix time of day 0.
    double start_unix_time() const { return _start_unix; }

    // --- Derived questions ---------------------------------------------------
    bool has_time_control() const;
    bool is_singleplayer() const;
    bool is_simulated(const QString& code) const { return _economy.contains(code); }
    bool at_war(const QString& a, const QString& b) const;
    QList<QJsonObject> wars_of(const QString& code) const;
    QList<QJsonObject> memberships(const QString& code) const;
    QList<QJsonObject> treaties_of(const QString& code, const QString& partner = {}) const;
    // One cell of the economy table; nothing when the row or the column is missing.
    std::optional<double> economy_value(const QString& code, const QString& field) const;

    // --- Account -------------------------------------------------------------
    // Sends "auth_register" (register_account) or "auth_login" with "name" and "password".
    void login(const QString& name, const QString& password, bool register_account = false);
    // Sends "auth_logout" and deletes the stored token of the current server.
    void logout();
    // The sequence number of the command, 0 when nothing was sent.
    qint64 claim_country(const QString& code);
    qint64 release_country();
    void set_player_country(const QString& code);

    // The token stored for Net's current URL (empty = none).
    QString stored_token() const;
    QString session_file_path() const;

Q_SIGNALS:
    void world_received(const QJsonObject& info);
    void clock_changed(double game_time, double time_scale, bool paused);
    void economy_updated(int day);
    void country_economy_updated(const QString& code, const QJsonObject& detail);
    void politics_updated(int day);
    void event_received(const QJsonObject& event);
    void diplomacy_updated();
    void diplo_preview_received(const QJsonObject& preview);
    void diplo_result_received(const QJsonObject& result);
    void player_country_changed(const QString& code);
    void auth_changed(qint64 account_id, const QString& account_name);
    void auth_result(bool ok, const QString& error);
    void owners_updated();
    void war_updated();
    void strategic_updated();
    void alert_received(const QJsonObject& alert);
    void intel_updated();
    void offers_updated();
    void missile_launched(const QJsonObject& data);
    // Ids upserted, then removed; empty when all may have changed.
    void units_updated(const QList<qint64>& ids);

private:
    void _on_message(const QString& type, qint64 seq, const QJsonObject& payload);
    void _on_connection_changed(int state);
    void _on_ack(qint64 seq, bool ok, const QString& error);

    void _apply_welcome(const QJsonObject& payload);
    void _apply_snapshot(const QJsonObject& payload);
    void _apply_clock(const QJsonObject& clock);
    void _apply_economy(const QJsonObject& payload);
    void _apply_politics(const QJsonObject& payload);
    void _apply_strategic(const QJsonObject& payload);
    void _apply_units(const QJsonObject& payload);
    void _apply_auth(const QJsonObject& payload);
    void _add_event(const QJsonObject& event);
    void _add_alert(const QJsonObject& alert);
    void _resume_session();
    void _update_start_date();

    QString _load_token() const;
    void _store_token(const QString& token);

    Net* _net;

    QJsonObject _world_info;
    bool _is_dev_world = false;
    QMap<QString, QString> _countries;
    qint64 _tick = 0;
    double _time_scale = OFFLINE_DEFAULT_SCALE;
    bool _paused = false;
    Table _economy;
    int _economy_day = -1;
    QMap<QString, QJsonObject> _market;
    Table _politics;
    QList<QJsonObject> _events;
    QList<QJsonObject> _reports;
    QJsonObject _country_detail;
    QJsonObject _diplomacy;
    QMap<QString, QString> _owners;
    QJsonObject _war;
    QJsonObject _strategic;
    QMap<qint64, QJsonObject> _units;
    QMap<QString, QJsonObject> _unit_types;
    int _units_day = 0;
    QJsonObject _intel;
    QJsonArray _offers;
    QString _player_country;
    qint64 _account_id = 0;
    QString _account_name;

    QSet<qint64> _auth_seqs;
    double _server_game_time = 0.0;
    qint64 _received_at_ms = 0;
    // Whether a server clock ever arrived, and whether one arrived on the current connection.
    bool _clock_ever = false;
    bool _clock_this_link = false;
    double _offline_time = 0.0;
    double _start_unix = 0.0;
};
