#pragma once
// The side window in which the player raises and disbands units of the own
// country and picks a unit to command: the defence budget's headroom, one
// recruit row per unit type with its yearly cost and training time, the base
// where new units are raised, and the list of the country's units. Marching
// orders are given on the globe: a unit picked here is selected there.
//
// It sends "recruit_unit" and "disband_unit" itself and relies only on the
// server's answers: a new unit arrives in training with the next units
// message, a refusal shows on the scene's status line.

#include <QJsonObject>
#include <QList>
#include "SideWindow.h"

#include <QString>
#include <array>
#include <functional>

class GameState;
class Net;
class ProvinceData;
class QComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

class MilitaryPanel : public SideWindow {
    Q_OBJECT
public:
    using NameLookup = std::function<QString(const QString& code)>;

    static constexpr std::array<const char*, 11> TYPE_ORDER{
        "infantry", "armor", "launcher", "radar", "air", "bomber", "helicopter", "drone", "fleet", "carrier", "submarine"};
    // The technology a type needs before it can be raised; empty for none.
    static QString tech_for(const QString& type);
    // "bereit", "auf dem Marsch", "in Ausbildung"; other states as they are.
    static QString status_name(const QString& status);
    // "shipyard", "airbase" or "barracks" for a unit type's domain.
    static QString base_kind(const QString& domain);

    explicit MilitaryPanel(const QString& name = QStringLiteral("MilitaryPanel"), QWidget* parent = nullptr);
    ~MilitaryPanel() override;

    void open(const QString& code);
    void set_name_lookup(NameLookup lookup) { _names = std::move(lookup); }
    void set_selected(qint64 id);
    void set_provinces(const ProvinceData* provinces) { _provinces = provinces; }
    const QString& country() const { return _country; }
    QLabel* title() const { return _title; }

    // The widgets, for the scene's window frame and for tests.
    QLabel* budget_line() const { return _budget; }
    QComboBox* base_chooser() const { return _bases; }
    // Recruit buttons in TYPE_ORDER, and the unit rows' buttons in list order.
    const QList<QPushButton*>& recruit_buttons() const { return _recruit_buttons; }
    const QList<QPushButton*>& unit_rows() const { return _unit_rows; }
    const QList<QPushButton*>& disband_buttons() const { return _disband_buttons; }

Q_SIGNALS:
    void unit_selected(qint64 unit_id);

private:
    void _refresh();
    void _refresh_budget();
    void _refresh_bases();
    void _refresh_recruits();
    void _refresh_units();
    // The country's "military" record, empty while the detail is not the shown country's.
    QJsonObject _military() const;
    QString _node_name(int node) const;
    void _recruit(const QString& type);

    GameState* _state;
    Net* _net;
    NameLookup _names;
    const ProvinceData* _provinces = nullptr;
    QString _country;
    qint64 _selected = -1;

    QLabel* _title = nullptr;
    QLabel* _budget = nullptr;
    QComboBox* _bases = nullptr;
    QVBoxLayout* _recruit_rows = nullptr;
    QVBoxLayout* _units = nullptr;
    QLabel* _hint = nullptr;
    QList<QPushButton*> _recruit_buttons;
    QList<QPushButton*> _unit_rows;
    QList<QPushButton*> _disband_buttons;
};
