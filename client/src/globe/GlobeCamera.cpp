/*
 * Turns mouse, wheel, touch and keyboard input into a camera orbiting a unit sphere, with yaw as
 * longitude, pitch as latitude and distance measured from the centre in Earth radii. Input mostly
 * moves target values; update(), called once per frame, eases the current values towards them and
 * ends in _place_camera(), which hands the pose to the camera and the sink. Dragging a grabbed
 * place and the spin after it write current and target values together, so they do not lag. A
 * spin, a wheel's zoom anchor and a focused place would pull against each other, so a new movement
 * clears them through _stop_motion() before it sets its own. Ray casts use the last placed pose,
 * so changed angles count only after placement.
 */
#include "GlobeCamera.h"

#include "GameSettings.h"
#include "GeoMath.h"
#include "SettingsListeners.h"

#include <QApplication>
#include <QGuiApplication>
#include <QInputDevice>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QStyleHints>
#include <QTextEdit>
#include <QTouchEvent>
#include <QWheelEvent>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace {

constexpr double kDegToRad = M_PI / 180.0;

// Orders the bounds first, because std::clamp is undefined when the lower one exceeds the upper.
double clampd(double v, double lo, double hi) { return std::clamp(v, std::min(lo, hi), std::max(lo, hi)); }

double wrap180(double lon) { return GeoMath::wrap_longitude(lon); }

// The mouse handlers turn such events away, so that a finger goes through the touch path and is
// not handled a second time as a mouse.
bool from_touch_screen(const QMouseEvent* e)
{
    const QPointingDevice* device = e->pointingDevice();
    return device && device->type() == QInputDevice::DeviceType::TouchScreen;
}

// Movement keys by their place on the keyboard, so that W, A, S, D, Q and E
// work on every layout. The native scan codes are those of the platform.
struct PhysicalKey {
    quint32 scan;
    int fallback; // the key on a US layout, for synthetic events without a scan code
};

#if defined(Q_OS_WIN)
constexpr PhysicalKey kKeyQ{0x10, Qt::Key_Q}, kKeyW{0x11, Qt::Key_W}, kKeyE{0x12, Qt::Key_E},
    kKeyA{0x1E, Qt::Key_A}, kKeyS{0x1F, Qt::Key_S}, kKeyD{0x20, Qt::Key_D};
#elif defined(Q_OS_MACOS)
constexpr PhysicalKey kKeyQ{12, Qt::Key_Q}, kKeyW{13, Qt::Key_W}, kKeyE{14, Qt::Key_E}, kKeyA{0, Qt::Key_A},
    kKeyS{1, Qt::Key_S}, kKeyD{2, Qt::Key_D};
#else // X11 and Wayland: evdev codes + 8
// For example, evdev numbers Q as 16, which arrives here as 24.
constexpr PhysicalKey kKeyQ{24, Qt::Key_Q}, kKeyW{25, Qt::Key_W}, kKeyE{26, Qt::Key_E},
    kKeyA{38, Qt::Key_A}, kKeyS{39, Qt::Key_S}, kKeyD{40, Qt::Key_D};
#endif

} // namespace

GlobeCamera::GlobeCamera(QObject* parent)
    : QObject(parent)
{
}

// qApp is null once the application object is gone, so a camera that outlives it skips the
// removal.
GlobeCamera::~GlobeCamera()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

// Places the camera at once, so that it does not keep a foreign pose until the next update(). Null
// detaches it; the sink still gets poses.
void GlobeCamera::set_camera(Camera* camera)
{
    _camera = camera;
    _place_camera();
}

// A new sink receives the current pose immediately; an empty function switches it off.
void GlobeCamera::set_camera_sink(std::function<void(const Pose&)> sink)
{
    _sink = std::move(sink);
    if (_sink)
        _sink(_pose);
}

// The settings come first because placement depends on allow_tilt. Current values are then set
// equal to the targets, so the first view stands still instead of gliding in.
void GlobeCamera::start()
{
    SettingsListeners::join(this, [this] { apply_settings(); });
    apply_settings();
    _target_yaw = start_lon;
    _target_pitch = clampd(start_lat, -max_pitch, max_pitch);
    _target_distance = clampd(start_distance, min_distance, max_distance);
    _yaw = _target_yaw;
    _pitch = _target_pitch;
    _distance = _target_distance;
    _place_camera();
}

// Moves the input filter from the old view to the new one; null only detaches. Attaching again
// does not double the application filter, since Qt merely moves a filter that is already
// installed.
void GlobeCamera::attach(QWidget* view)
{
    if (_view)
        _view->removeEventFilter(this);
    _view = view;
    if (!view)
        return;
    // Without this attribute Qt sends the widget no touch events.
    view->setAttribute(Qt::WA_AcceptTouchEvents);
    // Without tracking, moves arrive only while a button is held, and hovering would go unnoticed.
    view->setMouseTracking(true);
    view->installEventFilter(this);
    // Keys go to whichever widget has the focus; the rig only watches them.
    qApp->installEventFilter(this);
}

