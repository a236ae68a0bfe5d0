// globe_shot: renders the globe with the game's data to a PNG, for looking
// at it without starting the game. Needs a display (Xvfb works):
//
//   globe_shot --lat=50 --lon=10 --altitude-km=3000 --time=1774008000 --out=/tmp/globe.png
//
// --time is the game time (Unix seconds) that places the sun; --sun-lat and
// --sun-lon place it directly. --hover=DEU and --select=FRA highlight
// countries; --mode=N picks the map mode (0 political, 8 satellite).
#include "AppPaths.h"
#include "Camera.h"
#include "CountryMap.h"
#include "GeoMath.h"
#include "Globe.h"
#include "GlFunctions.h"
#include <QOpenGLFunctions_3_3_Core>
#include "GlobeCamera.h"
#include "LabelLayer.h"
#include "MapModes.h"
#include "OffscreenRenderer.h"
#include "Scene.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QSurfaceFormat>
#include <QTextStream>
#include <cmath>

// Everything is read from the command line: the scene is built, one frame is rendered and saved,
// and further frames are drawn only for timing. The exit code is 2 for an unusable --size, 1 when
// there is no OpenGL context or the picture cannot be written, and 0 otherwise.
int main(int argc, char** argv)
{
    // Qt wants the default format before the application object exists, so that contexts created
    // later, shared ones included, ask for a 3.3 core profile.
    QSurfaceFormat format;
    format.setVersion(3, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setDepthBufferSize(24);
    QSurfaceFormat::setDefaultFormat(format);
    QApplication app(argc, argv);

    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption lat_opt("lat", "Latitude below the camera.", "deg", "50");
    const QCommandLineOption lon_opt("lon", "Longitude below the camera.", "deg", "10");
    const QCommandLineOption alt_opt("altitude-km", "Camera altitude.", "km", "3000");
    const QCommandLineOption time_opt("time", "Game time (Unix seconds) for the sun.", "s", "1774008000");
    const QCommandLineOption sun_lat_opt("sun-lat", "Subsolar latitude (overrides --time).", "deg");
    const QCommandLineOption sun_lon_opt("sun-lon", "Subsolar longitude (overrides --time).", "deg");
    const QCommandLineOption size_opt("size", "Image size.", "WxH", "1600x1000");
    const QCommandLineOption out_opt("out", "PNG file.", "path", "globe.png");
    const QCommandLineOption mode_opt("mode", "Map mode (0..8).", "n", "0");
    const QCommandLineOption hover_opt("hover", "Hovered country code.", "code");
    const QCommandLineOption select_opt("select", "Selected country code.", "code");
    const QCommandLineOption samples_opt("samples", "Multisampling.", "n", "4");
    const QCommandLineOption no_borders_opt("no-borders", "Without the vector borders.");
    const QCommandLineOption fov_opt("fov", "Vertical field of view.", "deg", "50");
    const QCommandLineOption client_opt("client-dir", "Folder with data/, shaders/ and textures/ instead of the built-in one.",
                                        "path");
    const QCommandLineOption labels_opt("labels", "With the country and capital names.");
    const QCommandLineOption tilt_opt("tilt", "Tilt towards the horizon near the ground, as the camera rig does.");
    const QCommandLineOption hide_opt("hide", "Parts of the globe to leave out (Surface, Clouds, Atmosphere, BorderLayer, Sky), comma-separated.", "names");
    const QCommandLineOption off_opt("off", "Earth shader switches to turn off (use_detail_maps, show_graticule, ...), comma-separated.", "names");
    const QCommandLineOption scissor_opt("scissor", "Draw only this rectangle of the frame (x,y,w,h from the bottom left).", "rect");
    const QCommandLineOption frames_opt("frames", "Further frames to draw and time after the first.", "n", "0");
    parser.addOptions({lat_opt, lon_opt, alt_opt, time_opt, sun_lat_opt, sun_lon_opt, size_opt, out_opt, mode_opt,
                       hover_opt, select_opt, samples_opt, no_borders_opt, fov_opt, tilt_opt, client_opt, labels_opt,
                       frames_opt, hide_opt, off_opt, scissor_opt});
    // process() answers --help and unknown options itself by ending the program. The values are
    // not checked there: a number that does not parse reads as 0 further down.
    parser.process(app);
    QTextStream err(stderr);
    // Comes before the first AppPaths::asset() call, so that the panorama and the country map are
    // already looked up in the given folder.
    if (parser.isSet(client_opt))
        AppPaths::set_client_dir(parser.value(client_opt));

    // QStringList::value() gives an empty string for a missing part and toInt() turns that into 0,
    // so "1600" becomes 1600x0 and fails the isEmpty() test below instead of reading past the
    // list.
    const QStringList wh = parser.value(size_opt).split(QLatin1Char('x'));
    const QSize size(wh.value(0).toInt(), wh.value(1).toInt());
    if (size.isEmpty() || size.width() > 8192 || size.height() > 8192) {
        err << "globe_shot: invalid --size\n";
        return 2;
    }

    // Declared before the scene, so it is destroyed after it.
    OffscreenRenderer renderer;
    if (!renderer.is_valid()) {
        err << "globe_shot: no OpenGL 3.3 context (is a display set?)\n";
        return 1;
    }
    Scene scene;
    scene.set_sky_panorama(Texture::load(AppPaths::asset(QStringLiteral("textures/earth/stars.jpg")),
                                         Scene::PANORAMA_FILTER),
                           0.55f);
    auto* globe = scene.root()->add_child(std::make_unique<Globe>());
    // Started after the panorama was loaded, so the reported load time covers the globe, the
    // country map, the borders and the labels, but not the stars.
    QElapsedTimer timer;
    timer.start();
    globe->build();
    // Without a country map the picture is still made, only with no map mode, no highlighted
    // countries and no labels.
    const auto country_map = CountryMap::load_from(AppPaths::asset(QString::fromLatin1(CountryMap::DEFAULT_META_PATH)));
    const int mode = parser.value(mode_opt).toInt();
    if (country_map) {
        globe->set_country_map(*country_map, MapModes::build_palette(*country_map, mode),
                               MapModes::overlay_strength(mode, globe->has_day_texture()));
        if (parser.isSet(hover_opt))
            globe->set_hovered_country(country_map->index_of(parser.value(hover_opt)));
        if (parser.isSet(select_opt))
            globe->set_selected_country(country_map->index_of(parser.value(select_opt)));
    }
    if (!parser.isSet(no_borders_opt))
        globe->load_vector_borders();

    // Names must match the object names exactly, upper and lower case included; others are
    // ignored. The borders are already loaded here, so BorderLayer can be found among the
    // children, while the labels are added later and cannot be hidden this way. The sky belongs to
    // the scene and not to the globe, hence its own branch.
    const QStringList hidden = parser.value(hide_opt).split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString& name : hidden) {
        if (name == QLatin1String("Sky"))
            scene.set_sky_panorama(nullptr, 0.0f);
        else
            for (RenderNode* part : globe->children())
                if (part->objectName() == name)
                    part->set_visible(false);
    }

    // Runs after the globe is built and the borders are loaded, so that a switch set there, such
    // as use_vector_borders, does not win over the command line.
    for (const QString& name : parser.value(off_opt).split(QLatin1Char(','), Qt::SkipEmptyParts))
        globe->earth_material()->set_parameter(name, false);

    GeoMath::LatLon sun;
    // One of the two options is enough to put --time out of action, and the one left out reads as
    // 0: --sun-lon=90 alone places the sun at latitude 0, longitude 90.
    if (parser.isSet(sun_lat_opt) || parser.isSet(sun_lon_opt))
        sun = {parser.value(sun_lat_opt).toDouble(), parser.value(sun_lon_opt).toDouble()};
    else
        sun = GeoMath::subsolar_point(parser.value(time_opt).toDouble());
    globe->set_sun_direction(GeoMath::lat_lon_to_vector(sun.lat, sun.lon));

    // As the game scene drives the globe from the camera altitude.
    const double altitude_km = parser.value(alt_opt).toDouble();
    // Strictly below 3000 km, so the default altitude does not count as near.
    globe->set_clouds_near(altitude_km < 3000.0);
    globe->set_view_altitude_km(altitude_km);
    // Night intensity grows from 0.12 at the ground to 4.0 at 6000 km and stays there above. At
    // 3000 km, a is 0.5 and 0.5 to the power of 1.5 is about 0.354, which gives 0.12 + 3.88 *
    // 0.354, about 1.49.
    const double a = std::clamp(altitude_km / 6000.0, 0.0, 1.0);
    globe->set_night_intensity(0.12 + (4.0 - 0.12) * std::pow(a, 1.5));

    auto* camera = scene.root()->add_child(std::make_unique<Camera>());
    camera->set_fov_deg(parser.value(fov_opt).toFloat());
    // Lengths are in globe radii, so the near plane lies about 25 km in front of the camera and
    // anything closer is cut off.
    camera->set_near(0.004f);
    camera->set_far(40.0f);
    // Measured from the centre of the globe, whose radius is 1: 3000 km up gives about 1.47.
    const double distance = 1.0 + altitude_km / GeoMath::EARTH_RADIUS_KM;
    const GlobeCamera::Pose pose = GlobeCamera::place(parser.value(lat_opt).toDouble(), parser.value(lon_opt).toDouble(),
                                                      distance, parser.isSet(tilt_opt));
    camera->look_at(pose.eye, pose.target, pose.up);
    camera->set_viewport_size(QSizeF(size));
    if (country_map && parser.isSet(labels_opt)) {
        auto* labels = globe->add_child(std::make_unique<LabelLayer>());
        labels->setup(*country_map);
        // Called just once, so the camera's pose and viewport size have to be final by now. Index
        // 0 stands for no selected country.
        labels->update(*camera, altitude_km,
                       parser.isSet(select_opt) ? country_map->index_of(parser.value(select_opt)) : 0);
    }
    // restart() returns the time so far and begins again from zero, so load and render times do
    // not overlap.
    const qint64 load_ms = timer.restart();

    // Taken before the scissor and the further frames, so neither of them shows in the saved
    // picture.
    const QImage image = renderer.render(scene, *camera, size, parser.value(samples_opt).toInt());
    const qint64 render_ms = timer.elapsed();
    const int frames = std::max(0, parser.value(frames_opt).toInt());
    if (parser.isSet(scissor_opt)) {
        const QStringList r = parser.value(scissor_opt).split(QLatin1Char(','));
        // OpenGL calls act on the current context, so it has to be the renderer's before the
        // scissor is set. Numbers left out of the rectangle read as 0.
        renderer.make_current();
        GlFunctions::get()->glEnable(GL_SCISSOR_TEST);
        GlFunctions::get()->glScissor(r.value(0).toInt(), r.value(1).toInt(), r.value(2).toInt(), r.value(3).toInt());
    }
    // The average divides by the number of frames, so zero frames must not get here.
    if (frames > 0) {
        timer.restart();
        for (int i = 0; i < frames; ++i)
            renderer.render_only(scene, *camera, size, parser.value(samples_opt).toInt(), true);
        QTextStream(stdout) << "globe_shot: " << frames << " further frames, "
                            << static_cast<double>(timer.elapsed()) / frames << " ms each\n";
    }
    // Done before the image is checked, so that the failing exit below leaves with the scene
    // released too.
    renderer.release_scene(scene);
    // QImage::save() picks the format from the file's suffix, so an --out ending in .jpg gives a
    // JPEG.
    if (image.isNull() || !image.save(parser.value(out_opt))) {
        err << "globe_shot: could not write " << parser.value(out_opt) << "\n";
        return 1;
    }
    QTextStream(stdout) << "globe_shot: " << parser.value(out_opt) << " (" << size.width() << "x" << size.height()
                        << ", sun at " << sun.lat << ", " << sun.lon << ", load " << load_ms << " ms, first frame "
                        << render_ms << " ms)\n";
    return 0;
}
