// The minimap over a small country map of our own: what its shader draws,
// where the marker stands, what a click reports (Xvfb).
#include "Minimap.h"

#include "CountryMapFixture.h"
#include "GlobeTestSupport.h"
#include "FrameDriver.h"
#include "MapModes.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace globetest;

namespace {

// West half country 1, east half country 2, the top row sea.
struct Fixture {
    // Members are destroyed in reverse order: the parent goes first and takes the minimap with it,
    // while the country map, handed over as a raw pointer, is still alive.
    ClientDir client;
    QTemporaryDir dir;
    std::unique_ptr<CountryMap> map;
    QWidget parent;
    // Owned by parent through Qt's object tree, so it must not be deleted here.
    Minimap* minimap = nullptr;

    Fixture()
    {
        // QFile::copy does not create directories, so the target path has to exist before the
        // shaders are copied.
        QDir().mkpath(client.path() + QStringLiteral("/shaders/ui"));
        for (const char* f : {"minimap.vert", "minimap.frag"})
            QFile::copy(testsupport::source_dir() + QStringLiteral("/client/shaders/ui/") + QLatin1String(f),
                        client.path() + QStringLiteral("/shaders/ui/") + QLatin1String(f));
        map = write_country_map(dir,
                                QJsonArray{country(1, QStringLiteral("AAA"), QStringLiteral("West"), 1e6),
                                           country(2, QStringLiteral("BBB"), QStringLiteral("Ost"), 1e6)},
                                8, 4, [](int x, int y) { return y == 0 ? 0 : (x < 4 ? 1 : 2); });
        parent.resize(1200, 800);
        minimap = new Minimap(&parent);
        // A child of a hidden parent is never visible, so the parent must be shown for isVisible()
        // to say anything about the minimap itself.
        parent.show();
    }
    // Texel 0 is the sea and stays transparent. Width must be at least 3 to hold both countries;
    // other widths serve to provoke the size check.
    static QImage palette(QColor one, QColor two, int width = 3)
    {
        QImage p(width, 1, QImage::Format_RGBA8888);
        p.fill(Qt::transparent);
        p.setPixelColor(1, 0, one);
        p.setPixelColor(2, 0, two);
        return p;
    }
    // Takes fractions of the image from its top left corner and reads what was last painted, so
    // call draw() after a change. At 320 pixels wide, u = 0.2 reads column int(63.8) = 63.
    QColor at(double u, double v) const
    {
        const QImage& img = minimap->map_image();
        return img.pixelColor(int(u * (img.width() - 1)), int(v * (img.height() - 1)));
    }
    // Paints the map area now, as a frame on screen would.
    void draw() { minimap->map_widget()->grab(); }
};

} // namespace

TEST(Minimap, BeforeTheCountryMapItIsHiddenAndInert)
{
    Fixture f;
    // Palette, selection and hover arrive before any map and are dropped, not kept for later: both
    // country numbers still read 0.
    f.minimap->set_palette(Fixture::palette(Qt::red, Qt::green));
    f.minimap->set_selected_country(1);
    f.minimap->set_hovered_country(2);
    EXPECT_TRUE(f.minimap->isHidden());
    EXPECT_EQ(f.minimap->selected_country(), 0);
    EXPECT_EQ(f.minimap->hovered_country(), 0);
    EXPECT_TRUE(f.minimap->map_image().isNull());
}

TEST(Minimap, DrawsThePaletteThroughTheIdRasterAndHighlightsTheSelection)
{
    Fixture f;
    ASSERT_TRUE(f.map);
    f.minimap->set_country_map(f.map.get(), Fixture::palette(QColor(230, 20, 20), QColor(20, 200, 20)));
    ASSERT_TRUE(f.minimap->isVisible());
    // Anchored in the bottom right corner, map at least 320 × 160.
    EXPECT_EQ(f.minimap->geometry().bottomRight() + QPoint(1, 1),
              QPoint(1200 - Minimap::MARGIN, 800 - Minimap::MARGIN));
    EXPECT_GE(f.minimap->map_widget()->width(), Minimap::MAP_SIZE.width());
    EXPECT_GE(f.minimap->map_widget()->height(), Minimap::MAP_SIZE.height());
    f.draw();
    if (f.minimap->map_image().isNull())
        GTEST_SKIP() << "no OpenGL 3.3 context";
    // The raster has four rows, so v = 0.1 falls into the sea row (0 to 0.25) and v = 0.6 into
    // land. The points keep clear of the border at u = 0.5.
    const QColor sea = f.at(0.3, 0.1), west = f.at(0.2, 0.6), east = f.at(0.8, 0.6);
    // Compares channels with a margin instead of exact colours, because the shader may shade what
    // the palette gives.
    EXPECT_GT(west.red(), west.green() + 80);
    EXPECT_GT(east.green(), east.red() + 80);
    EXPECT_LT(sea.red() + sea.green(), 80);
    EXPECT_GT(sea.blue(), sea.red());

    f.minimap->set_selected_country(2);
    f.draw();
    const QColor selected = f.at(0.8, 0.6);
    EXPECT_GT(selected.red(), east.red() + 60) << "lifted towards gold";
    // Exact on purpose: selecting the east must not alter a single pixel value in the west.
    EXPECT_EQ(f.at(0.2, 0.6), west);

    // A new palette recolours; one of the wrong size is passed over with a warning.
    f.minimap->set_palette(Fixture::palette(QColor(20, 20, 230), QColor(20, 200, 20)));
    f.draw();
    EXPECT_GT(f.at(0.2, 0.6).blue(), f.at(0.2, 0.6).red() + 80);
    // Has to exist before the bad palette is set, or the warning would be missed.
    LogCapture log;
    f.minimap->set_palette(Fixture::palette(Qt::red, Qt::red, 7));
    f.draw();
    // Still blue, so the earlier palette stays in use after the wrong one is refused.
    EXPECT_GT(f.at(0.2, 0.6).blue(), f.at(0.2, 0.6).red() + 80);
    EXPECT_TRUE(log.contains(QStringLiteral("Minimap: Palette mit 7 statt 3 Farben")));
}

