#pragma once
// The side window of the secret service: the own country's agent networks
// with their build-up, what a network costs and how many are allowed, a
// button that sets one up in the country selected on the globe, a
// "dissolve" button per network, and the situation reports (the alerts the
// server sent), newest first; a report about a place moves the camera there.
//
// It sends "spy_start" and "spy_stop" itself and relies only on the
// server's answers: the next "intel" message redraws it, a refusal shows on
// the scene's status line.

#include "SideWindow.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

class GameState;
class Net;
class QLabel;
class QPushButton;
class QVBoxLayout;

class IntelPanel : public SideWindow {
    Q_OBJECT
public:
    using NameLookup = std::function<QString(const QString& code)>;

    explicit IntelPanel(const QString& name = QStringLiteral("IntelPanel"), QWidget* parent = nullptr);
    ~IntelPanel() override;

    // Shows the panel for the own country with `target` as the country a new network would go to.
    void open(const QString& own, const QString& target);
    // The country selected on the globe (empty for none); rebuilds when it changed.
    void set_target(const QString& code);
    void set_name_lookup(NameLookup lookup);

    const QString& country() const { return _country; }
    const QString& target() const { return _target; }

    // The widgets, for the scene's window frame and for tests.
    QLabel* title() const { return _title; }
    QLabel* info_line() const { return _info; }
    QPushButton* start_button() const { return _start; }
    // The start button's caption (it wraps in a narrow window).
    QString start_text() const;
    // One text per network row, and its "Auflösen" button, in the server's order.
    const QList<QLabel*>& network_rows() const { return _network_rows; }
    const QList<QPushButton*>& dissolve_buttons() const { return _dissolve_buttons; }
    // The report buttons, newest first.
    const QList<QPushButton*>& report_buttons() const { return _report_buttons; }
    // The grey line shown in place of an empty list (nullptr while the list has rows).
    QLabel* networks_empty() const { return _networks_empty; }
    QLabel* reports_empty() const { return _reports_empty; }

Q_SIGNALS:
    // The player pressed a report about a province node.
    void report_selected(int node);

private:
    void _refresh();
    void _refresh_networks();
    void _refresh_reports();
    bool _target_valid() const;
    void _send(const QString& command, const QString& target);

    GameState* _state;
    Net* _net;
    NameLookup _names;
    QString _country;
    QString _target;

    QLabel* _title = nullptr;
    QLabel* _info = nullptr;
    QPushButton* _start = nullptr;
    QVBoxLayout* _networks = nullptr;
    QVBoxLayout* _reports = nullptr;
    QLabel* _networks_empty = nullptr;
    QLabel* _reports_empty = nullptr;
    QList<QLabel*> _network_rows;
    QList<QPushButton*> _dissolve_buttons;
    QList<QPushButton*> _report_buttons;
};