void GlobeCamera::apply_settings()
{
    // In degrees per pixel at an altitude factor of 1: a setting of 1.0 gives 0.22, a setting of
    // 2.0 gives 0.44.
    drag_sensitivity = 0.22 * GameSettings::value(QStringLiteral("mouse_sensitivity")).toDouble();
    // In degrees per second at an altitude factor of 1, scaled by _altitude_factor() in
    // _poll_keyboard().
    keyboard_speed = 70.0 * GameSettings::value(QStringLiteral("camera_speed")).toDouble();
    allow_tilt = GameSettings::value(QStringLiteral("camera_tilt")).toBool();
    zoom_to_pointer = GameSettings::value(QStringLiteral("zoom_to_cursor")).toBool();
}

// A distance of zero or less keeps the present target distance. The order matters: _stop_motion()
// clears _focus, so the new focus is set after it, and _aim_at_focus() needs both the focus and
// the final target distance.
void GlobeCamera::focus_on(double lat_deg, double lon_deg, double distance)
{
    if (distance > 0.0)
        _target_distance = clampd(distance, min_distance, max_distance);
    _stop_motion();
    _focus = std::make_pair(lat_deg, lon_deg);
    _aim_at_focus();
}

// Re-aims only while a focus is held. Rotating, zooming or grabbing drops the focus, so a panel
// that opens later does not pull the view back.
void GlobeCamera::set_free_view_insets(const QMarginsF& insets)
{
    if (insets == _insets)
        return;
    _insets = insets;
    if (_focus)
        _aim_at_focus();
}

// Needs _focus to be set. It first centres the place in the whole view, then refines that if
// panels cover part of it; each early return leaves the plain centring in force.
void GlobeCamera::_aim_at_focus()
{
    const auto [lat_deg, lon_deg] = *_focus;
    _target_pitch = clampd(lat_deg, -max_pitch, max_pitch);
    // Always turn the short way round, whatever the accumulated yaw.
    _target_yaw = _yaw + wrap180(lon_deg - _yaw);
    // The place goes to the middle of the part of the view that no panel covers.
    if (!_camera || _insets.isNull())
        return;
    // With a view 1000 pixels wide and a left inset of 400, the free part runs from 400 to 1000
    // and its centre is at x = 700.
    const QSizeF viewport = _camera->viewport_size();
    const QRectF free = QRectF(QPointF(), viewport).marginsRemoved(_insets);
    if (free.width() < 1.0 || free.height() < 1.0)
        return;
    // Solved for the target distance and angles, where the flight ends, not for the pose of this
    // moment. If the free centre lies off the globe there, the plain centring stays.
    if (const auto view = _view_showing(clampd(lat_deg, -90.0, 90.0), lon_deg, free.center(), _target_distance,
                                        _target_yaw, _target_pitch)) {
        _target_yaw = view->first;
        _target_pitch = view->second;
    }
}

// The surface is at distance 1, so a distance of 1.5 is half an Earth radius up.
double GlobeCamera::get_altitude_km() const { return (_distance - 1.0) * GeoMath::EARTH_RADIUS_KM; }

// Yaw accumulates over full turns and is wrapped only here, for the reader; pitch is already the
// latitude.
std::pair<double, double> GlobeCamera::get_center_lat_lon() const { return {_pitch, wrap180(_yaw)}; }

