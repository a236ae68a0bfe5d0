#include "FrameDriver.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>

namespace {
FrameDriver* g_instance = nullptr;
constexpr double kMaxFrameTimeS = 0.25; // a stalled frame must not jump timers far ahead
}

FrameDriver::FrameDriver(QObject* parent)
    : QObject(parent)
{
    if (!g_instance)
        g_instance = this;
    _clock.start();
    _timer.setTimerType(Qt::PreciseTimer);
    connect(&_timer, &QTimer::timeout, this, &FrameDriver::_auto_tick);
}

FrameDriver::~FrameDriver()
{
    if (g_instance == this)
        g_instance = nullptr;
}

FrameDriver* FrameDriver::instance()
{
    if (!g_instance)
        new FrameDriver(QCoreApplication::instance());
    return g_instance;
}

int FrameDriver::add_listener(Phase phase, QObject* owner, Listener listener)
{
    const int id = _next_id++;
    Entry entry{id, phase, QPointer<QObject>(owner), owner != nullptr, std::move(listener)};
    // Inserting into the running list would shift the entries still to be
    // called this tick (one twice, another skipped): wait for the tick's end.
    if (_in_tick)
        _added.push_back(std::move(entry));
    else
        _insert(std::move(entry));
    return id;
}

void FrameDriver::_insert(Entry entry)
{
    // Stable insertion keeps "by phase, then by order of adding".
    auto pos = std::upper_bound(_listeners.begin(), _listeners.end(), entry.phase,
                                [](Phase p, const Entry& e) { return p < e.phase; });
    _listeners.insert(pos, std::move(entry));
}

void FrameDriver::remove_listener(int id)
{
    for (auto* list : {&_listeners, &_added})
        for (auto& e : *list)
            if (e.id == id)
                e.fn = nullptr; // compacted after the tick; safe while iterating
    if (!_in_tick)
        std::erase_if(_listeners, [](const Entry& e) { return !e.fn; });
}

void FrameDriver::step(double frame_time_s)
{
    if (_in_tick)
        return; // a listener stepping the driver would reorder the frame
    const double dt = std::max(0.0, frame_time_s);
    _in_tick = true;
    _elapsed_s += dt;
    _stepped_s += dt;
    ++_frames;

    // Listeners added during the tick wait in _added and run from the next tick on.
    for (size_t i = 0; i < _listeners.size(); ++i) {
        const Entry& e = _listeners[i];
        if (!e.fn || (e.has_owner && !e.owner))
            continue;
        auto fn = e.fn; // the listener may remove itself
        fn(dt);
    }
    _run_timers();
    std::erase_if(_listeners, [](const Entry& e) { return !e.fn || (e.has_owner && !e.owner); });
    for (Entry& e : _added)
        if (e.fn && !(e.has_owner && !e.owner))
            _insert(std::move(e));
    _added.clear();
    _in_tick = false;
    Q_EMIT ticked(dt);
}

void FrameDriver::step_many(int count, double frame_time_s)
{
    for (int i = 0; i < count; ++i)
        step(frame_time_s);
}

void FrameDriver::start(double hz)
{
    if (hz <= 0.0) {
        hz = 60.0;
        if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            if (QScreen* screen = gui->primaryScreen(); screen && screen->refreshRate() > 1.0)
                hz = screen->refreshRate();
    }
    _manual = false;
    _last_auto_ms = _clock.elapsed();
    _timer.start(std::max(1, static_cast<int>(1000.0 / hz)));
}

void FrameDriver::stop() { _timer.stop(); }

void FrameDriver::set_manual(bool manual)
{
    _manual = manual;
    if (manual)
        _timer.stop();
}

qint64 FrameDriver::monotonic_ms() const
{
    // The small epsilon keeps sums like 1000 × 0.1 ms from landing just below a whole millisecond.
    return _manual ? static_cast<qint64>(std::floor(_stepped_s * 1000.0 + 1e-6)) : _clock.elapsed();
}

int FrameDriver::call_after(double seconds, QObject* context, std::function<void()> fn)
{
    const int id = _next_id++;
    _timers.push_back(std::make_shared<Pending>(Pending{id, _elapsed_s + std::max(0.0, seconds),
                                                        QPointer<QObject>(context),
                                                        context != nullptr, std::move(fn)}));
    return id;
}

void FrameDriver::cancel_timer(int id)
{
    for (auto* list : {&_timers, &_due})
        for (auto& t : *list)
            if (t->id == id)
                t->fn = nullptr;
}

void FrameDriver::_run_timers()
{
    // Timers that come due may add or cancel timers; new ones wait for a
    // later tick, cancelled ones are skipped even when already due.
    auto& due = _due;
    due.clear();
    for (auto it = _timers.begin(); it != _timers.end();) {
        const Pending& t = **it;
        if (!t.fn || (t.has_context && !t.context)) {
            it = _timers.erase(it);
        } else if (t.due_s <= _elapsed_s + 1e-9) {
            due.push_back(*it);
            it = _timers.erase(it);
        } else {
            ++it;
        }
    }
    std::stable_sort(due.begin(), due.end(),
                     [](const auto& a, const auto& b) { return a->due_s < b->due_s; });
    for (auto& t : due) {
        if (!t->fn || (t->has_context && !t->context))
            continue;
        auto fn = std::move(t->fn);
        t->fn = nullptr;
        fn();
    }
    due.clear();
}

void FrameDriver::_auto_tick()
{
    const qint64 now = _clock.elapsed();
    const double dt = std::min(kMaxFrameTimeS, (now - _last_auto_ms) / 1000.0);
    _last_auto_ms = now;
    step(dt);
}
