#pragma once
// The one per-frame tick of the client.
//
// Every tick carries the frame time in seconds and calls its listeners in a
// fixed order: first by phase (singletons, then the current scene's
// controller, then layers and panels), within a phase in the order in which
// they were added. While a window is shown the driver ticks at the display's
// refresh rate; tests switch it to manual mode and call step() with chosen
// frame times, so that timers, reconnect delays and clocks run
// deterministically and nothing sleeps.
//
// The driver also owns the client's monotonic clock: real time in automatic
// mode, the sum of the stepped frame times in manual mode.

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

class FrameDriver : public QObject {
    Q_OBJECT
public:
    enum class Phase { Singletons = 0, Controller = 1, Layers = 2 };
    using Listener = std::function<void(double frame_time_s)>;

    explicit FrameDriver(QObject* parent = nullptr);
    ~FrameDriver() override;

    // The process's driver; created on first use when the application made none.
    static FrameDriver* instance();

    // Adds a listener; it is removed by remove_listener() or when `owner` is
    // destroyed. Returns an id > 0.
    int add_listener(Phase phase, QObject* owner, Listener listener);
    void remove_listener(int id);

    // Runs one tick with the given frame time (seconds, clamped to >= 0).
    void step(double frame_time_s);
    // Convenience for tests: `count` ticks of `frame_time_s` each.
    void step_many(int count, double frame_time_s);

    // Automatic ticking at the display's refresh (or `hz` when > 0).
    void start(double hz = 0.0);
    void stop();
    bool running() const { return _timer.isActive(); }

    // Manual mode: no automatic ticks, and the monotonic clock advances only
    // with step().
    void set_manual(bool manual);
    bool manual() const { return _manual; }

    // Milliseconds of the monotonic clock.
    qint64 monotonic_ms() const;
    // Seconds of frame time ticked so far.
    double elapsed_s() const { return _elapsed_s; }
    quint64 frame_count() const { return _frames; }

    // Calls `fn` once, on the first tick at which `seconds` of frame time have
    // passed since this call. Dropped when `context` is destroyed first.
    // Returns an id for cancel_timer().
    int call_after(double seconds, QObject* context, std::function<void()> fn);
    void cancel_timer(int id);

Q_SIGNALS:
    // After all listeners of a tick have run.
    void ticked(double frame_time_s);

private:
    struct Entry {
        int id;
        Phase phase;
        QPointer<QObject> owner;
        bool has_owner;
        Listener fn;
    };
    struct Pending {
        int id;
        double due_s;
        QPointer<QObject> context;
        bool has_context;
        std::function<void()> fn;
    };

    void _insert(Entry entry);
    void _auto_tick();
    void _run_timers();

    std::vector<Entry> _listeners;
    std::vector<Entry> _added; // added during the running tick
    std::vector<std::shared_ptr<Pending>> _timers;
    std::vector<std::shared_ptr<Pending>> _due; // the timers firing in this tick
    int _next_id = 1;
    bool _manual = false;
    bool _in_tick = false;
    double _elapsed_s = 0.0;
    double _stepped_s = 0.0;
    quint64 _frames = 0;
    QTimer _timer;
    QElapsedTimer _clock;
    qint64 _last_auto_ms = -1;
};