// The order of the steps counts: keys and spin change the targets before the smoothing reads them,
// and placement comes last so that the pose holds the whole frame's result. A negative frame time
// counts as zero.
void GlobeCamera::update(double frame_time_s)
{
    const double dt = std::max(0.0, frame_time_s);
    // 1. Long press on a touch screen.
    if (_long_press_left >= 0.0) {
        // A negative value means that no press is being timed, so the countdown must not stay at
        // or below zero without being set to -1, or it would fire again in the next frame.
        _long_press_left -= dt;
        if (_long_press_left <= 0.0) {
            _long_press_left = -1.0;
            if (_fingers.size() == 1) {
                if (const auto hit = _pick_at(_fingers.front().second)) {
                    Q_EMIT surface_right_clicked(hit->first, hit->second);
                    _vibrate(40);
                }
            }
            _touch_moved = true; // lifting the finger is no tap now
        }
    }
    // 2. Keyboard movement.
    _poll_keyboard(dt);
    // 3. The spin after a drag moves view and target alike, slowing fast.
    if (!_dragging && spinning()) {
        // View and target move by the same amount, so the smoothing adds no pull of its own to the
        // spin.
        _yaw += _spin_yaw * dt;
        _target_yaw += _spin_yaw * dt;
        // The target gets the pitch change that was really made, so a spin that runs into the
        // pitch limit does not push the target further.
        const double pitch = clampd(_pitch + _spin_pitch * dt, -max_pitch, max_pitch);
        _target_pitch = clampd(_target_pitch + (pitch - _pitch), -max_pitch, max_pitch);
        _pitch = pitch;
        // Exponential decay does not depend on the frame rate: two frames of 10 ms slow the spin
        // as much as one of 20 ms.
        const double keep = std::exp(-SPIN_DECAY * dt);
        _spin_yaw *= keep;
        _spin_pitch *= keep;
        // The cut-off shrinks with the altitude because the same angular speed looks faster close
        // to the ground: 0.05 degrees per second at a factor of 1, 0.005 at 0.1.
        if (std::hypot(_spin_yaw, _spin_pitch) < 0.05 * _altitude_factor())
            _spin_yaw = _spin_pitch = 0.0;
    }
    // 4. Smoothing towards the targets.
    const double w = 1.0 - std::exp(-smoothing * dt);
    // The weight w comes from an exponential, so the glide takes the same time at any frame rate.
    // With smoothing * dt = 0.1, each frame covers about 9.5 percent of the remaining way, and w
    // stays below 1, so the target is not overshot.
    _yaw += (_target_yaw - _yaw) * w;
    _pitch += (_target_pitch - _pitch) * w;
    _distance += (_target_distance - _distance) * w;
    // While the wheel's zoom glides, the place it aimed at stays under the pointer.
    if (_zoom_anchor) {
        // The distance has just changed, so the angles that keep the anchor under the pointer are
        // solved anew for it.
        const auto view =
            _view_showing(_zoom_anchor->first, _zoom_anchor->second, _zoom_anchor_pos, _distance, _yaw, _pitch);
        if (view) {
            // The targets are shifted by the same correction, and before _yaw and _pitch are
            // overwritten, since the difference is taken from their old values.
            _target_yaw += view->first - _yaw;
            _target_pitch = clampd(_target_pitch + (view->second - _pitch), -max_pitch, max_pitch);
            _yaw = view->first;
            _pitch = view->second;
        }
        // The anchor ends when its place can no longer be shown at that pixel or when the zoom has
        // practically arrived.
        if (!view || std::abs(_target_distance - _distance) < 1e-6)
            _zoom_anchor.reset();
    }
    // Arrived for good once the rest is far below a pixel: a still camera
    // then stays exactly still and the view stops drawing.
    constexpr double ARRIVED_DEG = 1e-7, ARRIVED_DISTANCE = 1e-9;
    if (std::abs(_target_yaw - _yaw) < ARRIVED_DEG)
        _yaw = _target_yaw;
    if (std::abs(_target_pitch - _pitch) < ARRIVED_DEG)
        _pitch = _target_pitch;
    if (std::abs(_target_distance - _distance) < ARRIVED_DISTANCE)
        _distance = _target_distance;
    // 5. Placement.
    _place_camera();
}

// Full tilt up to a height of 0.08 Earth radii, none from 0.42 up, with a smooth step between
// them. At 0.25, s is 0.5, smooth is 0.5 and the tilt is half of MAX_TILT_DEG.
double GlobeCamera::tilt_deg_at(double height, bool allow)
{
    if (!allow)
        return 0.0;
    const double s = std::clamp((height - 0.08) / 0.34, 0.0, 1.0);
    const double smooth = s * s * (3.0 - 2.0 * s);
    return MAX_TILT_DEG * (1.0 - smooth);
}

// Computes a pose from its arguments alone, without touching the camera, so _view_showing() can
// try out angles that are never displayed.
GlobeCamera::Pose GlobeCamera::place(double pitch_deg, double yaw_deg, double distance, bool allow)
{
    Pose pose;
    const QVector3D ground = GeoMath::lat_lon_to_vector(pitch_deg, yaw_deg);
    const double height = distance - 1.0;
    const double tilt = tilt_deg_at(height, allow) * kDegToRad;
    // With practically no tilt the eye looks straight down at the Earth's centre, and the y axis
    // serves as up.
    if (tilt < 0.001) {
        pose.eye = ground * static_cast<float>(distance);
        pose.target = QVector3D(0, 0, 0);
        pose.up = QVector3D(0, 1, 0);
        return pose;
    }
    // The cross product vanishes at the poles, where east has no direction; the x axis then stands
    // in, which avoids normalising a zero vector.
    QVector3D east = QVector3D::crossProduct(QVector3D(0, 1, 0), ground);
    east = east.lengthSquared() < 1e-12f ? QVector3D(1, 0, 0) : east.normalized();
    const QVector3D north = QVector3D::crossProduct(ground, east).normalized();
    // The eye leans back to the south of the ground point and so looks north across it. The height
    // is the length of the line of sight, so a tilted eye is somewhat lower above the surface than
    // the height says.
    const QVector3D lean = ground * static_cast<float>(std::cos(tilt)) - north * static_cast<float>(std::sin(tilt));
    pose.eye = ground + lean * static_cast<float>(height);
    pose.target = ground;
    // The share of north keeps the up vector from being parallel to the line of sight at small
    // tilts, where ground alone nearly would be.
    pose.up = ground + 0.2f * north;
    return pose;
}

// The one place that writes _pose. Code that changes the current angles or distance must come
// through here before _point_now() can see the change.
void GlobeCamera::_place_camera()
{
    _pose = place(_pitch, _yaw, _distance, allow_tilt);
    // place() does not set the near plane, so it is filled in before the sink gets the pose.
    _pose.near_plane = NEAR_PLANE;
    if (_camera) {
        _camera->set_near(NEAR_PLANE);
        _camera->look_at(_pose.eye, _pose.target, _pose.up);
    }
    if (_sink)
        _sink(_pose);
}

