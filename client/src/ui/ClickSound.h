#pragma once
// The short tick every button press makes: a 1100 Hz tone of 0.05 s that
// decays fast, synthesised once as 16-bit mono PCM at 22050 Hz and played
// through the bus "Effekte". A press while it still sounds starts it again
// from the beginning. Without an audio device it stays silent.

#include <QBuffer>
#include <QByteArray>
#include <QObject>
#include <QString>
#include <memory>

class QAudioSink;

class ClickSound : public QObject {
    Q_OBJECT
public:
    static constexpr int SAMPLE_RATE = 22050;
    static constexpr int SAMPLES = 1102;
    static constexpr double FREQUENCY_HZ = 1100.0;

    explicit ClickSound(const QString& bus, QObject* parent = nullptr);
    ~ClickSound() override;

    // The click's samples, little-endian signed 16 bit.
    static QByteArray synthesise();
    const QByteArray& samples() const { return _pcm; }

    void play();
    // How many presses asked for the click; whether a device plays it.
    int play_count() const { return _plays; }
    bool has_device() const { return _sink != nullptr; }

private:
    QString _bus;
    QByteArray _pcm;
    QBuffer _buffer;
    QAudioSink* _sink = nullptr;
    int _plays = 0;
};
