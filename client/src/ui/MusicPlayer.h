#pragma once
// Background music by mood. A mood is an ordered list of track names
// (MUSIC); a change of mood dips the volume to FADE_DB over FADE_S, starts
// the new mood at its first track, and brings the volume back over FADE_S.
// When a track ends the next one of the mood starts, wrapping round, so a
// mood's tracks loop in order. The player sends its sound through the bus
// "Musik" and follows that bus's level. Fades run on the frame driver's
// ticks. A missing track file starts nothing (silence until the next change
// of mood); a mood without tracks only dips the volume.

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

class QAudioOutput;
class QMediaPlayer;

class MusicPlayer : public QObject {
    Q_OBJECT
public:
    static constexpr const char* TRACK_PATH = "audio/music/%1.mp3";
    static constexpr double FADE_S = 0.8;
    static constexpr double FADE_DB = -40.0;
    static inline const QMap<QString, QStringList> MUSIC{
        {QStringLiteral("menu"), {QStringLiteral("menu_impact_prelude"), QStringLiteral("game_ascending_the_vale")}},
        {QStringLiteral("game"),
         {QStringLiteral("game_lightless_dawn"), QStringLiteral("game_long_note_three"),
          QStringLiteral("game_ascending_the_vale")}},
        {QStringLiteral("war"), {QStringLiteral("war_crusade"), QStringLiteral("war_stormfront")}},
    };

    // `bus` names the audio bus the music goes through.
    explicit MusicPlayer(const QString& bus, QObject* parent = nullptr);
    ~MusicPlayer() override;

    // Switches to a mood; the mood playing already, or a run without display, changes nothing.
    void play_music(const QString& mood);
    // The next track of the current mood (also when a track has ended).
    void track_step();

    const QString& mood() const { return _mood; }
    int track_index() const { return _track; }
    // The file of the track last started, empty when none.
    const QString& current_file() const { return _file; }
    // How many times a fade began (one per change of mood).
    int fade_count() const { return _fades; }
    bool fading() const { return _phase != Phase::Idle; }
    double fade_db() const { return _fade_db; }
    // Linear volume given to the output: the bus's gain times the fade.
    double output_volume() const;
    QMediaPlayer* player() const { return _player; }

private:
    enum class Phase { Idle, Down, Up };
    void _tick(double dt);
    void _apply_volume();

    QString _bus;
    QMediaPlayer* _player = nullptr;
    QAudioOutput* _output = nullptr;
    QString _mood;
    int _track = -1;
    QString _file;
    int _fades = 0;
    Phase _phase = Phase::Idle;
    double _fade_db = 0.0;
    double _phase_start_db = 0.0;
    double _phase_t = 0.0;
};
