#pragma once
// The fiscal policy of a country: three tax rates, the primary budget and its
// split over seven categories, repression and bilateral sanctions, with the
// country's current fiscal figures in a summary line. It sends nothing
// itself: the scene turns apply_requested and sanction_requested into the
// server's commands, and the server's next detail record comes back through
// update_detail.

#include "GovernmentWindow.h"

#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>
#include <array>

class DelegationSwitch;
class GridSlider;
class QComboBox;
class QLabel;
class QPushButton;

class BudgetPanel : public GovernmentWindow {
    Q_OBJECT
public:
    static inline const QStringList CATEGORY_ORDER{
        QStringLiteral("social"),         QStringLiteral("health"),         QStringLiteral("education"),
        QStringLiteral("defense"),        QStringLiteral("infrastructure"), QStringLiteral("administration"),
        QStringLiteral("research"),
    };
    static inline const QStringList CATEGORY_LABELS{
        QStringLiteral("Soziales"),       QStringLiteral("Gesundheit"), QStringLiteral("Bildung"),
        QStringLiteral("Verteidigung"),   QStringLiteral("Infrastruktur"), QStringLiteral("Verwaltung"),
        QStringLiteral("Forschung"),
    };
    static inline const QString NO_DATA = QStringLiteral("Keine Simulationsdaten – Server verbunden?");
    static constexpr double DEFAULT_TOTAL = 20.0;

    explicit BudgetPanel(const QString& name, QWidget* parent = nullptr);
    ~BudgetPanel() override;

    void open(const QString& code, const QString& display_name, const QJsonObject& detail,
              const QMap<QString, QString>& targets = {});
    // A new detail record: summary and sanctions follow it; the sliders keep
    // the player's unapplied edits, except right after "Übernehmen", when they
    // show what the server made of them, and while the administration runs
    // the budget and the player has not touched a slider, when they follow
    // its decisions.
    void update_detail(const QJsonObject& detail);
    bool is_open_for(const QString& code) const;

    // For tests and tools.
    GridSlider* slider(const QString& key) const { return _sliders.value(key); }
    QString value_text(const QString& key) const;
    QString summary_text() const;
    QString sanction_text() const;
    QPushButton* sanction_button() const { return _sanction_button; }
    QComboBox* target_list() const { return _targets; }
    DelegationSwitch* delegation() const { return _delegation; }
    void apply() { _apply(); }
    void reset() { _load_sliders(); }

Q_SIGNALS:
    void apply_requested(const QString& code, const QJsonObject& taxes, const QJsonObject& budget);
    void sanction_requested(const QString& code, const QString& target, bool active);

private:
    GridSlider* _add_slider(const QString& key, const QString& caption, double low, double high, double step);
    void _load_sliders();
    void _write_summary();
    void _update_sanction_part();
    void _apply();
    QStringList _imposed() const;
    QStringList _received() const;

    QString _code;
    QJsonObject _detail;
    bool _reload_after_apply = false;
    // Whether a slider holds another value than the last load gave it.
    bool _edited() const;
    QMap<QString, double> _loaded;
    DelegationSwitch* _delegation = nullptr;
    QMap<QString, GridSlider*> _sliders;
    QMap<QString, QLabel*> _values;
    QLabel* _summary = nullptr;
    QComboBox* _targets = nullptr;
    QPushButton* _sanction_button = nullptr;
    QLabel* _sanction_text = nullptr;
};
