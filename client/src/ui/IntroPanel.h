#pragma once
// The first-steps tutorial: twelve short cards in a box near the top of the
// game scene. Most cards name a task and wait until the player has done it
// in the running game (asked through `check`); the box then moves on by
// itself. It runs once: finishing or ending it sets "intro_done" in section
// "game" of the settings file, which the main menu's tutorial page clears.
//
// The box asks for the dock button of each card to pulse with
// highlight_requested; the game scene forwards that to its HUD.

#include <QFrame>
#include <QString>
#include <array>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

class IntroPanel : public QFrame {
    Q_OBJECT
public:
    struct Step {
        const char* title;
        const char* text;
        // What the game scene is asked for; empty: the card waits for the button.
        const char* check;
        // The dock button to pulse; empty for none.
        const char* highlight;
    };
    static const std::array<Step, 12> STEPS;
    static constexpr int STEP_COUNT = int(std::tuple_size_v<decltype(STEPS)>);
    // Seconds between two questions to `check`.
    static constexpr double POLL_S = 0.4;
    static constexpr const char* DONE_KEY = "intro_done";
    // Below the HUD's top bar and its legend, war and toast lines.
    static constexpr int TOP = 148;
    static constexpr int MIN_WIDTH = 420;
    static constexpr int MAX_WIDTH = 600;
    // Room left free at either side for the country card and the event feed.
    static constexpr int SIDE = 424;
    // Distance kept from a window beside the box and from the scene's edges.
    static constexpr int GAP = 8;

    explicit IntroPanel(const QString& name, QWidget* parent = nullptr);
    ~IntroPanel() override;

    // Check name → whether the player has done it. Until it is set, nothing is done.
    std::function<bool(const QString& check_name)> check;

    // Starts at the first card, unless the tutorial was finished before or
    // the program runs an automatic start ("--autostart"). Called again
    // while running, it starts over.
    void start_once();
    bool is_running() const { return _running; }
    // The card shown, 0-based.
    int step() const { return _step; }

    // The forward button: the next card, or the end after the last.
    void advance();
    // Ends the tutorial for good ("Tutorial beenden", or past the last card).
    void finish();

    QString title_text() const;
    QString explanation_text() const;
    QPushButton* forward_button() const { return _forward; }
    QPushButton* end_button() const { return _end; }
    QProgressBar* progress_bar() const { return _progress; }

Q_SIGNALS:
    // The current card's dock key each time a card is shown; empty at the end.
    void highlight_requested(const QString& key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _show_step();
    void _poll(double frame_time_s);
    void _place();
    // Follows the other panels of the scene, to step aside from an open window.
    void _watch_neighbours();

    int _step = 0;
    bool _running = false;
    bool _placing = false;
    double _poll_timer = 0.0;
    QLabel* _title = nullptr;
    QProgressBar* _progress = nullptr;
    QLabel* _text = nullptr;
    QPushButton* _end = nullptr;
    QPushButton* _forward = nullptr;
};
