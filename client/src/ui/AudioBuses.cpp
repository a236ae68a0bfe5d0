/*
 * Keeps one ordered table of buses and turns its mute switches and decibel levels into the linear
 * factor a player applies. Callers find a bus by name and then address it by index; buses are
 * appended and not removed, so an index stays valid. The setters emit bus_changed after storing a
 * new value and stay quiet when nothing changed.
 */
#include "AudioBuses.h"

#include <algorithm>
#include <cmath>

AudioBuses::AudioBuses()
{
    // The master goes in first, so it has index 0, the index gain() uses for it.
    _buses.append(Bus{QString::fromLatin1(MASTER)});
}

AudioBuses* AudioBuses::instance()
{
    // Never destroyed: players may still ask for their gain while the process ends.
    static AudioBuses* buses = new AudioBuses;
    return buses;
}

int AudioBuses::bus_index(const QString& name) const
{
    for (int i = 0; i < _buses.size(); ++i) {
        if (_buses[i].name == name)
            return i;
    }
    return -1;
}

QString AudioBuses::bus_name(int index) const
{
    return index >= 0 && index < _buses.size() ? _buses[index].name : QString();
}

int AudioBuses::add_bus(const QString& name)
{
    const int existing = bus_index(name);
    if (existing >= 0)
        return existing;
    _buses.append(Bus{name});
    return int(_buses.size()) - 1;
}

void AudioBuses::set_bus_mute(int index, bool mute)
{
    if (index < 0 || index >= _buses.size() || _buses[index].mute == mute)
        return;
    _buses[index].mute = mute;
    Q_EMIT bus_changed(index);
}

bool AudioBuses::is_bus_mute(int index) const
{
    return index < 0 || index >= _buses.size() || _buses[index].mute;
}

void AudioBuses::set_bus_volume_db(int index, double db)
{
    if (index < 0 || index >= _buses.size())
        return;
    // NaN has to be caught first: std::max would pass it through, and as NaN equals nothing, each
    // later call would count as a change.
    db = std::isnan(db) ? MIN_DB : std::max(db, MIN_DB);
    if (_buses[index].db == db)
        return;
    _buses[index].db = db;
    Q_EMIT bus_changed(index);
}

double AudioBuses::bus_volume_db(int index) const
{
    return index >= 0 && index < _buses.size() ? _buses[index].db : MIN_DB;
}

double AudioBuses::db_to_linear(double db)
{
    // -20 dB gives 0.1 and 0 dB gives 1. At the floor the result is exactly 0, not the 0.0001 of
    // the formula.
    return db <= MIN_DB ? 0.0 : std::pow(10.0, db / 20.0);
}

double AudioBuses::gain(int index) const
{
    if (is_bus_mute(index) || is_bus_mute(0))
        return 0.0;
    const double own = db_to_linear(bus_volume_db(index));
    // Levels in decibels add, so factors multiply: two buses at -20 dB give 0.01. The master's own
    // level counts once.
    return index == 0 ? own : own * db_to_linear(bus_volume_db(0));
}

void AudioBuses::choose_media_backend()
{
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "gstreamer");
}
