#pragma once
// The alliance card at the top right, under the event feed: the
// organisations the player's country belongs to, alliances first, each with
// a five-bar gauge of its cohesion (the members' mean stability). The player
// may hide it; it comes back when the player's country changes.

#include <QFrame>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

class GameState;
class QPushButton;
class QVBoxLayout;

class AlliancePanel : public QFrame {
    Q_OBJECT
public:
    static constexpr int MAX_ROWS = 4;
    static constexpr int RIGHT = 8;
    static constexpr int TOP = 440;
    // Space kept to the cards above and below.
    static constexpr int GAP = 8;
    static constexpr int MIN_WIDTH = 340;
    static constexpr double REFRESH_S = 5.0;
    static constexpr int BARS = 5;

    // Organisation kind → its German name; other kinds are "Organisation".
    static const QHash<QString, QString>& KIND_NAMES();
    static QString kind_name(const QString& kind);

    explicit AlliancePanel(const QString& name, QWidget* parent = nullptr, GameState* state = nullptr);
    ~AlliancePanel() override;

    void refresh();
    // The cards above and below this one on the right (event feed, minimap):
    // where the window is too short for the card at TOP, it rises so as not
    // to reach into `lower`, but never into `upper`.
    void keep_between(QWidget* upper, QWidget* lower);
    // The frame's time; every REFRESH_S of visible time the card refreshes.
    void advance(double frame_time_s);

    // The mean "stability" of the members that have one in the politics table; 0 when none has.
    static double cohesion(const GameState& state, const QJsonObject& org);
    // How many of the five bars a cohesion lights.
    static int lit_bars(double cohesion);
    // The player's organisations in the card's order: alliances first, then by size.
    static QList<QJsonObject> sorted_memberships(const GameState& state);

    // For tests and tools: per row "<name>|<kind>|<lit bars>", the gauges' tooltips, the hide button.
    QStringList row_texts() const { return _row_texts; }
    QStringList gauge_tooltips() const;
    QPushButton* hide_button() const { return _hide; }
    bool closed() const { return _closed; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Gauge;
    // What a row shows.
    struct Row {
        QString name;
        QString kind;
        bool alliance = false;
        int lit = 0;
        qint64 percent = 0;
        bool operator==(const Row&) const = default;
    };
    Row _row_of(const QJsonObject& org) const;
    QWidget* _make_row(const Row& row);
    // As tall as the rows need (also once the theme has styled them), then placed.
    void _fit();
    void _place();

    GameState* _state;
    QPointer<QWidget> _upper;
    QPointer<QWidget> _lower;
    bool _closed = false;
    double _elapsed_s = 0.0;
    QPushButton* _hide = nullptr;
    QVBoxLayout* _rows = nullptr;
    QList<QWidget*> _row_widgets;
    QList<QWidget*> _gauges;
    QStringList _row_texts;
    QList<Row> _shown_rows;
};
