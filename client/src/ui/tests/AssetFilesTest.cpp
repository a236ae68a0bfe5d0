// The committed asset files load with the readers the client uses: every Earth
// texture with its size and layout, every icon and flag the interface names,
// and the font with all German characters.
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QImageReader>
#include <QRawFont>
#include <QSvgRenderer>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Points into the source tree, so the tests read the committed files and not an installed copy.
QString client_file(const QString& relative)
{
    return testsupport::source_dir() + QStringLiteral("/client/") + relative;
}

QImage load(const QString& relative)
{
    QImageReader reader(client_file(relative));
    // The limit is in megabytes. A 4096 × 2048 image at 4 bytes per pixel needs 32, well within
    // it. A failed read gives a null image, which the callers check.
    reader.setAllocationLimit(256);
    return reader.read();
}

// Pixel at a geographic point of an equirectangular map (180° W at the left
// edge, the North Pole at the top).
QRgb at(const QImage& map, double lat, double lon)
{
    // Example on a 2700 × 1350 map: 12° E gives 192 / 360 * 2700 = column 1440, and 22° N gives 68
    // / 180 * 1350 = row 510. Longitude 180 would land one past the last column, hence the clamp.
    const int x = std::clamp(static_cast<int>((lon + 180.0) / 360.0 * map.width()), 0, map.width() - 1);
    const int y = std::clamp(static_cast<int>((90.0 - lat) / 180.0 * map.height()), 0, map.height() - 1);
    return map.pixel(x, y);
}

struct TextureCase {
    const char* path;
    int width;
    int height;
};

} // namespace

TEST(AssetFilesTest, EarthTexturesLoadWithTheirSizes)
{
    const TextureCase cases[] = {
        {"textures/earth/earth_day.jpg", 2700, 1350},
        {"textures/earth/earth_night.jpg", 2700, 1350},
        {"textures/earth/earth_clouds.jpg", 4096, 2048},
        {"textures/earth/earth_normal.jpg", 4096, 2048},
        {"textures/earth/earth_specular.jpg", 4096, 2048},
        {"textures/earth/stars.jpg", 4096, 2048},
        {"textures/earth/mobile/earth_day.jpg", 2048, 1024},
        {"textures/earth/mobile/earth_night.jpg", 2048, 1024},
        {"textures/earth/mobile/earth_clouds.jpg", 2048, 1024},
    };
    for (const auto& c : cases) {
        const QImage image = load(QString::fromLatin1(c.path));
        // A texture that cannot be read ends the test here; wrong sizes are only recorded, so one
        // run reports them for all textures.
        ASSERT_FALSE(image.isNull()) << c.path;
        EXPECT_EQ(image.width(), c.width) << c.path;
        EXPECT_EQ(image.height(), c.height) << c.path;
    }
}

