/*
 * Draws a globe behind the menu and circles a camera around it. The constructor builds the scene
 * once, with render view, globe, sun and camera, and then registers advance() with the frame
 * driver. From there a tick moves _angle on, derives the camera position from it and asks for a
 * repaint. The star sky joins later through the preloader's callback.
 */
#include "MenuGlobeView.h"

#include "AppPaths.h"
#include "Camera.h"
#include "DirectionalLight.h"
#include "FrameDriver.h"
#include "GameSettings.h"
#include "Globe.h"
#include "RenderView.h"
#include "Texture.h"
#include "TexturePreloader.h"

#include <QVBoxLayout>
#include <QVector3D>
#include <cmath>

namespace {
// Where the sun stands: from the left, slightly above, behind the globe's front.
const QVector3D TO_SUN = QVector3D(-0.75f, 0.25f, -0.6f).normalized();
// Aiming 0.18 above the origin puts the origin a little below the middle of the picture.
const QVector3D LOOK_AT(0.0f, 0.18f, 0.0f);
constexpr double ORBIT_RADIUS = 2.05;
constexpr double ORBIT_HEIGHT = 0.75;
// Start offset in radians: with _angle at 0 the camera stands near (0.59, 0.75, -1.96), on the
// sunlit side.
constexpr double ORBIT_PHASE = 2.85;
} // namespace

MenuGlobeView::MenuGlobeView(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _view = new RenderView(this, GameSettings::msaa_samples(), GameSettings::render_scale());
    _view->setObjectName(QStringLiteral("MenuView"));
    _view->setAttribute(Qt::WA_TransparentForMouseEvents);
    _view->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(_view);

    // The first frame shows the bare globe; the stars and the Earth's maps
    // decode on worker threads meanwhile and join it when they are ready.
    Scene& scene = _view->scene();
    const QString stars = AppPaths::asset(QString::fromLatin1(STARS_TEXTURE));
    TexturePreloader::instance()->when_decoded({stars}, this, [this, stars] {
        _view->scene().set_sky_panorama(Texture::load(stars, Scene::PANORAMA_FILTER), SKY_ENERGY);
        _view->request_redraw();
    });
    RenderNode* root = scene.root();
    _globe = root->add_child(std::make_unique<Globe>());
    _globe->setObjectName(QStringLiteral("Globe"));
    _globe->is_mobile = GameSettings::is_mobile();
    _globe->maps_in_background = true;
    _globe->build();
    _globe->set_sun_direction(TO_SUN);
    auto* sun = root->add_child(std::make_unique<DirectionalLight>());
    sun->setObjectName(QStringLiteral("Sun"));
    // The light takes the direction of its rays, the globe above the vector towards the sun, hence
    // the opposite signs; both must come from TO_SUN to agree.
    sun->set_direction(-TO_SUN, QVector3D(0, 1, 0));
    sun->set_energy(SUN_ENERGY);
    _camera = root->add_child(std::make_unique<Camera>());
    _camera->setObjectName(QStringLiteral("Camera"));
    _camera->set_fov_deg(FOV_DEG);
    _view->set_camera(_camera);
    _place_camera();

    // Registered last, because advance() uses _camera and _view without checking them.
    FrameDriver::instance()->add_listener(FrameDriver::Phase::Layers, this, [this](double dt) { advance(dt); });
}

MenuGlobeView::~MenuGlobeView() = default;

QVector3D MenuGlobeView::camera_position(double a)
{
    return QVector3D(static_cast<float>(std::sin(a + ORBIT_PHASE) * ORBIT_RADIUS), static_cast<float>(ORBIT_HEIGHT),
                     static_cast<float>(std::cos(a + ORBIT_PHASE) * ORBIT_RADIUS));
}

void MenuGlobeView::advance(double seconds)
{
    // A full circle takes about 314 seconds at this rate. A negative step counts as 0, so the
    // camera never runs backwards.
    _angle += ORBIT_RATE * std::max(0.0, seconds);
    _place_camera();
    _view->update();
}

void MenuGlobeView::_place_camera() { _camera->look_at(camera_position(_angle), LOOK_AT, QVector3D(0, 1, 0)); }
