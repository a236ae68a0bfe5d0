#pragma once
// The government of the player's country: the regime's standing, the
// political capital that law changes cost, the five power groups with their
// satisfaction and power, and the laws with their levels as rows of buttons.
// Choosing another level sends "set_policy" when the capital suffices; the
// server's next detail record shows the result.

#include "GovernmentWindow.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

class DelegationSwitch;
class GameState;
class Net;
class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

class PolicyPanel : public GovernmentWindow {
    Q_OBJECT
public:
    static inline const QStringList GROUP_NAMES{QStringLiteral("Arbeiter"), QStringLiteral("Mittelschicht"),
                                                QStringLiteral("Unternehmer"), QStringLiteral("Landbevölkerung"),
                                                QStringLiteral("Sicherheitsapparat")};
    static constexpr double DEFAULT_COST = 25.0;

    explicit PolicyPanel(const QString& name, QWidget* parent = nullptr, GameState* state = nullptr,
                         Net* net = nullptr);
    ~PolicyPanel() override;

    void open(const QString& country, const QString& display_name);
    void refresh();

    // The tooltip of a law level.
    static QString describe(const QJsonObject& level);
    // "Wahl in %d Tagen" or "keine freien Wahlen".
    static QString election_text(const QJsonValue& next_election_day, double today);

    // For tests and tools.
    QString status_text() const;
    QString capital_text() const;
    QStringList group_lines() const;
    // The level buttons of the law with that key, in order.
    QList<QPushButton*> level_buttons(const QString& law) const;
    DelegationSwitch* delegation() const { return _delegation; }

private:
    GameState* _state;
    Net* _net;
    QString _country;
    QLabel* _status = nullptr;
    DelegationSwitch* _delegation = nullptr;
    QLabel* _capital = nullptr;
    QProgressBar* _capital_bar = nullptr;
    QVBoxLayout* _groups = nullptr;
    QVBoxLayout* _laws = nullptr;
};