TEST(AssetFilesTest, EarthMapsShareTheGlobeLayout)
{
    // Points whose look is certain: mid-Pacific, the central Sahara, the
    // Himalaya, the Ruhr at night.
    const QImage water = load(QStringLiteral("textures/earth/earth_specular.jpg"));
    ASSERT_FALSE(water.isNull());
    // The map is bright on water and dark on land, so a shifted or mirrored map fails at one of
    // these points.
    EXPECT_GT(qGray(at(water, 0.0, -150.0)), 230);
    EXPECT_LT(qGray(at(water, 22.0, 12.0)), 25);
    EXPECT_LT(qGray(at(water, -80.0, 0.0)), 25);  // Antarctica is land

    const QImage normal = load(QStringLiteral("textures/earth/earth_normal.jpg"));
    ASSERT_FALSE(normal.isNull());
    const QRgb flat = at(normal, 0.0, -150.0);
    // Level ground is stored as a normal pointing straight out, about (128, 128, 255). The
    // tolerance of 3 absorbs JPEG loss.
    EXPECT_NEAR(qRed(flat), 128, 3);
    EXPECT_NEAR(qGreen(flat), 128, 3);
    EXPECT_GT(qBlue(flat), 250);
    int tilted = 0;
    // Takes 40 samples along 28.5° N, of which more than 10 must be tilted.
    for (double lon = 80.0; lon < 90.0; lon += 0.25) {
        const QRgb n = at(normal, 28.5, lon);
        // Counts 1 when the red and green deviations from 128 add up to more than 20, far above
        // the noise allowed on flat ground.
        tilted += std::abs(qRed(n) - 128) + std::abs(qGreen(n) - 128) > 20 ? 1 : 0;
    }
    EXPECT_GT(tilted, 10) << "no relief along the Himalaya";

    const QImage night = load(QStringLiteral("textures/earth/earth_night.jpg"));
    ASSERT_FALSE(night.isNull());
    EXPECT_LT(qGray(at(night, 0.0, -150.0)), 8);
    int lit = 0;
    // Keeps the brightest sample, as a single point could miss a city. A column of the 2700 px map
    // covers 0.133°, so steps of 0.05° skip none.
    for (double lon = 6.5; lon < 7.6; lon += 0.05)
        lit = std::max(lit, qGray(at(night, 51.45, lon)));
    EXPECT_GT(lit, 120) << "no city lights in the Ruhr";

    const QImage day = load(QStringLiteral("textures/earth/earth_day.jpg"));
    ASSERT_FALSE(day.isNull());
    const QRgb sahara = at(day, 22.0, 12.0), pacific = at(day, 0.0, -150.0);
    // Compares channels instead of fixed colours, so a different grading of the map still passes.
    EXPECT_GT(qRed(sahara), qBlue(sahara));
    EXPECT_GT(qBlue(pacific), qRed(pacific));
}

TEST(AssetFilesTest, CloudsAndStarsLookLikeSkies)
{
    // Converting a null image gives a null image again, so the check below still catches a failed
    // load.
    const QImage clouds = load(QStringLiteral("textures/earth/earth_clouds.jpg")).convertToFormat(QImage::Format_Grayscale8);
    ASSERT_FALSE(clouds.isNull());
    // Cover per latitude band: the subtropics clearer than the equator's
    // convection and the Southern Ocean's storm track.
    auto cover = [&](double lat_from, double lat_to) {
        // Mean brightness from 0 to 1 on a half-degree grid; lat_from must be below lat_to, or n
        // stays 0. A 12° band has 24 * 720 = 17280 samples. Rows are not weighted by area, so
        // polar rows count as much as equatorial ones.
        double sum = 0.0;
        long n = 0;
        for (double lat = lat_from; lat < lat_to; lat += 0.5)
            for (double lon = -180.0; lon < 180.0; lon += 0.5, ++n)
                sum += qGray(at(clouds, lat, lon)) / 255.0;
        return sum / n;
    };
    const double total = cover(-90.0, 90.0);
    // The two bounds rule out an almost empty and an almost fully clouded map.
    EXPECT_GT(total, 0.2);
    EXPECT_LT(total, 0.7);
    EXPECT_LT(cover(-30.0, -18.0), cover(-60.0, -45.0));
    EXPECT_LT(cover(18.0, 30.0), cover(2.0, 10.0));

    const QImage stars = load(QStringLiteral("textures/earth/stars.jpg"));
    ASSERT_FALSE(stars.isNull());
    long bright = 0, dark = 0;
    for (int y = 0; y < stars.height(); y += 2)
        for (int x = 0; x < stars.width(); x += 2) {
            const int g = qGray(stars.pixel(x, y));
            bright += g > 200 ? 1 : 0;
            dark += g < 40 ? 1 : 0;
        }
    // Matches the number of loop passes for even sizes: 2048 * 1024 = 2097152 samples on a 4096 ×
    // 2048 image, of which more than 1887436 must be dark.
    const long samples = static_cast<long>(stars.width() / 2) * (stars.height() / 2);
    EXPECT_GT(bright, 20);
    EXPECT_GT(dark, samples * 9 / 10);
}

