#pragma once
// The game server: one authoritative world, many clients. Speaks the
// protocol over a Transport, runs the clock on a real-time timer scaled by the
// time scale, steps the world day by day, publishes changes, keeps accounts
// and writes the saves.

#include "AccountStore.h"
#include "AuthService.h"
#include "GameClock.h"
#include "RateLimiter.h"
#include "Router.h"
#include "Sensors.h"
#include "UnitView.h"
#include "SaveStore.h"
#include "ServerOptions.h"
#include "Session.h"
#include "StaticWorld.h"
#include "World.h"

#include <QElapsedTimer>
#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QTimer>
#include <map>
#include <memory>

class Transport;

class GameServer : public QObject {
    Q_OBJECT
public:
    static constexpr int TICK_MS = 50;
    static constexpr int TIME_PUSH_MS = 5000;
    static constexpr int TABLE_PUSH_MS = 1000;
    static constexpr int MAX_DAYS_PER_TICK = 20;
    static constexpr qint64 INACTIVE_CLAIM_MS = 14LL * 24 * 3600 * 1000;
    static constexpr int PLAYERS_PER_MAJOR = 4;
    static constexpr int HELLO_TIMEOUT_MS = 10000;

    GameServer(const ServerOptions& options, std::unique_ptr<StaticWorld> geo, Transport& transport,
               QObject* parent = nullptr);
    ~GameServer() override;

    // Opens the accounts, resumes a save of the same game or builds the start
    // world. With `timers` false nothing runs by itself (fuzzing, benchmarks).
    bool start(QString& error, bool timers = true);

    void on_connected(quint64 conn);
    void on_message(quint64 conn, const QByteArray& frame);
    void on_disconnected(quint64 conn);

    // Moves the clock by real milliseconds and simulates the days it crosses.
    void advance_real_ms(qint64 ms);
    bool save_now(QString& error);
    // Saves and asks the process to end.
    void shutdown();

    World& world() { return *_world; }
    GameClock& clock() { return _clock; }
    const StaticWorld& geo() const { return *_geo; }
    bool time_control() const { return _options.singleplayer || _options.dev; }
    // Accounts logged in on some connection (the status service).
    int players_online() const { return _players_online(); }

signals:
    void quit_requested();

private:
    // Commands return "" when accepted or an error code; `deferred` means the
    // ack is sent later (password checks).
    QString _command(Session& s, const QString& type, const QJsonObject& args, qint64 seq, bool& deferred);
    QString _run_command(Session& s, const QString& type, const QJsonObject& args, qint64 seq, bool& deferred);
    QString _cmd_auth(Session& s, const QString& type, const QJsonObject& args, qint64 seq, bool& deferred);
    QString _cmd_claim(Session& s, const QJsonObject& args);
    QString _cmd_release(Session& s);
    QString _cmd_pause(const QJsonObject& args);
    QString _cmd_speed(const QJsonObject& args);
    QString _cmd_subscribe(Session& s, const QJsonObject& args);
    // A lever of the own country's policy (taxes, budget, repression).
    using PolicyLever = QString (*)(CountryState& country, const QJsonObject& args);
    QString _cmd_policy(Session& s, const QJsonObject& args, PolicyLever lever);
    // Hands an area of the own country to the administration or takes it back.
    QString _cmd_delegate(Session& s, const QJsonObject& args);
    QString _cmd_move(Session& s, const QJsonObject& args);
    // Forces, buildings, programmes, laws and agents (GameServerArmed.cpp).
    QString _cmd_armed(Session& s, const QString& type, const QJsonObject& args);
    // Pushes what such a rule changed; `events_recorded` when the world
    // already keeps its news (the day step).
    void _publish(const Outcome& out, bool events_recorded);
    void _send_intel(const QString& country);
    // Diplomacy, war and trade.
    QString _cmd_foreign(Session& s, const QString& type, const QJsonObject& args);
    // Sends what changed to those who should know.
    void _publish_foreign(const DayResult& r, bool details);
    void _send_to_country(const QString& code, const QString& type, const QJsonObject& payload);
    // Units: every client gets its own and allied units and the foreign ones
    // its country's sensors see; without a country everything in development
    // and single-player worlds, nothing in multiplayer.
    bool _sees_all(const Session& s) const;
    void _push_units(const QSet<qint64>& changed, const QVector<qint64>& removed);
    // Brings a client's units up to its current view; `always` sends the
    // message (with its day) even when nothing changed.
    struct PushScratch {
        PushScratch(const World& w, const QSet<qint64>& moved) : frame(w), changed(UnitView::sorted(moved)) {}
        UnitFrame frame;
        std::vector<qint64> changed;
        QHash<QString, Sight> sights;
        QHash<qint64, QByteArray> records;
    };
    void _sync_units(Session& s, const QVector<qint64>& removed, bool always, PushScratch& scratch);
    // Whether a client may see what only a country's government knows (its
    // forces' figures and reconnaissance).
    bool _knows_inside(const Session& s, const QString& code) const;
    // Whether the client has been told of the unit (a hidden unit's id is
    // answered like an unknown one).
    bool _knows_unit(const Session& s, qint64 id) const;
    QJsonObject _detail_for(const Session& s, const CountryState& c) const;

    QString _may_govern(const Session& s, const QJsonObject& args, CountryState*& out);
    void _hello(Session& s);
    void _login_local(Session& s);
    void _logged_in(Session& s, const Account& a, const QString& token);
    void _send_auth(Session& s, const QString& token = {});
    void _auth_changed_for(qint64 account_id);
    void _country_changed(const CountryState& c);
    QString _country_of(qint64 account_id) const;
    QString _detail_country(const Session& s) const;
    int _players_online() const;

    void _send(quint64 conn, const QString& type, const QJsonObject& payload, qint64 seq = 0);
    void _send_raw(quint64 conn, const QByteArray& frame);
    void _broadcast(const QString& type, const QJsonObject& payload);
    void _ack(quint64 conn, qint64 seq, const QString& error);
    void _push_tables();
    void _push_time() { _broadcast(QStringLiteral("time"), _time_payload()); }
    QJsonObject _time_payload() const;
    QJsonObject _save_doc() const;
    void _housekeeping();
    void _check_parent();
    void _on_tick();

    ServerOptions _options;
    std::unique_ptr<StaticWorld> _geo;
    std::unique_ptr<World> _world;
    Router _router;
    GameClock _clock;
    Transport& _transport;
    AccountStore _accounts;
    std::unique_ptr<AuthService> _auth;
    SaveStore _saves;
    std::map<quint64, Session> _sessions;
    RateLimiter _command_limit{400, 10000};
    QObject _alive;  // context of pending password checks; gone with the server

    QTimer _tick_timer, _time_timer, _autosave_timer, _parent_timer, _housekeeping_timer;
    QElapsedTimer _real;
    qint64 _last_tick_ms = 0;
    qint64 _since_tables_ms = 0;
    qint64 _since_time_ms = 0;      // since the last drift correction
    bool _tables_dirty = false;
    int _saves_done = 0;
    bool _shutting_down = false;
    QVector<QPair<quint64, QByteArray>>* _outbox = nullptr;
    quint64 _version = 0;          // bumped by every change of the world
    QByteArray _snapshot_frame;
    QByteArray _snapshot_bare;     // the same without units
    qint64 _snapshot_tick = -1;
    quint64 _snapshot_version = 0;
};
