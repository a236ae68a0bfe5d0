#pragma once
// Shared fixtures of the forces tests: a small province graph in a temporary
// file, a client state fed with real protocol frames, and a camera above a
// point of the globe.

#include "../../net/tests/TestPeer.h"
#include "AppPaths.h"
#include "Camera.h"
#include "FrameDriver.h"
#include "GameState.h"
#include "GeoMath.h"
#include "Net.h"
#include "ProvinceData.h"
#include "TestSupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace forcestest {

// Km along the equator → degrees of longitude.
inline double km_to_deg(double km)
{
    return km / GeoMath::EARTH_RADIUS_KM * 180.0 / M_PI;
}

// Nodes on the equator: 0 at 0°, 1 at 100 km east, 2 at 300 km east, 3 at
// 40° E, 4 (Germany's) at 52.5° N 13.4° E; sea node 5 at 0° N 20° W.
inline QByteArray graph_json()
{
    QJsonArray provinces;
    auto add = [&](int id, double lat, double lon, const char* country) {
        provinces.append(QJsonObject{{QStringLiteral("id"), id},
                                     {QStringLiteral("lat"), lat},
                                     {QStringLiteral("lon"), lon},
                                     {QStringLiteral("name"), QStringLiteral("P%1").arg(id)},
                                     {QStringLiteral("country"), QString::fromLatin1(country)},
                                     {QStringLiteral("sea"), QJsonArray{}}});
    };
    add(0, 0.0, 0.0, "AAA");
    add(1, 0.0, km_to_deg(100.0), "AAA");
    add(2, 0.0, km_to_deg(300.0), "AAA");
    add(3, 0.0, 40.0, "BBB");
    add(4, 52.5, 13.4, "DEU");
    const QJsonArray sea{QJsonObject{{QStringLiteral("id"), 0}, {QStringLiteral("lat"), 0.0}, {QStringLiteral("lon"), -20.0}}};
    return QJsonDocument(QJsonObject{{QStringLiteral("provinces"), provinces}, {QStringLiteral("sea"), sea}}).toJson();
}

inline QJsonObject unit(qint64 id, const char* type, const char* country, int node, const char* status = "idle",
                        const QJsonArray& path = {}, double progress = 0.0, double speed = 0.0)
{
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("type"), QString::fromLatin1(type)},
                       {QStringLiteral("country"), QString::fromLatin1(country)},
                       {QStringLiteral("name"), QStringLiteral("Einheit %1").arg(id)},
                       {QStringLiteral("node"), node},
                       {QStringLiteral("status"), QString::fromLatin1(status)},
                       {QStringLiteral("path"), path},
                       {QStringLiteral("progress"), progress},
                       {QStringLiteral("speed_km_day"), speed}};
}

// A client state without a server, and the graph above.
struct ForcesWorld {
    QTemporaryDir dir;
    FrameDriver driver;
    std::unique_ptr<Net> net;
    std::unique_ptr<GameState> state;
    std::unique_ptr<ProvinceData> provinces;

    ForcesWorld()
    {
        driver.set_manual(true);
        AppPaths::set_user_data_dir(dir.path());
        AppPaths::set_client_dir(testsupport::source_dir() + QStringLiteral("/client"));
        net = std::make_unique<Net>(&driver);
        state = std::make_unique<GameState>(net.get());
        const QString path = dir.filePath(QStringLiteral("provinces.json"));
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(graph_json());
        f.close();
        provinces = ProvinceData::load_from(path);
    }
    ~ForcesWorld()
    {
        state.reset();
        net.reset();
        AppPaths::set_user_data_dir(QString());
        AppPaths::set_client_dir(QString());
    }

    void feed(const QString& type, const QJsonObject& payload) { net->handle_packet(testpeer::frame(type, payload)); }
    // Replaces all units (a snapshot) and sets the units day.
    void set_units(const QJsonArray& units, int day = 0)
    {
        feed(QStringLiteral("snapshot"),
             QJsonObject{{QStringLiteral("military"), QJsonObject{{QStringLiteral("units"), units}}}});
        feed(QStringLiteral("units"), QJsonObject{{QStringLiteral("units"), QJsonArray{}}, {QStringLiteral("day"), day}});
    }
    // Stops the offline clock at a game day.
    void set_day(double day) { state->set_offline_clock(state->start_unix_time() + day * 86400.0, 1.0, true); }
};

// A camera `altitude_km` above a point, looking at the globe's centre.
inline void look_from(Camera& camera, double lat, double lon, double altitude_km, const QSize& viewport = {800, 600})
{
    const float d = static_cast<float>(1.0 + altitude_km / GeoMath::EARTH_RADIUS_KM);
    camera.set_near(0.002f);
    camera.set_far(40.0f);
    camera.look_at(GeoMath::lat_lon_to_vector(lat, lon) * d, {0, 0, 0});
    camera.set_viewport_size(QSizeF(viewport));
}

} // namespace forcestest