TEST(AssetFilesTest, EveryInterfaceIconRenders)
{
    // Every name the interface passes to the theme's icon loader.
    const char* names[] = {
        "activity", "alert-triangle", "bell", "building-bank", "building-community", "building-factory-2",
        "calendar", "chart-bar", "chevron-down", "coins", "flag", "flask", "heart-handshake", "mail",
        "map-2", "news", "player-pause", "player-play", "player-track-next", "radioactive", "receipt-tax",
        "rocket", "ruler-2", "scale", "settings", "shield", "spy", "swords", "tank", "thumb-up",
        "trending-up", "users", "users-group", "world", "x",
    };
    for (const char* name : names) {
        // The same reader that icon_pixmap uses. An icon newly used by the interface has to be
        // added to the list above to be covered.
        QSvgRenderer svg(client_file(QStringLiteral("icons/ui/%1.svg").arg(QLatin1String(name))));
        EXPECT_TRUE(svg.isValid()) << name;
        // One common square size makes every icon scale alike and fill its square without an
        // offset.
        EXPECT_EQ(svg.defaultSize(), QSize(24, 24)) << name;
    }
}

TEST(AssetFilesTest, EveryFlagRenders)
{
    const QDir dir(client_file(QStringLiteral("icons/flags")));
    // QDir matches name filters without regard to case, so a file ending in .SVG is listed too and
    // fails the lower-case check below.
    const QStringList files = dir.entryList({QStringLiteral("*.svg")}, QDir::Files, QDir::Name);
    // Also fails when the directory is missing, since the list is then empty and the loop below
    // would check nothing.
    EXPECT_GT(files.size(), 240);
    // The menu's strip of flags and the neutral flag must be among them.
    for (const char* code : {"us", "cn", "de", "br", "in", "fr", "jp", "xk", "xx"})
        EXPECT_TRUE(files.contains(QStringLiteral("%1.svg").arg(QLatin1String(code)))) << code;
    for (const QString& file : files) {
        // flag_path lowers the code before it builds the path, so a file with capitals would not
        // be found on a case-sensitive file system.
        EXPECT_EQ(file, file.toLower());
        QSvgRenderer svg(dir.filePath(file));
        EXPECT_TRUE(svg.isValid()) << file.toStdString();
        // 4:3 artwork.
        const QRectF box = svg.viewBoxF();
        // A 640 × 480 view box gives 1.333 and passes; a 3:2 flag gives 1.5 and fails.
        EXPECT_NEAR(box.width() / box.height(), 4.0 / 3.0, 0.01) << file.toStdString();
    }
}

TEST(AssetFilesTest, FontCoversGermanText)
{
    const QString path = client_file(QStringLiteral("fonts/Exo2.ttf"));
    const int id = QFontDatabase::addApplicationFont(path);
    ASSERT_GE(id, 0);
    EXPECT_TRUE(QFontDatabase::applicationFontFamilies(id).contains(QStringLiteral("Exo 2")));
    // Takes the font out again, so later tests in the same process do not find it already
    // registered.
    QFontDatabase::removeApplicationFont(id);

    // The glyphs must be in the file itself, not borrowed from a fallback font.
    const QRawFont raw(path, 16.0);
    ASSERT_TRUE(raw.isValid());
    // Each of these characters fits in one UTF-16 unit, so the loop can test one QChar at a time.
    // A character beyond that range would be split into two halves.
    const QString needed = QStringLiteral("äöüÄÖÜß„“–€…·×−Schließen Größte Länderauswahl Zustimmung");
    for (const QChar c : needed)
        EXPECT_TRUE(raw.supportsCharacter(c)) << "U+" << QString::number(c.unicode(), 16).toStdString();
    EXPECT_TRUE(QFile::exists(client_file(QStringLiteral("fonts/OFL.txt"))));
}