// Sends a ray through a pixel and returns the latitude and longitude where it first meets the unit
// sphere, or nothing if it misses.
std::optional<std::pair<double, double>> GlobeCamera::point_at(const Pose& pose, const QSizeF& viewport,
                                                                double fov_deg, const QPointF& screen)
{
    // The camera's frame as look_at() builds it.
    QVector3D forward = (pose.target - pose.eye).normalized();
    // Normalising gives a null vector when eye and target coincide; a fixed direction then keeps
    // the frame defined.
    if (forward.isNull())
        forward = QVector3D(0, 0, -1);
    QVector3D up = pose.up;
    // An up vector parallel to the view gives no right vector, so another axis takes its place.
    if (QVector3D::crossProduct(forward, up).lengthSquared() < 1e-12f)
        up = std::abs(forward.y()) < 0.99f ? QVector3D(0, 1, 0) : QVector3D(0, 0, 1);
    const QVector3D right = QVector3D::crossProduct(forward, up).normalized();
    const QVector3D true_up = QVector3D::crossProduct(right, forward);
    const double w = std::max(1.0, viewport.width()), h = std::max(1.0, viewport.height());
    const double tan_half = std::tan(fov_deg * kDegToRad / 2.0);
    // The field of view is vertical, so the horizontal offset is widened by the aspect ratio. The
    // middle of the view gives 0, the right edge tan_half * w / h; screen y grows downwards, hence
    // the reversed sign in ny.
    const double nx = (2.0 * screen.x() / w - 1.0) * tan_half * w / h;
    const double ny = (1.0 - 2.0 * screen.y() / h) * tan_half;
    double d[3], o[3];
    for (int i = 0; i < 3; ++i) {
        d[i] = forward[i] + right[i] * nx + true_up[i] * ny;
        o[i] = pose.eye[i];
    }
    const double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    for (double& v : d)
        v /= len;
    // With d of length 1, the distance t along the ray solves t * t + 2 * b * t + c = 0. An eye at
    // distance 2 looking at the centre has b = -2, c = 3 and disc = 1, so t = 1, the near side of
    // the sphere.
    const double b = o[0] * d[0] + o[1] * d[1] + o[2] * d[2];
    const double c = o[0] * o[0] + o[1] * o[1] + o[2] * o[2] - 1.0;
    const double disc = b * b - c;
    if (disc < 0.0)
        return std::nullopt;
    const double t = -b - std::sqrt(disc);
    // The nearer crossing lies behind the eye.
    if (t < 0.0)
        return std::nullopt;
    const QVector3D hit(static_cast<float>(o[0] + t * d[0]), static_cast<float>(o[1] + t * d[1]),
                        static_cast<float>(o[2] + t * d[2]));
    const GeoMath::LatLon ll = GeoMath::vector_to_lat_lon(hit);
    return std::make_pair(ll.lat, ll.lon);
}

// Uses the pose as last placed, which during a glide differs from the targets.
std::optional<std::pair<double, double>> GlobeCamera::_point_now(const QPointF& screen) const
{
    if (!_camera)
        return std::nullopt;
    return point_at(_pose, _camera->viewport_size(), _camera->fov_deg(), screen);
}

std::optional<std::pair<double, double>> GlobeCamera::_view_showing(double lat, double lon, const QPointF& screen,
                                                                    double distance, double yaw, double pitch) const
{
    if (!_camera)
        return std::nullopt;
    // Turning the yaw moves every place under a pixel by the same longitude;
    // the pitch nearly so by latitude: a few corrections converge.
    for (int i = 0; i < 12; ++i) {
        // Each round casts the pixel's ray from the trial pose and adds the error to the angles:
        // if the pixel shows longitude 7 and 10 is wanted, yaw grows by 3. The yaw is not wrapped,
        // so it stays continuous with the one passed in.
        const auto hit =
            point_at(place(pitch, yaw, distance, allow_tilt), _camera->viewport_size(), _camera->fov_deg(), screen);
        // The method gives up as soon as a trial pose has no globe under the pixel. Running out of
        // rounds is different: the last estimate is then returned, as happens when the pitch limit
        // keeps the place out of reach.
        if (!hit)
            return std::nullopt;
        const double d_lon = wrap180(lon - hit->second), d_lat = lat - hit->first;
        if (std::abs(d_lon) < 1e-7 && std::abs(d_lat) < 1e-7)
            break;
        yaw += d_lon;
        pitch = clampd(pitch + d_lat, -max_pitch, max_pitch);
    }
    return std::make_pair(yaw, pitch);
}

