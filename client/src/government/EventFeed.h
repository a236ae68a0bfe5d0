#pragma once
// The small news card at the top right of the game scene: the newest events
// of the world (at most five) with category icon, category name, age in
// game days and text, filtered to all events, the important world events or
// those of the player's country. A red badge counts the events not yet
// acknowledged; a click on an entry asks to show the event's place.

#include <QColor>
#include <QFrame>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <functional>

class QLabel;
class QPushButton;
class QVBoxLayout;

class EventFeed : public QFrame {
    Q_OBJECT
public:
    static constexpr int MAX_VISIBLE = 5;
    static constexpr int RIGHT = 8;
    static constexpr int TOP = 70;
    static constexpr int MIN_WIDTH = 340;

    enum class Filter { ALL, WORLD, OWN };

    struct Category {
        QString fragment;
        QString name;
        QString icon;
        QColor color;
    };
    // In order: an event takes the first row whose fragment its kind contains.
    static const QList<Category>& CATEGORIES();
    static const Category& DEFAULT_CATEGORY();
    static const Category& category_of(const QString& kind);
    // "heute", "vor %d T", "vor %d M".
    static QString age_text(double game_day, int event_day);

    using NameLookup = std::function<QString(const QString& code)>;

    explicit EventFeed(const QString& name, QWidget* parent = nullptr);
    ~EventFeed() override;

    void show_events(const QList<QJsonObject>& events, double start_unix);
    void set_name_lookup(NameLookup lookup) { _names = std::move(lookup); }
    // The current game day and the player's country; the game state's by default.
    std::function<double()> game_day_of;
    std::function<QString()> player_of;

    void set_filter(Filter filter);
    Filter filter() const { return _filter; }
    // Texts of the shown entries: "<category>|<age>|<text>" per entry.
    QStringList entry_texts() const;
    QString badge_text() const;
    bool badge_visible() const;
    QPushButton* filter_button(Filter filter) const;
    QPushButton* entry_button(int row) const;

Q_SIGNALS:
    void country_requested(const QString& code);
    void node_requested(int node);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _rebuild();
    bool _accepts(const QJsonObject& event) const;
    QWidget* _make_entry(const QJsonObject& event, double game_day);
    QString _name(const QString& code) const;
    void _place();

    Filter _filter = Filter::ALL;
    QList<QJsonObject> _events;
    double _start_unix = 0.0;
    qsizetype _seen = 0;
    NameLookup _names;

    QPushButton* _buttons[3] = {nullptr, nullptr, nullptr};
    QLabel* _badge = nullptr;
    QVBoxLayout* _entries = nullptr;
    QList<QWidget*> _entry_widgets;
    QStringList _entry_texts;
};
