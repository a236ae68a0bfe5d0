#pragma once
// The raw-material trade of the player's country: world prices, production,
// consumption, exports and imports of the six goods with export quotas and
// tariffs, strategic reserves, supply contracts with the partner selected on
// the globe, running contracts with cancel, and arms sales of the selected
// unit. Every figure is the server's; the sliders send on release only and
// show the server's values again with the next push.

#include "GovernmentWindow.h"

#include <QHash>
#include <QSet>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class DelegationSwitch;
class GameState;
class GridSlider;
class Net;
class QComboBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QTabWidget;
class QVBoxLayout;

class TradePanel : public GovernmentWindow {
    Q_OBJECT
public:
    using NameLookup = std::function<QString(const QString& code)>;
    struct Good {
        const char* key;
        const char* name;
        const char* unit;
    };
    static const std::vector<Good>& GOODS();

    explicit TradePanel(const QString& name, QWidget* parent = nullptr, GameState* state = nullptr,
                        Net* net = nullptr);
    ~TradePanel() override;

    // The unit selected on the globe, or -1.
    std::function<qint64()> selected_unit = [] { return qint64(-1); };

    void open(const QString& country, const QString& display_name);
    void set_partner(const QString& code);
    void set_name_lookup(NameLookup lookup);
    void refresh();

    // Pure texts, for the cells and for tests.
    static QString price_text(double index);
    static int reach_days(double reserve, double demand);

    // For tests and tools.
    const QString& partner() const { return _partner; }
    QString balance_text() const;
    QString arms_text() const;
    QPushButton* sell_unit_button() const { return _sell_unit; }
    QPushButton* buy_button() const { return _buy; }
    QPushButton* sell_button() const { return _sell; }
    QComboBox* good_choice() const { return _good; }
    QTabWidget* tabs() const { return _tabs; }
    DelegationSwitch* delegation() const { return _delegation; }
    // The slider of a good and field ("quota", "tariff", "reserve_rate").
    GridSlider* slider(const QString& good, const QString& field) const;
    QStringList contract_lines() const;
    QStringList market_row(int row) const;
    QString reserve_reach(const QString& good) const;

Q_SIGNALS:
    void build_requested();

private:
    QJsonObject _own_detail();
    void _build_market(const QJsonObject& resources);
    void _build_reserves(const QJsonObject& resources);
    void _build_partners(const QJsonObject& detail);
    void _update_arms();
    GridSlider* _policy_slider(const QString& good, const QString& field, double low, double high, double loaded,
                               QLabel* value);
    QString _name(const QString& code) const;

    GameState* _state;
    Net* _net;
    NameLookup _names;
    QString _country;
    QString _partner;
    QJsonObject _own;
    bool _dragging = false;
    // Commands of this panel still waiting for their answer; a refusal redraws the server's values.
    QSet<qint64> _pending;
    QSet<qint64> _lever_pending;  // of them, "set_trade_policy"
    void _send(const QString& command, const QJsonObject& args);
    QHash<QString, GridSlider*> _sliders;
    QHash<QString, QLabel*> _reach;
    QLabel* _balance = nullptr;
    DelegationSwitch* _delegation = nullptr;
    QTabWidget* _tabs = nullptr;
    QGridLayout* _market = nullptr;
    QGridLayout* _reserves = nullptr;
    QVBoxLayout* _partners = nullptr;
    QLabel* _partner_line = nullptr;
    QComboBox* _good = nullptr;
    QPushButton* _buy = nullptr;
    QPushButton* _sell = nullptr;
    QVBoxLayout* _contracts = nullptr;
    QLabel* _arms = nullptr;
    QPushButton* _sell_unit = nullptr;
};
