/*
 * Renders the click once in the constructor and replays it from memory through a sink on the
 * default audio output. Each press restarts the sink at the current gain of its bus. A null _sink
 * means silence: presses are still counted, but nothing is played.
 */
#include "ClickSound.h"

#include "AudioBuses.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>
#include <QtEndian>
#include <cmath>

ClickSound::ClickSound(const QString& bus, QObject* parent)
    : QObject(parent), _bus(bus), _pcm(synthesise())
{
    _buffer.setData(_pcm);
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return;
    QAudioFormat format;
    format.setSampleRate(SAMPLE_RATE);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(format))
        return;
    _sink = new QAudioSink(device, format, this);
}

ClickSound::~ClickSound()
{
    // The sink reads from _buffer, a member that is destroyed before QObject deletes the sink as
    // its child, so playback must end here.
    if (_sink)
        _sink->stop();
}

QByteArray ClickSound::synthesise()
{
    QByteArray pcm(SAMPLES * 2, Qt::Uninitialized);
    for (int k = 0; k < SAMPLES; ++k) {
        const double t = double(k) / SAMPLE_RATE;
        // Starts at half of full scale and decays to about 1 % by the last sample (exp(-4.5)), so
        // the end makes no audible jump.
        const double v = 0.5 * std::sin(2.0 * M_PI * FREQUENCY_HZ * t) * std::exp(-90.0 * t);
        qToLittleEndian<qint16>(qint16(std::trunc(v * 32767.0)), pcm.data() + 2 * k);
    }
    return pcm;
}

void ClickSound::play()
{
    ++_plays;
    if (!_sink)
        return;
    const AudioBuses* buses = AudioBuses::instance();
    _sink->stop();
    // Read at each press, so a changed level applies from the next click. An unknown bus has index
    // -1, for which gain() answers 0.
    _sink->setVolume(std::clamp(buses->gain(buses->bus_index(_bus)), 0.0, 1.0));
    // Playback left the read position behind the samples already taken; closing and reopening puts
    // it back to 0.
    _buffer.close();
    _buffer.open(QIODevice::ReadOnly);
    _sink->start(&_buffer);
    // No device after all (it went away, or the server refused): silence from now on.
    if (_sink->error() == QAudio::OpenError) {
        _sink->deleteLater();
        _sink = nullptr;
    }
}