// Needs _grab to be set. Turns the globe until the grabbed place lies under the pointer again.
void GlobeCamera::_drag_to(const QPointF& pos, const QPointF& delta_px, qint64 timestamp_ms)
{
    const auto view = _view_showing(_grab->first, _grab->second, pos, _distance, _yaw, _pitch);
    if (!view) {
        // Off the globe the drag turns by the pixels, as before the grab.
        _rotate_by(delta_px);
        return;
    }
    // Taken before the angles are overwritten, since the spin speed is computed from these
    // differences.
    const double d_yaw = view->first - _yaw, d_pitch = view->second - _pitch;
    // Exactly under the pointer: the view follows at once, without smoothing.
    _yaw = _target_yaw = view->first;
    _pitch = _target_pitch = view->second;
    _place_camera();
    // The drag's speed, for the spin after the release.
    if (_last_drag_ms >= 0 && timestamp_ms > _last_drag_ms) {
        // Events with equal timestamps are left out above, which avoids a division by zero.
        const double dt = static_cast<double>(timestamp_ms - _last_drag_ms) / 1000.0;
        // Averaging with the earlier speed evens out jitter. From rest, a move of 2 degrees in 10
        // ms is 200 degrees per second and stores 100.
        _spin_yaw = 0.5 * _spin_yaw + 0.5 * d_yaw / dt;
        _spin_pitch = 0.5 * _spin_pitch + 0.5 * d_pitch / dt;
    }
    _last_drag_ms = timestamp_ms;
}

// Leaves the targets alone, so a smoothing glide under way still runs to its end. Callers that set
// a focus or an anchor must do so after this call.
void GlobeCamera::_stop_motion()
{
    _spin_yaw = _spin_pitch = 0.0;
    _zoom_anchor.reset();
    _focus.reset();
}

// Makes turning slower near the ground, so the surface moves by a similar amount on screen. A
// target distance of 1.5 gives 0.5; the limits keep the controls from stalling at the surface or
// racing far out.
double GlobeCamera::_altitude_factor() const { return std::clamp(_target_distance - 1.0, 0.01, 3.0); }

// Changes only the targets, so the view follows smoothly. Dragging to the right lowers the yaw,
// which makes the surface move with the hand.
void GlobeCamera::_rotate_by(const QPointF& delta_px)
{
    const double per_px = drag_sensitivity * _altitude_factor();
    _focus.reset();
    _target_yaw -= delta_px.x() * per_px;
    _target_pitch = clampd(_target_pitch + delta_px.y() * per_px, -max_pitch, max_pitch);
}

void GlobeCamera::_zoom_by(double factor)
{
    _focus.reset();
    const double altitude = (_target_distance - 1.0) * factor;
    _target_distance = clampd(1.0 + altitude, min_distance, max_distance);
}

// Clicks and hovering go through the supplied _pick function and find nothing without it, while
// grabbing and zooming use the camera's own ray in _point_now().
std::optional<std::pair<double, double>> GlobeCamera::_pick_at(const QPointF& pos) const
{
    if (!_pick)
        return std::nullopt;
    return _pick(pos);
}

void GlobeCamera::_click_action(const QPointF& pos)
{
    if (const auto hit = _pick_at(pos))
        Q_EMIT surface_clicked(hit->first, hit->second);
}

void GlobeCamera::_double_click_action(const QPointF& pos)
{
    const auto hit = _pick_at(pos);
    if (!hit)
        return;
    // Halves the altitude, for example from distance 2.0 to 1.5. The flight is set before the
    // signal, so a directly connected slot that calls focus_on() has the last word.
    focus_on(hit->first, hit->second, 1.0 + (_target_distance - 1.0) * 0.5);
    Q_EMIT surface_double_clicked(hit->first, hit->second);
}

// Normalised, so that a band drawn up or to the left still has a positive width and height.
QRectF GlobeCamera::_band(const QPointF& a, const QPointF& b) { return QRectF(a, b).normalized(); }

void GlobeCamera::_vibrate(int ms)
{
    // Desktop platforms have no vibration motor; mobile builds hook in here.
    Q_UNUSED(ms);
}

// ---------------------------------------------------------------- keyboard

std::optional<GlobeCamera::Direction> GlobeCamera::_direction_of(int key, quint32 scan)
{
    switch (key) {
    case Qt::Key_Left: return Direction::West;
    case Qt::Key_Right: return Direction::East;
    case Qt::Key_Up: return Direction::North;
    case Qt::Key_Down: return Direction::South;
    default: break;
    }
    const std::pair<PhysicalKey, Direction> letters[] = {
        {kKeyA, Direction::West},   {kKeyD, Direction::East},    {kKeyW, Direction::North},
        {kKeyS, Direction::South},  {kKeyQ, Direction::ZoomIn},  {kKeyE, Direction::ZoomOut},
    };
    for (const auto& [physical, direction] : letters) {
        // When a scan code is present the key's letter is ignored: on a French layout the key in
        // the place of W types Z and still moves north.
        if (scan != 0 ? scan == physical.scan : key == physical.fallback)
            return direction;
    }
    return std::nullopt;
}

