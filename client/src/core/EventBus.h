#pragma once
// Process-wide hub of globe signals. It holds no state; only the game scene's
// controller emits on it, and views such as the debug HUD listen.

#include <QObject>

class EventBus : public QObject {
    Q_OBJECT
public:
    explicit EventBus(QObject* parent = nullptr);
    ~EventBus() override;

    // The process's bus, or nullptr before the application created it.
    static EventBus* instance();

Q_SIGNALS:
    void globe_point_selected(double latitude, double longitude);
    void globe_point_focused(double latitude, double longitude);
    void globe_hover_changed(bool hit, double latitude, double longitude);
    void country_selected(int country_index);
    void country_hovered(int country_index);
    void map_mode_changed(int map_mode);
    // Unix time of the game and the time scale (0 while paused), every frame.
    void game_time_changed(double unix_time, double time_scale);
};
