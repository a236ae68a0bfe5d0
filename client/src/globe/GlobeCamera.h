#pragma once
// The camera rig of the game scene. It turns mouse, keyboard and touch input
// into an orbit around the globe, glides smoothly to every new view, tilts
// towards the horizon near the ground, and reports what the player did on the
// surface as signals in degrees. It knows neither countries nor units: the
// game scene decides what a click means.
//
// The rig receives only the input events that reach the 3D view (controls on
// top of the view take theirs first); keyboard movement is polled every frame
// by physical key position.
//
// How it feels: a drag keeps the grabbed point of the Earth under the pointer
// and, let go while moving, spins on briefly; the wheel zooms towards the
// point under the pointer (or the view's centre when `zoom_to_pointer` is
// off); focus_on() centres a place in the free part of the view, the view
// less the insets that the head-up display covers.

#include <QMarginsF>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QVector3D>
#include <functional>
#include <optional>
#include <map>
#include <utility>
#include <vector>

#include "Camera.h"
class QEvent;
class QMouseEvent;
class QTouchEvent;
class QWheelEvent;
class QWidget;

class GlobeCamera : public QObject {
    Q_OBJECT
public:
    // Picks the globe at a screen point: (latitude, longitude) on a hit.
    using PickFn = std::function<std::optional<std::pair<double, double>>(const QPointF& screen_pos)>;

    // Where the rig puts its camera: eye, the point looked at, the up vector.
    struct Pose {
        QVector3D eye;
        QVector3D target;
        QVector3D up;
        float near_plane = 0.004f;
    };

    static constexpr double LONG_PRESS_S = 0.45;
    static constexpr double MAX_TILT_DEG = 58.0;
    static constexpr float NEAR_PLANE = 0.004f; // globe units, about 25 km
    // A spin after a drag slows by this rate per second (gone within about half a second)...
    static constexpr double SPIN_DECAY = 8.0;
    // ...and starts only when the pointer still moved this shortly before the release.
    static constexpr double SPIN_RELEASE_MS = 60.0;

    // Settings (defaults as the game ships them).
    double min_distance = 1.08;
    double max_distance = 6.0;
    double zoom_step = 1.15;
    double start_distance = 3.2;
    double drag_sensitivity = 0.22;
    double keyboard_speed = 70.0;
    double max_pitch = 85.0;
    double click_drag_threshold_px = 5.0;
    double smoothing = 12.0;
    double start_lat = 50.0;
    double start_lon = 10.0;

    bool allow_tilt = true;
    // On touch screens: false rotates with one finger, true draws a band.
    bool touch_band = false;
    // Whether a left drag draws a band instead of rotating (set by the game scene).
    std::function<bool()> box_select;
    // On a mobile device mouse events are ignored; touch is handled everywhere.
    bool is_touch = false;
    // The wheel zooms towards the point under the pointer; off: towards the view's centre.
    bool zoom_to_pointer = true;

    explicit GlobeCamera(QObject* parent = nullptr);
    ~GlobeCamera() override;

    // The globe to pick against; without one every pick misses.
    void set_picker(PickFn pick) { _pick = std::move(pick); }
    // The child camera that the rig places; its near plane is set at start.
    void set_camera(Camera* camera);
    Camera* camera() const { return _camera; }
    // Also told the pose after every placement (for views without a Camera node).
    void set_camera_sink(std::function<void(const Pose&)> sink);

    // Joins the settings listeners, applies the settings, sets the start view
    // and places the camera. Called once when the rig enters the scene.
    void start();
    // Routes the view's pointer and touch events to the rig and tracks the
    // keyboard application-wide (for polling).
    void attach(QWidget* view);

    void apply_settings();
    void focus_on(double lat_deg, double lon_deg, double distance = -1.0);
    // Pixels along the view's edges that panels cover (the head-up display's
    // bars and side panels); focus_on() centres its place in the rest. New
    // insets re-aim a focused place as long as the player has not moved the
    // camera since, so a panel opened right after a flight keeps its goal in sight.
    void set_free_view_insets(const QMarginsF& insets);
    QMarginsF free_view_insets() const { return _insets; }
    // Whether a drag's spin is still running.
    bool spinning() const { return _spin_yaw != 0.0 || _spin_pitch != 0.0; }
    double get_altitude_km() const;
    std::pair<double, double> get_center_lat_lon() const;

    // The per-frame work: long press, keyboard movement, smoothing, placement.
    void update(double frame_time_s);

    // One input event from the view; true when the rig consumed it.
    bool handle_input(QEvent* event);

    // One finger of a touch screen, as the view's touch events report it:
    // pressed, moved to `pos` or lifted, at the event's time stamp.
    enum class FingerState { Down, Moved, Up };
    void handle_finger(int id, FingerState state, const QPointF& pos, qint64 timestamp_ms);
    int fingers_down() const { return static_cast<int>(_fingers.size()); }