void GlobeCamera::_track_key(QEvent* event)
{
    auto* key_event = static_cast<QKeyEvent*>(event);
    // A held key stays in _keys_down until its release, so repeats add nothing.
    if (key_event->isAutoRepeat())
        return;
    const quint32 scan = key_event->nativeScanCode();
    // Press and release must yield the same identity, which the scan code does even if a modifier
    // changes the key in between. The high bit keeps identities made from key codes apart from
    // scan codes.
    const int identity = scan != 0 ? static_cast<int>(scan) : (key_event->key() | 0x40000000);
    if (event->type() == QEvent::KeyRelease) {
        _keys_down.erase(identity);
        return;
    }
    // Stored per key, not per direction: with A and the left arrow both held, letting go of one
    // keeps the westward movement.
    if (const auto direction = _direction_of(key_event->key(), scan))
        _keys_down[identity] = *direction;
}

bool GlobeCamera::_text_input_has_focus() const
{
    QWidget* focus = QApplication::focusWidget();
    return qobject_cast<QLineEdit*>(focus) || qobject_cast<QTextEdit*>(focus) ||
           qobject_cast<QPlainTextEdit*>(focus);
}

// Keys are tracked while a text field has the focus but move nothing, so typing does not turn the
// globe.
void GlobeCamera::_poll_keyboard(double dt)
{
    if (_keys_down.empty() || _text_input_has_focus())
        return;
    auto held = [this](Direction d) {
        return std::any_of(_keys_down.begin(), _keys_down.end(), [d](const auto& k) { return k.second == d; });
    };
    // Scaled by the frame time, so the speed does not depend on the frame rate: at a
    // keyboard_speed of 70 and a factor of 0.5, a 20 ms frame moves 0.7 degrees.
    const double step = keyboard_speed * _altitude_factor() * dt;
    // Opposite keys cancel.
    const double east = (held(Direction::East) ? 1.0 : 0.0) - (held(Direction::West) ? 1.0 : 0.0);
    const double north = (held(Direction::North) ? 1.0 : 0.0) - (held(Direction::South) ? 1.0 : 0.0);
    const double zoom = (held(Direction::ZoomOut) ? 1.0 : 0.0) - (held(Direction::ZoomIn) ? 1.0 : 0.0);
    if (east != 0.0 || north != 0.0 || zoom != 0.0)
        _stop_motion(); // the keys take over from a spin or a wheel's aim
    _target_yaw += east * step;
    _target_pitch = clampd(_target_pitch + north * step, -max_pitch, max_pitch);
    // One second of holding the key multiplies or divides the altitude by zoom_step three times,
    // like three wheel notches.
    if (zoom != 0.0)
        _zoom_by(std::pow(zoom_step, 3.0 * dt * zoom));
}

// ---------------------------------------------------------------- events

bool GlobeCamera::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        _track_key(event);
        return false; // watched only; the key still reaches its widget
    case QEvent::ApplicationDeactivate:
        _keys_down.clear(); // releases are lost while another application has the keyboard
        return false;
    default:
        break;
    }
    // The application filter also sees events of other objects; beyond the key handling above,
    // only those of the attached view count.
    if (watched != _view)
        return false;
    return handle_input(event);
}

bool GlobeCamera::handle_input(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        return _on_mouse_press(static_cast<QMouseEvent*>(event));
    case QEvent::MouseButtonRelease:
        return _on_mouse_release(static_cast<QMouseEvent*>(event));
    case QEvent::MouseButtonDblClick:
        return _on_mouse_double_click(static_cast<QMouseEvent*>(event));
    case QEvent::MouseMove:
        return _on_mouse_move(static_cast<QMouseEvent*>(event));
    case QEvent::Wheel:
        return _on_wheel(static_cast<QWheelEvent*>(event));
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        return _on_touch(static_cast<QTouchEvent*>(event));
    case QEvent::Leave:
        // During a drag the pointer may leave the view while the button is held, so the hover
        // state is left as it is.
        if (_hovering && !_dragging) {
            _hovering = false;
            Q_EMIT hover_changed(false, 0.0, 0.0);
        }
        return false;
    default:
        return false;
    }
}

bool GlobeCamera::_on_wheel(QWheelEvent* e)
{
    if (is_touch)
        return false;
    const int notches = e->angleDelta().y();
    if (notches == 0)
        return false;
    // A usual wheel notch reports 120. The limits hold a fine touchpad step of 6 at 0.1 notches
    // and a burst of 600 at 3.
    double n = std::abs(notches) / 120.0;
    n = n <= 0.0 ? 1.0 : std::clamp(n, 0.1, 3.0);
    // Must come before the anchor is set below, because it clears the anchor.
    _stop_motion();
    if (zoom_to_pointer) {
        // With the pointer off the globe there is no place to hold, and the zoom goes to the
        // middle of the view.
        if (const auto hit = _point_now(e->position())) {
            // A flight under way ends here: the view now follows the zoom.
            _target_yaw = _yaw;
            _target_pitch = _pitch;
            _zoom_anchor = hit;
            _zoom_anchor_pos = e->position();
        }
    }
    // A positive delta gives a negative exponent and so a lower altitude. _zoom_by() drops the
    // focus but not the anchor just set.
    _zoom_by(std::pow(zoom_step, notches > 0 ? -n : n));
    e->accept();
    return true;
}

