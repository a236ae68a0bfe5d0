#pragma once
// A plain text panel in the top left corner of the game screen that lists
// technical facts of the running game: frame rate, server connection,
// account and country, game time and speed, camera, map mode, the position
// under the mouse and of the last click, world market prices, hints about
// missing data files, the latest status message and the controls.
//
// It ignores the mouse, so clicks pass through to the globe. The text is
// rebuilt on the frame driver's tick every REFRESH_INTERVAL seconds and at
// once after the changes that the player should see without delay.

#include <QString>
#include <QStringList>
#include <QWidget>
#include <array>
#include <functional>
#include <utility>

class QLabel;

class DebugHud : public QWidget {
    Q_OBJECT
public:
    static constexpr double REFRESH_INTERVAL = 0.25;
    static const std::array<std::pair<const char*, QString>, 6> GOOD_LABELS;
    static const QStringList HELP_TEXT;

    explicit DebugHud(QWidget* parent = nullptr);
    ~DebugHud() override;

    void set_camera_info(double altitude_km, double center_lat, double center_lon);
    // Appends a hint; several hints stand on separate lines.
    void set_texture_hint(const QString& text);
    void set_hover_country(const QString& name);
    void set_map_mode(const QString& text);
    void set_connection_text(const QString& text);
    void set_status_message(const QString& text, double seconds = 5.0);
    void set_player_country(const QString& name);
    void set_account(const QString& name);
    void set_compact(bool compact);
    bool is_compact() const { return _compact; }
    void toggle();
    // Frames shown on screen so far (the 3D view's count); the FPS line counts
    // these per second of the monotonic clock. Without a counter it reads 0.
    void set_frame_counter(std::function<quint64()> frames_shown);

    // The text as last rebuilt.
    QString text() const;
    const QString& hints() const { return _hints; }
    const QString& status_message() const { return _status; }

    // "[PAUSE]", "[×24 – 1 s = 24 s]", "[×600 – 1 s = 10 min]", "[×21600 – 1 s = 6.0 h]".
    static QString speed_text(double time_scale);

    // Builds the text now (also run by the refresh tick).
    void rebuild();

private:
    void _on_tick(double frame_time_s);
    void _count_frames();
    QString _market_text() const;
    bool _status_active() const;

    QLabel* _label;

    double _game_time = 0.0;
    double _time_scale = 1.0;
    QString _hover = QStringLiteral("–");
    QString _click = QStringLiteral("–");
    QString _camera = QStringLiteral("–");
    QString _hints;
    QString _hover_country;
    QString _map_mode = QStringLiteral("–");
    QString _connection = QStringLiteral("Server: –");
    QString _status;
    qint64 _status_until_ms = 0;
    QString _player_country;
    QString _account;
    bool _compact = false;

    double _since_refresh = 0.0;
    // Frame ticks can come faster than frames reach the screen, and a tick's
    // frame time is capped: both would overstate the rate of a slow view.
    std::function<quint64()> _frames_shown;
    qint64 _fps_since_ms = -1;
    quint64 _fps_frames_at = 0;
    int _fps = 0;
};
