#pragma once
// The advisor card at the bottom left of the game scene: up to four open
// tasks of the player's government, worked out from the client state every
// two seconds, each with a button that asks to open the fitting panel. It
// steps back while a side panel is open and when the player switched it off
// in the settings ("show_advisor").

#include <QFrame>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

class GameState;
class QLabel;
class QPushButton;
class QVBoxLayout;

class AdvisorPanel : public QFrame {
    Q_OBJECT
public:
    static constexpr int MAX_ROWS = 4;
    static constexpr int MARGIN = 8;
    static constexpr int MIN_WIDTH = 372;
    static constexpr double REFRESH_S = 2.0;

    // A task: its text and the key of the panel that deals with it (empty: no button).
    struct Task {
        QString text;
        QString target;
        bool operator==(const Task&) const = default;
    };

    explicit AdvisorPanel(const QString& name, QWidget* parent = nullptr, GameState* state = nullptr);
    ~AdvisorPanel() override;

    // Every task that holds for the player's country, in the advisor's order.
    static QList<Task> tasks_of(const GameState& state);

    // Stepped back while a side panel is open.
    bool suppressed = false;
    void set_suppressed(bool value);

    void refresh();
    // A card above this one (the country card) that the advisor must not
    // cover: while it shows, the advisor keeps only the tasks that fit
    // beneath it (at least one).
    void keep_below(QWidget* card);
    // The frame's time; every REFRESH_S the card refreshes.
    void advance(double frame_time_s);

    // For tests and tools: the tasks on the card, and the "Öffnen" button of a row (or null).
    const QList<Task>& shown_tasks() const { return _shown; }
    QPushButton* open_button(int row) const;

Q_SIGNALS:
    // The key of the panel to open ("military", "government", "budget", "research", "intel", "build").
    void action_requested(const QString& key);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _rebuild(const QList<Task>& tasks);
    // As tall as the rows need (also once the theme has styled them), then placed.
    void _fit();
    void _place();
    void _refit();
    // The bottom edge of the card: at the foot of the window, or above the
    // dock where the window is too narrow for both side by side.
    int _bottom() const;
    // True while the card reaches into the one it must keep below.
    bool _covers_upper_card() const;

    GameState* _state;
    double _elapsed_s = 0.0;
    QList<Task> _shown;
    // The tasks worked out at the last refresh, before trimming to fit.
    QList<Task> _wanted;
    QPointer<QWidget> _upper_card;
    QVBoxLayout* _rows = nullptr;
    QList<QWidget*> _row_widgets;
    QList<QPushButton*> _buttons;
};