bool GlobeCamera::_on_mouse_press(QMouseEvent* e)
{
    if (is_touch || from_touch_screen(e))
        return false;
    const QPointF pos = e->position();
    switch (e->button()) {
    case Qt::LeftButton:
        _dragging = true;
        _drag_moved = false;
        _right_drag = false;
        _press_pos = pos;
        // Shift or the box_select callback turns a left drag into a selection band, which then
        // takes no grab.
        _band_drag = (e->modifiers() & Qt::ShiftModifier) || (box_select && box_select());
        break;
    case Qt::RightButton:
        _dragging = true;
        _drag_moved = false;
        _right_drag = true;
        _band_drag = false;
        _press_pos = pos;
        break;
    case Qt::MiddleButton:
        _dragging = true;
        _drag_moved = true; // rotates from the first pixel, never clicks
        _right_drag = false;
        _band_drag = false;
        _press_pos = pos;
        break;
    default:
        return false;
    }
    _last_pointer = pos;
    // A drag holds the place it grabbed under the pointer.
    _stop_motion();
    // Empty when the press is off the globe; _on_mouse_move() then turns by pixels instead.
    _grab = _band_drag ? std::nullopt : _point_now(pos);
    // Gives the first drag step a time to measure its speed from.
    _last_drag_ms = e->timestamp();
    return true;
}

bool GlobeCamera::_on_mouse_double_click(QMouseEvent* e)
{
    if (is_touch || from_touch_screen(e))
        return false;
    // Qt sends the double click in place of the second press, so for the other buttons it must
    // start a drag like any press.
    if (e->button() != Qt::LeftButton)
        return _on_mouse_press(e);
    // The release that follows then finds no drag and does not click once more.
    _dragging = false;
    _band_drag = false;
    _double_click_action(e->position());
    return true;
}

bool GlobeCamera::_on_mouse_release(QMouseEvent* e)
{
    if (is_touch || from_touch_screen(e))
        return false;
    const QPointF pos = e->position();
    if (e->button() == Qt::LeftButton || e->button() == Qt::RightButton || e->button() == Qt::MiddleButton) {
        // Let go while still moving: the globe spins on briefly.
        const bool moving = _dragging && _drag_moved && _grab && _last_drag_ms >= 0 &&
                            static_cast<double>(e->timestamp() - _last_drag_ms) <= SPIN_RELEASE_MS;
        // A pointer held still for longer than SPIN_RELEASE_MS before the release leaves the globe
        // at rest.
        if (!moving)
            _spin_yaw = _spin_pitch = 0.0;
        _grab.reset();
    }
    switch (e->button()) {
    case Qt::LeftButton:
        if (_dragging && !_right_drag) {
            if (_band_drag && _drag_moved) {
                // An empty rectangle takes the drawn band away before the final one is reported.
                Q_EMIT band_changed(QRectF());
                Q_EMIT band_finished(_band(_press_pos, pos));
            } else if (!_drag_moved) {
                _click_action(pos);
            }
        }
        _dragging = false;
        _band_drag = false;
        return true;
    case Qt::RightButton:
        if (_dragging && _right_drag && !_drag_moved)
            if (const auto hit = _pick_at(pos))
                Q_EMIT surface_right_clicked(hit->first, hit->second);
        _dragging = false;
        _right_drag = false;
        return true;
    case Qt::MiddleButton:
        _dragging = false;
        return true;
    default:
        return false;
    }
}

bool GlobeCamera::_on_mouse_move(QMouseEvent* e)
{
    if (is_touch || from_touch_screen(e))
        return false;
    const QPointF pos = e->position();
    const QPointF delta = pos - _last_pointer;
    _last_pointer = pos;
    if (_dragging) {
        // Measured from the press, not from the last event, so slow movement adds up. Once
        // crossed, the drag stays a drag even if the pointer returns, and its release is no click.
        if (!_drag_moved && QLineF(pos, _press_pos).length() > click_drag_threshold_px)
            _drag_moved = true;
        if (_drag_moved) {
            if (_band_drag)
                Q_EMIT band_changed(_band(_press_pos, pos));
            else if (_grab)
                _drag_to(pos, delta, e->timestamp());
            else
                _rotate_by(delta);
        }
        return true;
    }
    if (const auto hit = _pick_at(pos)) {
        _hovering = true;
        Q_EMIT hover_changed(true, hit->first, hit->second);
    } else if (_hovering) {
        // The end of hovering is reported once, when the pointer moves off the globe, not for each
        // further move outside it.
        _hovering = false;
        Q_EMIT hover_changed(false, 0.0, 0.0);
    }
    return false; // hover motion stays available to others
}

// ---------------------------------------------------------------- touch

