#pragma once
// Stand-in for the game's head-up display until its own class exists: it
// takes the game scene's calls and declares the requests the scene connects,
// and of everything the HUD shows it draws only the toast (connection line,
// status messages), centred at the top, so the player still sees them.

#include <QRectF>
#include <QString>
#include <QWidget>
#include <functional>

class QLabel;

class GameHudStandIn : public QWidget {
    Q_OBJECT
public:
    using NameLookup = std::function<QString(const QString& code)>;

    explicit GameHudStandIn(QWidget* parent = nullptr);
    ~GameHudStandIn() override;

    // Shows `text` for `seconds`; an empty text clears the toast.
    void toast(const QString& text, double seconds = 5.0);
    QString toast_text() const;

    void set_name_lookup(NameLookup lookup) { _names = std::move(lookup); }
    void set_map_mode(int mode, const QString& legend)
    {
        _map_mode = mode;
        _legend = legend;
    }
    int map_mode() const { return _map_mode; }
    const QString& legend() const { return _legend; }
    void set_band(const QRectF&) {}
    void set_war_text(const QString&) {}
    void set_active(const QString& key) { _active = key; }
    const QString& active() const { return _active; }
    void set_highlight(const QString&) {}
    void set_cursor_hint(const QString&, bool) {}

    // Population of a country code, for the HUD's country line.
    std::function<double(const QString& code)> population_of;

Q_SIGNALS:
    void panel_requested(const QString& key);
    void map_mode_requested(int mode);
    void clock_requested(double time_scale, bool paused);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _place();

    QLabel* _toast;
    int _toast_timer = 0;
    NameLookup _names;
    int _map_mode = 0;
    QString _legend;
    QString _active;
};
