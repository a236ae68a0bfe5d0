#pragma once
// The process's audio buses: named channels with a mute switch and a level in
// decibels, through which every player sends its sound. Bus 0 is always the
// master bus "Master"; the UI theme adds "Effekte" and "Musik". A player on a
// bus sets its output to gain(bus), which includes the master bus, and
// follows bus_changed.

#include <QObject>
#include <QString>
#include <QVector>

class AudioBuses : public QObject {
    Q_OBJECT
public:
    static constexpr const char* MASTER = "Master";
    // The level of a bus that is silent; also the lowest level a bus takes.
    static constexpr double MIN_DB = -80.0;

    // Created on first use; lives for the whole process.
    static AudioBuses* instance();

    int bus_count() const { return int(_buses.size()); }
    // -1 when there is no bus of that name.
    int bus_index(const QString& name) const;
    QString bus_name(int index) const;
    // Adds a bus at 0 dB, unmuted; an existing bus of that name is kept. Returns its index.
    int add_bus(const QString& name);

    // Unknown indices are ignored (setters) or answer muted at MIN_DB (getters).
    void set_bus_mute(int index, bool mute);
    bool is_bus_mute(int index) const;
    void set_bus_volume_db(int index, double db);
    double bus_volume_db(int index) const;

    // Linear amplitude factor (0..1 for levels up to 0 dB) for a player on
    // `index`: its own level times the master's, 0 when either is muted.
    double gain(int index) const;
    static double db_to_linear(double db);

    // Picks Qt's GStreamer media backend unless QT_MEDIA_BACKEND names one:
    // the ffmpeg backend crashes on machines without an audio device. Called
    // before the first player is made.
    static void choose_media_backend();

Q_SIGNALS:
    // A bus's mute or level changed. A change of the master bus (index 0)
    // changes the gain of every bus.
    void bus_changed(int index);

private:
    AudioBuses();

    struct Bus {
        QString name;
        bool mute = false;
        double db = 0.0;
    };
    QVector<Bus> _buses;
};