bool GlobeCamera::_on_touch(QTouchEvent* e)
{
    // A cancelled touch is neither a tap nor a finished band: the fingers are forgotten, the long
    // press stops and a drawn band is removed.
    if (e->type() == QEvent::TouchCancel) {
        _fingers.clear();
        _long_press_left = -1.0;
        if (_touch_banding)
            Q_EMIT band_changed(QRectF());
        _touch_banding = false;
        e->accept();
        return true;
    }
    const auto timestamp = static_cast<qint64>(e->timestamp());
    for (const QEventPoint& point : e->points()) {
        switch (point.state()) {
        case QEventPoint::State::Pressed:
            handle_finger(point.id(), FingerState::Down, point.position(), timestamp);
            break;
        case QEventPoint::State::Updated:
            handle_finger(point.id(), FingerState::Moved, point.position(), timestamp);
            break;
        case QEventPoint::State::Released:
            handle_finger(point.id(), FingerState::Up, point.position(), timestamp);
            break;
        default:
            break;
        }
    }
    // Qt delivers the rest of a touch sequence only if its beginning was accepted, and makes mouse
    // events from touches that were not.
    e->accept();
    return true;
}

void GlobeCamera::handle_finger(int id, FingerState state, const QPointF& pos, qint64 timestamp_ms)
{
    switch (state) {
    case FingerState::Down: {
        // Decided before _finger_down() reads it. Only the first finger can make a double tap, and
        // it may land up to four click thresholds from the earlier tap, as fingers are less exact
        // than a mouse.
        _touch_is_double_tap = false;
        if (_fingers.empty()) {
            const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
            _touch_is_double_tap = _last_tap_ms >= 0 && timestamp_ms - _last_tap_ms <= interval &&
                                   QLineF(pos, _last_tap_pos).length() <= 4.0 * click_drag_threshold_px;
        }
        _finger_down(id, pos);
        break;
    }
    case FingerState::Moved: {
        // Looked up before _finger_drag() stores the new position. A finger that is not listed
        // yields a movement of zero.
        QPointF last = pos;
        for (const auto& [finger, at] : _fingers)
            if (finger == id)
                last = at;
        _finger_drag(id, pos, pos - last);
        break;
    }
    case FingerState::Up:
        _finger_up(id, pos);
        // A long press, a drag or a second finger has set _touch_moved, so none of them counts as
        // the first tap of a pair.
        if (_fingers.empty() && !_touch_moved) {
            _last_tap_ms = timestamp_ms;
            _last_tap_pos = pos;
        }
        break;
    }
}

void GlobeCamera::_finger_down(int id, const QPointF& pos)
{
    _fingers.emplace_back(id, pos);
    if (_fingers.size() == 1) {
        _touch_moved = false;
        _touch_press_pos = pos;
        _long_press_left = LONG_PRESS_S;
        if (_touch_is_double_tap) {
            _double_click_action(pos);
            _long_press_left = -1.0;
            _last_tap_ms = -1; // a third tap starts afresh
        }
    } else {
        _long_press_left = -1.0;
        // Stays set until a new first finger comes down, so lifting the fingers of a pinch one by
        // one does not click.
        _touch_moved = true;
        if (touch_band)
            Q_EMIT band_changed(QRectF());
    }
    // Zero means that there is no earlier finger distance, so the first drag event of a pinch only
    // measures and does not zoom.
    _pinch_distance = 0.0;
}

void GlobeCamera::_finger_up(int id, const QPointF& pos)
{
    std::erase_if(_fingers, [id](const auto& f) { return f.first == id; });
    // Taps and bands are settled when the last finger leaves; a finger that remains after a pinch
    // goes on turning the globe.
    if (!_fingers.empty())
        return;
    _long_press_left = -1.0;
    if (touch_band && _touch_moved && _touch_banding) {
        Q_EMIT band_changed(QRectF());
        Q_EMIT band_finished(_band(_touch_press_pos, pos));
    } else if (!_touch_moved && !_touch_is_double_tap) {
        _click_action(pos);
    }
    _touch_banding = false;
    _pinch_distance = 0.0;
}

void GlobeCamera::_finger_drag(int id, const QPointF& pos, const QPointF& relative)
{
    for (auto& f : _fingers)
        if (f.first == id)
            f.second = pos;
    if (_fingers.size() >= 2) {
        const double d = QLineF(_fingers[0].second, _fingers[1].second).length();
        // Spreading the fingers from 200 to 250 pixels gives a factor of 0.8 and so a lower
        // altitude. Distances of a pixel or less are left out because they would make the factor
        // huge.
        if (_pinch_distance > 0.0 && d > 1.0)
            _zoom_by(_pinch_distance / d);
        _pinch_distance = d;
        // Both fingers report their own movement, so half of each is used: two fingers moving 10
        // pixels together turn the globe by 10, not 20.
        _rotate_by(relative * 0.5);
        return;
    }
    // Twice the mouse's threshold, since a resting finger wavers more; until it is crossed the
    // touch can still become a tap or a long press.
    if (!_touch_moved && QLineF(pos, _touch_press_pos).length() > 2.0 * click_drag_threshold_px) {
        _touch_moved = true;
        _long_press_left = -1.0;
    }
    if (!_touch_moved)
        return;
    if (touch_band) {
        _touch_banding = true;
        Q_EMIT band_changed(_band(_touch_press_pos, pos));
    } else {
        _rotate_by(relative);
    }
}