    // The current and target view, for the game scene and tests.
    double yaw() const { return _yaw; }
    double pitch() const { return _pitch; }
    double distance() const { return _distance; }
    double target_yaw() const { return _target_yaw; }
    double target_pitch() const { return _target_pitch; }
    double target_distance() const { return _target_distance; }
    const Pose& pose() const { return _pose; }

    // Tilt in degrees at a height above ground (globe radii).
    static double tilt_deg_at(double height, bool allow_tilt);
    // The pose for a view centre and distance.
    static Pose place(double pitch_deg, double yaw_deg, double distance, bool allow_tilt);
    // Where the ray through `screen` (pixels of a view of `viewport` size with a
    // vertical field of view of `fov_deg`) meets the globe seen from `pose`.
    static std::optional<std::pair<double, double>> point_at(const Pose& pose, const QSizeF& viewport, double fov_deg,
                                                             const QPointF& screen);

Q_SIGNALS:
    void surface_clicked(double lat_deg, double lon_deg);
    void surface_double_clicked(double lat_deg, double lon_deg);
    void surface_right_clicked(double lat_deg, double lon_deg);
    void hover_changed(bool hit, double lat_deg, double lon_deg);
    void band_changed(const QRectF& rect);
    void band_finished(const QRectF& rect);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Direction { West, East, North, South, ZoomIn, ZoomOut };

    bool _on_mouse_press(QMouseEvent* e);
    bool _on_mouse_release(QMouseEvent* e);
    bool _on_mouse_double_click(QMouseEvent* e);
    bool _on_mouse_move(QMouseEvent* e);
    bool _on_wheel(QWheelEvent* e);
    bool _on_touch(QTouchEvent* e);
    void _finger_down(int id, const QPointF& pos);
    void _finger_up(int id, const QPointF& pos);
    void _finger_drag(int id, const QPointF& pos, const QPointF& relative);

    std::optional<std::pair<double, double>> _pick_at(const QPointF& pos) const;
    void _click_action(const QPointF& pos);
    void _double_click_action(const QPointF& pos);
    void _rotate_by(const QPointF& delta_px);
    void _zoom_by(double factor);
    double _altitude_factor() const;
    void _poll_keyboard(double frame_time_s);
    bool _text_input_has_focus() const;
    void _track_key(QEvent* event);
    static std::optional<Direction> _direction_of(int key, quint32 scan_code);
    void _place_camera();
    // The view centre (yaw, pitch) at `distance` that shows the place under
    // `screen`, found from `yaw`, `pitch`; nothing when the pointer misses the globe.
    std::optional<std::pair<double, double>> _view_showing(double lat, double lon, const QPointF& screen,
                                                           double distance, double yaw, double pitch) const;
    std::optional<std::pair<double, double>> _point_now(const QPointF& screen) const;
    void _drag_to(const QPointF& pos, const QPointF& delta_px, qint64 timestamp_ms);
    void _stop_motion();
    // Targets that centre the focused place in the free part of the view.
    void _aim_at_focus();
    static QRectF _band(const QPointF& a, const QPointF& b);
    void _vibrate(int ms);

    PickFn _pick;
    std::function<void(const Pose&)> _sink;
    QPointer<Camera> _camera;
    QPointer<QWidget> _view;

    double _yaw = 0.0, _pitch = 0.0, _distance = 3.2;
    double _target_yaw = 0.0, _target_pitch = 0.0, _target_distance = 3.2;
    Pose _pose;

    // Pointer state.
    bool _dragging = false;
    bool _drag_moved = false;
    bool _right_drag = false;
    bool _band_drag = false;
    bool _hovering = false;
    QPointF _press_pos;
    QPointF _last_pointer;
    // The place grabbed by a drag, kept under the pointer.
    std::optional<std::pair<double, double>> _grab;
    qint64 _last_drag_ms = -1;
    // The spin after a drag, degrees per second.
    double _spin_yaw = 0.0, _spin_pitch = 0.0;
    // The place the wheel zooms towards, held under this point while the distance glides.
    std::optional<std::pair<double, double>> _zoom_anchor;
    QPointF _zoom_anchor_pos;
    QMarginsF _insets;
    // The place of the last focus_on(), until the player moves the camera.
    std::optional<std::pair<double, double>> _focus;

    // Touch state: fingers in the order they touched.
    std::vector<std::pair<int, QPointF>> _fingers;
    bool _touch_moved = false;
    bool _touch_banding = false;
    double _long_press_left = -1.0;
    double _pinch_distance = 0.0;
    QPointF _touch_press_pos;
    bool _touch_is_double_tap = false;
    qint64 _last_tap_ms = -1;
    QPointF _last_tap_pos;

    // Held movement keys: key identity (scan code, or the key for synthetic events) -> direction.
    std::map<int, Direction> _keys_down;
};
