#pragma once
// Covers the menu while a game is being started: a headline, a progress bar
// with its percentage, the four start-up steps ticking off one after the
// other, and a gameplay tip that changes every few seconds. The main menu
// moves it forward with set_progress(); it goes with the menu scene.

#include <QStringList>
#include <QWidget>
#include <array>

class QLabel;
class LoadingBar;

class LoadingOverlay : public QWidget {
    Q_OBJECT
public:
    static const std::array<QString, 4> STEPS;
    static const QStringList TIPS;
    // Seconds a tip stays before the next one.
    static constexpr double TIP_SECONDS = 5.0;

    explicit LoadingOverlay(QWidget* parent = nullptr);
    ~LoadingOverlay() override;

    // `step` 0..3 (4 for all done); `part` the fraction of the current step.
    void set_progress(int step, double part);
    // A plain splash: "Wird geladen …", no bar and no steps; the tips go on.
    void show_splash_only();

    // Advances the tip rotation by `seconds` (the frame driver's tick calls it).
    void advance(double seconds);

    // What the overlay shows, for tests and the debug HUD.
    int percent() const { return _percent; }
    int current_step() const { return _step; }
    int tip_index() const { return _tip; }
    QString headline() const;
    QString step_mark(int step) const;
    bool is_splash() const { return _splash; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _build();
    void _show_tip();

    QLabel* _headline = nullptr;
    LoadingBar* _bar = nullptr;
    QWidget* _tip_panel = nullptr;
    QWidget* _steps_box = nullptr;
    std::array<QLabel*, 4> _marks{};
    std::array<QLabel*, 4> _captions{};
    QLabel* _tip_label = nullptr;
    int _percent = 0;
    int _step = 0;
    int _tip = 0;
    double _tip_age_s = 0.0;
    bool _splash = false;
};
