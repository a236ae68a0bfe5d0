#pragma once
// The main menu's 3D backdrop: the globe lit by a fixed sun against the star
// sky, seen by a camera that slowly circles it. It ignores the pointer.

#include <QWidget>

class Camera;
class Globe;
class RenderView;

class MenuGlobeView : public QWidget {
    Q_OBJECT
public:
    // Radians per second of the camera's circle.
    static constexpr double ORBIT_RATE = 0.02;
    static constexpr float FOV_DEG = 38.0f;
    static constexpr float SUN_ENERGY = 2.1f;
    static constexpr float SKY_ENERGY = 0.55f;
    static constexpr const char* STARS_TEXTURE = "textures/earth/stars.jpg";

    explicit MenuGlobeView(QWidget* parent = nullptr);
    ~MenuGlobeView() override;

    // Advances the orbit by `seconds` (the frame driver's tick calls it).
    void advance(double seconds);
    double angle() const { return _angle; }
    // The camera's position for orbit angle `a`.
    static QVector3D camera_position(double a);

    RenderView* view() const { return _view; }
    Globe* globe() const { return _globe; }

private:
    void _place_camera();

    RenderView* _view = nullptr;
    Globe* _globe = nullptr;
    Camera* _camera = nullptr;
    double _angle = 0.0;
};
