#pragma once
// The side window from which the player chooses a building to erect in the
// own country, listing the country's buildings with their construction
// state. It owns the placing mode: while a type is chosen the scene shows
// its ghost under the pointer and a click on the globe places it (the spot
// check and the "build" command are the scene's); the panel sends nothing.

#include "SideWindow.h"

#include <QString>
#include <functional>

class GameState;
class ProvinceData;
class QLabel;
class QPushButton;
class QVBoxLayout;

class BuildPanel : public SideWindow {
    Q_OBJECT
public:
    using NameLookup = std::function<QString(const QString& code)>;

    explicit BuildPanel(const QString& name = QStringLiteral("BuildPanel"), QWidget* parent = nullptr);
    ~BuildPanel() override;

    void open(const QString& code);
    void set_name_lookup(NameLookup lookup) { _names = std::move(lookup); }
    void set_provinces(const ProvinceData* provinces) { _provinces = provinces; }
    QLabel* title() const { return _title; }

    bool is_placing() const { return !_placing.isEmpty(); }
    const QString& placing_type() const { return _placing; }
    void begin_placing(const QString& key);
    // Ends placing (and says so); nothing when not placing.
    void cancel();

    // For tests: the type rows' buttons in list order, the hint and the building lines.
    const QList<QPushButton*>& type_buttons() const { return _type_buttons; }
    QLabel* hint() const { return _hint; }
    QStringList building_lines() const;

Q_SIGNALS:
    void placing_changed(bool active);

private:
    void _rebuild();
    void _toggle(const QString& key);

    GameState* _state;
    NameLookup _names;
    const ProvinceData* _provinces = nullptr;
    QString _country;
    QString _placing;

    QLabel* _title = nullptr;
    QLabel* _hint = nullptr;
    QVBoxLayout* _types = nullptr;
    QVBoxLayout* _buildings = nullptr;
    QList<QPushButton*> _type_buttons;
    QList<QLabel*> _building_labels;
};
