/*
 * Plays one track at a time through a QMediaPlayer and fades it by a decibel offset on top of the
 * bus level. play_music() just records the mood and starts the downward fade; _tick() moves the
 * fade, calls track_step() at the lowest point and then fades up again. Fade ticks and bus changes
 * both end in _apply_volume().
 */
#include "MusicPlayer.h"

#include "AppPaths.h"
#include "AudioBuses.h"
#include "FrameDriver.h"
#include "GameSettings.h"

#include <QAudioOutput>
#include <QFile>
#include <QMediaPlayer>
#include <QUrl>
#include <algorithm>

MusicPlayer::MusicPlayer(const QString& bus, QObject* parent)
    : QObject(parent), _bus(bus)
{
    _player = new QMediaPlayer(this);
    _output = new QAudioOutput(this);
    _player->setAudioOutput(_output);
    connect(_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::EndOfMedia)
            track_step();
    });
    // A broken file or a missing decoder: silence, as for a missing file.
    connect(_player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error, const QString& text) {
        qWarning().noquote() << QStringLiteral("MusicPlayer: %1: %2").arg(_file, text);
    });
    connect(AudioBuses::instance(), &AudioBuses::bus_changed, this, [this](int) { _apply_volume(); });
    FrameDriver::instance()->add_listener(FrameDriver::Phase::Singletons, this, [this](double dt) { _tick(dt); });
    _apply_volume();
}

MusicPlayer::~MusicPlayer()
{
    _player->stop();
}

void MusicPlayer::play_music(const QString& mood)
{
    if (mood == _mood || GameSettings::is_headless())
        return;
    _mood = mood;
    // track_step() adds one before it picks, so -1 leads to track 0.
    _track = -1;
    ++_fades;
    _phase = Phase::Down;
    // Starting from the present level avoids a jump when the mood changes during a fade: at -20 dB
    // the dip runs from -20 to -40.
    _phase_start_db = _fade_db;
    _phase_t = 0.0;
}

void MusicPlayer::track_step()
{
    const QStringList tracks = MUSIC.value(_mood);
    if (tracks.isEmpty())
        return;
    // With two tracks the index runs 0, 1, 0, 1.
    _track = (_track + 1) % int(tracks.size());
    const QString path = AppPaths::asset(QString::fromLatin1(TRACK_PATH).arg(tracks[_track]));
    if (!QFile::exists(path)) {
        qWarning().noquote() << QStringLiteral("MusicPlayer: Musikstück fehlt: %1").arg(path);
        return;
    }
    _file = path;
    _player->setSource(QUrl::fromLocalFile(path));
    _player->play();
}

void MusicPlayer::_tick(double dt)
{
    if (_phase == Phase::Idle)
        return;
    _phase_t = std::min(FADE_S, _phase_t + dt);
    const double target = _phase == Phase::Down ? FADE_DB : 0.0;
    // Linear in decibels: halfway through a dip from 0, at 0.4 s, the level is -20 dB.
    _fade_db = _phase_start_db + (target - _phase_start_db) * (_phase_t / FADE_S);
    if (_phase_t >= FADE_S) {
        _fade_db = target;
        if (_phase == Phase::Down) {
            track_step();
            _phase = Phase::Up;
            _phase_start_db = _fade_db;
            _phase_t = 0.0;
        } else {
            _phase = Phase::Idle;
        }
    }
    _apply_volume();
}

double MusicPlayer::output_volume() const
{
    const AudioBuses* buses = AudioBuses::instance();
    return buses->gain(buses->bus_index(_bus)) * AudioBuses::db_to_linear(_fade_db);
}

void MusicPlayer::_apply_volume()
{
    _output->setVolume(float(std::clamp(output_volume(), 0.0, 1.0)));
}