TEST(Minimap, ClicksGiveLatitudeAndLongitudeOfThePoint)
{
    Fixture f;
    ASSERT_TRUE(f.map);
    f.minimap->set_country_map(f.map.get());
    QWidget* area = f.minimap->map_widget();
    QSignalSpy clicks(f.minimap, &Minimap::location_clicked);
    const int w = area->width(), h = area->height();
    // A quarter of the way in gives 90 - 180 / 4 = 45 degrees latitude and -180 + 360 / 4 = -90
    // longitude. The tight tolerance needs a width and height divisible by 4, as 320 × 160 are,
    // since w / 4 is an integer division.
    QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(w / 4, h / 4));
    ASSERT_EQ(clicks.size(), 1);
    EXPECT_NEAR(clicks.first().at(0).toDouble(), 45.0, 1e-9);
    EXPECT_NEAR(clicks.first().at(1).toDouble(), -90.0, 1e-9);
    clicks.clear();
    QTest::mouseClick(area, Qt::RightButton, {}, QPoint(w / 2, h / 2));
    EXPECT_EQ(clicks.size(), 0);
    const struct {
        QPointF at;
        double lat, lon;
    } rows[] = {{{0, 0}, 90, -180}, {{160, 80}, 0, 0}, {{320, 160}, -90, 180}};
    for (const auto& r : rows) {
        // The returned point carries latitude in x and longitude in y, the same order as the
        // signal's arguments.
        EXPECT_EQ(Minimap::location_at(r.at, QSizeF(320, 160)), QPointF(r.lat, r.lon)) << r.at.x() << "," << r.at.y();
    }
}

TEST(Minimap, MarkerWrapsTheDateLineAndTheLegendNamesTheFourBlocs)
{
    // Longitude 180 would land on x = 320, just past the right edge, and wraps to 0. In the third
    // case x = 270 / 360 * 320 = 240 and y = 135 / 180 * 160 = 120.
    EXPECT_EQ(Minimap::marker_position(0, 180, QSizeF(320, 160)), QPointF(0, 80));
    EXPECT_EQ(Minimap::marker_position(90, -180, QSizeF(320, 160)), QPointF(0, 0));
    EXPECT_EQ(Minimap::marker_position(-45, 90, QSizeF(320, 160)), QPointF(240, 120));

    Fixture f;
    QStringList captions;
    for (QLabel* l : f.minimap->findChildren<QLabel*>())
        captions << l->text();
    // No country map is set here, so the legend must already exist after construction. Any further
    // QLabel inside the minimap would break this comparison.
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Eigene Nation"), QStringLiteral("Verbündete"),
                                     QStringLiteral("Neutral"), QStringLiteral("Gegner")}));
    ASSERT_EQ(f.minimap->legend_swatches().size(), 4);
}

// The marker follows a moving camera a few times a second, not in every frame,
// and always ends at the camera's last place.
TEST(Minimap, TheMarkerRepaintsAtMostEveryIntervalAndEndsAtTheLastPlace)
{
    // Declared before the fixture so that it outlives the minimap. In manual mode time moves on
    // only through step().
    FrameDriver driver;
    driver.set_manual(true);
    Fixture f;
    ASSERT_TRUE(f.map);
    f.minimap->set_country_map(f.map.get(), Fixture::palette(Qt::red, Qt::green));
    // Lets the paints caused by showing the widget happen before counting starts.
    QCoreApplication::processEvents();
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                ++paints;
            // Returning false passes the event on, so the widget still paints normally.
            return false;
        }
    } counter;
    f.minimap->map_widget()->installEventFilter(&counter);
    auto frames = [&](int count, double lat) {
        for (int i = 0; i < count; ++i) {
            f.minimap->set_view_center(lat + i, 10.0);
            driver.step(1.0 / 60.0);
            QCoreApplication::processEvents();
        }
    };
    frames(30, 0.0); // half a second of a moving camera
    EXPECT_GE(counter.paints, 1);
    // 30 frames at 1/60 s make 500 ms. An interval of 100 ms, for example, would allow 5 + 1 = 6
    // paints.
    EXPECT_LE(counter.paints, 500 / Minimap::MARKER_REPAINT_MS + 1);
    const int moving = counter.paints;
    // Still again: the last place is painted once the interval is over.
    for (int i = 0; i < 20; ++i) {
        driver.step(1.0 / 60.0);
        QCoreApplication::processEvents();
    }
    // Exactly one more paint in these 20 frames (333 ms): the pending last place is drawn, and a
    // camera at rest causes no others.
    EXPECT_EQ(counter.paints, moving + 1);
    // The last of the 30 frames set latitude 0 + 29.
    EXPECT_EQ(f.minimap->view_center(), QPointF(29.0, 10.0));
}
