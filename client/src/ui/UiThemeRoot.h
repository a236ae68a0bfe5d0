#pragma once
// The process-wide root of the look and the sound, created at program start
// before the first scene: it loads the settings, installs the application
// theme, adds the audio buses "Effekte" and "Musik", plays the background
// music by mood (play_music) and a click whenever any button is pressed,
// applies the settings, and logs the first mouse presses of the run.
// Its players run on the media backend that survives a machine without an
// audio device (AudioBuses::choose_media_backend).

#include <QObject>
#include <QString>

class ClickSound;
class MusicPlayer;

class UiThemeRoot : public QObject {
    Q_OBJECT
public:
    static constexpr const char* EFFECTS_BUS = "Effekte";
    static constexpr const char* MUSIC_BUS = "Musik";
    // Mouse presses (wheel steps included) written to standard output per run.
    static constexpr int CLICK_LOG_MAX = 40;

    explicit UiThemeRoot(QObject* parent = nullptr);
    ~UiThemeRoot() override;
    static UiThemeRoot* instance();

    // Switches the background music to a mood of MusicPlayer::MUSIC.
    void play_music(const QString& mood);
    MusicPlayer* music() const { return _music; }
    ClickSound* click() const { return _click; }
    int clicks_logged() const { return _clicks_logged; }
    // The line the click log writes for one press.
    static QString click_line(int button, const QPoint& position, const QString& control, const QSize& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _log_press(QObject* window, int button, const QPoint& position);

    MusicPlayer* _music = nullptr;
    ClickSound* _click = nullptr;
    int _clicks_logged = 0;
};
