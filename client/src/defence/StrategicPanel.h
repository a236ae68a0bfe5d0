#pragma once
// The side window for the country's long-range programmes, in three tabs:
// research (choose the next technology), orbit (launch satellites, read the
// reconnaissance reports) and nuclear weapons (choose a launch site, aim,
// fire). It owns the aiming mode: while a site is chosen the scene routes
// right-clicks on the map here as target choices (set_target) instead of
// unit orders.
//
// It sends "set_research", "launch_satellite" and "launch_missile" itself and
// relies on the server's answers: the project and its progress come back in
// the country's detail, satellites and missile counts in "strategic", a
// refusal on the scene's status line. Whether a target belongs to an enemy
// is the server's decision.

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include "SideWindow.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>

class GameState;
class Net;
class ProvinceData;
class QLabel;
class QPushButton;
class QTabWidget;
class QVBoxLayout;

class StrategicPanel : public SideWindow {
    Q_OBJECT
public:
    using NameLookup = std::function<QString(const QString& code)>;

    enum Tab { RESEARCH = 0, ORBIT = 1, NUCLEAR = 2 };

    struct SatelliteKind {
        const char* key;
        const char* name; // UTF-8
        const char* hint; // UTF-8
    };
    // The kinds in the order shown.
    static const std::array<SatelliteKind, 3>& SAT_KINDS();
    // Display name of a unit type in a reconnaissance report; the key itself when unknown.
    static QString type_name(const QString& type);

    explicit StrategicPanel(const QString& name = QStringLiteral("StrategicPanel"), QWidget* parent = nullptr);
    ~StrategicPanel() override;

    void open(const QString& code);
    // 0 research, 1 orbit, 2 nuclear; other indices change nothing.
    void show_tab(int index);
    void set_name_lookup(NameLookup lookup) { _names = std::move(lookup); }
    void set_provinces(const ProvinceData* provinces) { _provinces = provinces; }
    const QString& country() const { return _country; }
    QLabel* title() const { return _title; }
    QTabWidget* tabs() const { return _tabs; }

    // Aiming: a site chosen with "Ziel wählen", then a target from the map.
    bool is_aiming() const { return _aim_site >= 0; }
    int aim_site() const { return _aim_site; }
    int aim_target() const { return _aim_target; }
    // The province to strike; ignored while no site is chosen.
    void set_target(int node);
    // Ends aiming (and says so); nothing when not aiming.
    void cancel_aim();

    // For tests: the rows' buttons in list order, and the
    // texts of one tab's list from top to bottom (a row by its text).
    const QList<QPushButton*>& research_buttons() const { return _research_buttons; }
    const QList<QPushButton*>& satellite_buttons() const { return _satellite_buttons; }
    const QList<QPushButton*>& site_buttons() const { return _site_buttons; }
    QPushButton* launch_button() const { return _launch; }
    QPushButton* abort_button() const { return _abort; }
    QStringList lines(int tab) const;

Q_SIGNALS:
    void aiming_changed(bool active);

private:
    // What the tabs show, read once per rebuild; defaults until the shown
    // country's own detail has arrived.
    struct Programme {
        QStringList known;
        QString project;
        double progress_pct = 0.0;
        double research_usd = 0.0;
        QJsonArray intel;
        int warheads = 0;
    };
    Programme _programme() const;
    // Rebuilds only when something the tabs show has changed, so that a
    // button is not replaced under a pressed mouse by an unchanged push.
    void _refresh();
    void _rebuild();
    void _build_research(const Programme& p);
    void _build_orbit(const Programme& p);
    void _build_nuclear(const Programme& p);
    void _choose_site(int site);
    void _send(const QString& type, QJsonObject args);
    QString _node_text(const QJsonValue& node) const;

    GameState* _state;
    Net* _net;
    NameLookup _names;
    const ProvinceData* _provinces = nullptr;
    QString _country;
    int _aim_site = -1;
    int _aim_target = -1;
    QByteArray _shown; // the inputs of the last rebuild

    QLabel* _title = nullptr;
    QTabWidget* _tabs = nullptr;
    std::array<QVBoxLayout*, 3> _lists{};
    QList<QPushButton*> _research_buttons;
    QList<QPushButton*> _satellite_buttons;
    QList<QPushButton*> _site_buttons;
    QPushButton* _launch = nullptr;
    QPushButton* _abort = nullptr;
};
