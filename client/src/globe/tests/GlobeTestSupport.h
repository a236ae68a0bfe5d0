#pragma once
// Shared fixtures of the globe tests: a captured log, a client folder of our
// own (with the real shaders and chosen textures) and border files written
// byte by byte.

#include "AppPaths.h"
#include "TestSupport.h"

#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QStringList>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtGlobal>
#include <QVector3D>
#include <vector>

namespace globetest {

// Collects every log line while alive.
class LogCapture {
public:
    LogCapture() { _previous = qInstallMessageHandler(&LogCapture::handler); instance() = this; }
    ~LogCapture()
    {
        qInstallMessageHandler(_previous);
        instance() = nullptr;
    }
    QStringList lines;
    QStringList warnings;
    QStringList errors;
    bool contains(const QString& text) const
    {
        for (const QString& l : lines)
            if (l.contains(text))
                return true;
        return false;
    }

private:
    static LogCapture*& instance()
    {
        static LogCapture* current = nullptr;
        return current;
    }
    static void handler(QtMsgType type, const QMessageLogContext&, const QString& msg)
    {
        if (LogCapture* c = instance()) {
            c->lines << msg;
            if (type == QtWarningMsg)
                c->warnings << msg;
            if (type == QtCriticalMsg || type == QtFatalMsg)
                c->errors << msg;
        }
    }
    QtMessageHandler _previous = nullptr;
};

// A client folder with the checkout's shaders and only the textures a test asks for.
class ClientDir {
public:
    ClientDir()
    {
        const QString src = testsupport::source_dir() + QStringLiteral("/client/shaders/globe");
        QDir().mkpath(_dir.filePath(QStringLiteral("shaders/globe")));
        QDir().mkpath(_dir.filePath(QStringLiteral("textures/earth/mobile")));
        for (const QString& name : QDir(src).entryList(QDir::Files))
            QFile::copy(src + QLatin1Char('/') + name, _dir.filePath(QStringLiteral("shaders/globe/") + name));
        AppPaths::set_client_dir(_dir.path());
    }
    ~ClientDir() { AppPaths::set_client_dir(QString()); }

    // Writes a small equirectangular image at textures/earth/<name>.
    void add_texture(const QString& name, const QColor& color, int w = 64, int h = 32)
    {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(color);
        img.save(_dir.filePath(QStringLiteral("textures/earth/") + name), "PNG");
    }
    QString path() const { return _dir.path(); }

private:
    QTemporaryDir _dir;
};

// The inflated bytes of a border file, built block by block.
class BorderBytes {
public:
    explicit BorderBytes(quint32 version = 1, quint32 layers = 0)
    {
        _data.append("VTBR", 4);
        u32(version);
        u32(layers);
    }
    void u32(quint32 v)
    {
        char b[4];
        qToLittleEndian(v, b);
        _data.append(b, 4);
    }
    void f32(float f)
    {
        quint32 bits;
        memcpy(&bits, &f, 4);
        u32(bits);
    }
    void set_layer_count(quint32 n) { qToLittleEndian(n, _data.data() + 8); }
    // A block from positions, side vectors, (u, v) pairs and indices.
    void block(quint32 kind, const std::vector<QVector3D>& pos, const std::vector<QVector3D>& side,
               const std::vector<std::pair<float, float>>& uv, const std::vector<qint32>& idx)
    {
        u32(kind);
        u32(static_cast<quint32>(pos.size()));
        u32(static_cast<quint32>(idx.size()));
        for (const auto& p : pos) {
            f32(p.x());
            f32(p.y());
            f32(p.z());
        }
        for (const auto& s : side) {
            f32(s.x());
            f32(s.y());
            f32(s.z());
        }
        for (const auto& t : uv) {
            f32(t.first);
            f32(t.second);
        }
        for (qint32 i : idx)
            u32(static_cast<quint32>(i));
    }
    QByteArray& data() { return _data; }

    // The bytes as one zlib stream (qCompress puts a 4-byte length in front of it).
    static QByteArray zlib(const QByteArray& raw) { return qCompress(raw).mid(4); }
    static bool write(const QString& path, const QByteArray& content)
    {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
    }

private:
    QByteArray _data;
};

// A line of constant longitude from lat0 to lat1, as the border tool writes it:
// two vertices per point (side +n/v +1 and -n/v -1), two triangles per segment.
inline void add_meridian(BorderBytes& bytes, quint32 kind, double lon_deg, double lat0, double lat1, int points)
{
    std::vector<QVector3D> pos, side;
    std::vector<std::pair<float, float>> uv;
    std::vector<qint32> idx;
    const double lon = qDegreesToRadians(lon_deg);
    // West is the left of a line running north.
    const QVector3D west(static_cast<float>(std::cos(lon)), 0.f, static_cast<float>(-std::sin(lon)));
    for (int i = 0; i < points; ++i) {
        const double lat = qDegreesToRadians(lat0 + (lat1 - lat0) * i / (points - 1));
        const QVector3D p(static_cast<float>(-std::cos(lat) * std::sin(lon)), static_cast<float>(std::sin(lat)),
                          static_cast<float>(-std::cos(lat) * std::cos(lon)));
        const float km = static_cast<float>((lat - qDegreesToRadians(lat0)) * 6371.0);
        pos.push_back(p);
        side.push_back(west);
        uv.emplace_back(km, 1.f);
        pos.push_back(p);
        side.push_back(-west);
        uv.emplace_back(km, -1.f);
        if (i > 0) {
            const qint32 a = 2 * (i - 1), b = a + 1, c = a + 2, d = a + 3;
            idx.insert(idx.end(), {a, b, c, b, d, c});
        }
    }
    bytes.block(kind, pos, side, uv, idx);
}

} // namespace globetest
