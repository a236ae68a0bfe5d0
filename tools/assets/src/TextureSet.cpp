/*
 * Runs one named step at a time; each loads or generates its input, builds one texture and writes
 * it to the output directory, some with a smaller mobile copy. An error travels back as the
 * returned text, and an empty string means success. No step reads another's output. What they
 * share is a single cached land mask, so their order affects only how often that mask is rebuilt.
 */
#include "TextureSet.h"

#include "CloudGenerator.h"
#include "DayMapRepair.h"
#include "ImageIo.h"
#include "LandMask.h"
#include "MarbleTileMosaic.h"
#include "NightLightsExtractor.h"
#include "NormalMapBuilder.h"
#include "StarCatalogue.h"
#include "StarfieldRenderer.h"
#include "SurfaceDetail.h"

#include <cstdio>

namespace {
constexpr int MAP_W = 4096;
constexpr int MAP_H = 2048;
constexpr int MOBILE_W = 2048;
// Fixed seeds make repeated runs draw the same noise; a new value gives a different picture.
constexpr std::uint32_t CLOUD_SEED = 20260101;
constexpr std::uint32_t SKY_SEED = 1492;
constexpr std::uint32_t DETAIL_SEED = 20261230;
// Must be a multiple of 64, or SurfaceDetail rounds it down.
constexpr int DETAIL_SIZE = 512;
const char* COUNTRIES = "geo/ne_10m_admin_0_countries.geojson.gz";
} // namespace

TextureSet::TextureSet(QString marble_dir, QString sources_dir, QString out_dir)
    : _marble(std::move(marble_dir)), _sources(std::move(sources_dir)), _out(std::move(out_dir))
{
}

QStringList TextureSet::steps()
{
    // These names must match the comparisons in run(): a name added only here would be listed as
    // expected and still be rejected.
    return {QStringLiteral("day"), QStringLiteral("night"), QStringLiteral("normal"),
            QStringLiteral("specular"), QStringLiteral("clouds"), QStringLiteral("stars"),
            QStringLiteral("detail")};
}

QString TextureSet::run(const QString& step)
{
    if (step == QLatin1String("day"))
        return _day();
    if (step == QLatin1String("night"))
        return _night();
    if (step == QLatin1String("normal"))
        return _normal();
    if (step == QLatin1String("specular"))
        return _specular();
    if (step == QLatin1String("clouds"))
        return _clouds();
    if (step == QLatin1String("stars"))
        return _stars();
    if (step == QLatin1String("detail"))
        return _detail();
    return QStringLiteral("unknown step '%1' (expected one of %2)").arg(step, steps().join(QStringLiteral(", ")));
}

QImage TextureSet::_land(int width, int height, int samples, QString* error)
{
    // The cache holds one mask and is keyed by size alone, so callers that ask for the same size
    // must also pass the same `samples`, as _specular and _clouds do. A null mask has size 0 × 0
    // and matches no real request, so a failed build is tried again on the next call.
    if (_land_cache.width() == width && _land_cache.height() == height)
        return _land_cache;
    _land_cache = LandMask::build(_sources + QLatin1Char('/') + QLatin1String(COUNTRIES), width, height, samples, error);
    return _land_cache;
}

QString TextureSet::_write(const QImage& image, const QString& name, int quality, int mobile_width)
{
    QString error;
    if (!ImageIo::save_jpeg(image, _out + QLatin1Char('/') + name, quality, &error))
        return error;
    std::printf("  %s %dx%d\n", qPrintable(name), image.width(), image.height());
    // The copy's height is set to half its width, 2048 × 1024 for MOBILE_W, so the image should
    // itself be 2:1. If this second save fails, the full-size file is already on disk.
    if (mobile_width > 0) {
        const QImage small = ImageIo::scaled(image, mobile_width, mobile_width / 2);
        if (!ImageIo::save_jpeg(small, _out + QStringLiteral("/mobile/") + name, quality, &error))
            return error;
        std::printf("  mobile/%s %dx%d\n", qPrintable(name), small.width(), small.height());
    }
    return {};
}

QString TextureSet::_day()
{
    QString error;
    // The largest day map of the package (2700 × 1350); it is kept at its own
    // size, as scaling up adds no detail.
    const QImage day = ImageIo::load(_marble + QStringLiteral("/maps/earth/bluemarble/bluemarble.jpg"), &error);
    if (day.isNull())
        return error;
    // The mask is built at the day map's own size, so that the two match pixel for pixel.
    const QImage land = _land(day.width(), day.height(), 4, &error);
    if (land.isNull())
        return error;
    return _write(DayMapRepair::repair(day, land), QStringLiteral("earth_day.jpg"), 92, MOBILE_W);
}

QString TextureSet::_night()
{
    QString error;
    const QImage lights = ImageIo::load(_marble + QStringLiteral("/maps/earth/citylights/citylights.jpg"), &error);
    if (lights.isNull())
        return error;
    return _write(NightLightsExtractor::extract(lights), QStringLiteral("earth_night.jpg"), 90, MOBILE_W);
}

QString TextureSet::_normal()
{
    QString error;
    // Level 3 of the elevation tiles: 16 × 8 tiles of 675², 10800 × 5400.
    const QImage elevation = MarbleTileMosaic::load(_marble + QStringLiteral("/maps/earth/srtm"), 3, &error);
    if (elevation.isNull())
        return error;
    // This mask has 58.3 million pixels, about seven times as many as the MAP_W × MAP_H one, and
    // uses 2 samples, not 4. It replaces whatever mask was cached.
    const QImage land = _land(elevation.width(), elevation.height(), 2, &error);
    if (land.isNull())
        return error;
    // At strength 0.5 a rise of 2 grey levels per elevation pixel tilts the normal by 45° (2 × 0.5
    // = 1).
    return _write(NormalMapBuilder::build(elevation, land, MAP_W, MAP_H, 0.5), QStringLiteral("earth_normal.jpg"), 90);
}

QString TextureSet::_specular()
{
    QString error;
    const QImage land = _land(MAP_W, MAP_H, 4, &error);
    if (land.isNull())
        return error;
    return _write(LandMask::water_mask(land), QStringLiteral("earth_specular.jpg"), 90);
}

QString TextureSet::_clouds()
{
    QString error;
    // Same size and samples as in _specular, so the mask is reused when that step ran just before
    // on this object.
    const QImage land = _land(MAP_W, MAP_H, 4, &error);
    if (land.isNull())
        return error;
    return _write(CloudGenerator(CLOUD_SEED).render(MAP_W, MAP_H, land), QStringLiteral("earth_clouds.jpg"), 88, MOBILE_W);
}

QString TextureSet::_stars()
{
    QString error;
    const auto stars = StarCatalogue::load(_marble + QStringLiteral("/stars/stars.dat"), &error);
    // Only a failed load stops here; an empty catalogue would still render the Milky Way and the
    // random stars.
    if (!stars)
        return error;
    return _write(StarfieldRenderer(SKY_SEED).render(*stars, MAP_W, MAP_H), QStringLiteral("stars.jpg"), 90);
}

QString TextureSet::_detail()
{
    // Lossless: slopes and speckle must not carry JPEG blocks into the close-up view.
    const QString path = _out + QStringLiteral("/surface_detail.png");
    // Saved directly, not through _write, which makes JPEGs: the speckle sits in the alpha
    // channel, which JPEG cannot hold. No mobile copy is made. For PNG the 100 affects compression
    // only, not the pixels.
    if (!SurfaceDetail(DETAIL_SEED).render(DETAIL_SIZE).save(path, "PNG", 100))
        return QStringLiteral("cannot write %1").arg(path);
    return {};
}
