#pragma once
// The panel on the left with which a player chooses the country to govern:
// every country the simulation runs and nobody governs, the twelve
// best-known first, the key figures of the highlighted one, and the claim on
// confirmation (which the game scene sends).

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

class GameState;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class CountryPicker : public QWidget {
    Q_OBJECT
public:
    static inline const QStringList QUICK{"USA", "CHN", "DEU", "IND", "RUS", "JPN",
                                          "BRA", "FRA", "GBR", "TUR", "NGA", "IDN"};
    static constexpr int MIN_WIDTH = 400;
    static constexpr int TOP = 70;
    static constexpr int BOTTOM = 104;

    using NameLookup = std::function<QString(const QString& code)>;

    explicit CountryPicker(const QString& name, QWidget* parent = nullptr);
    ~CountryPicker() override;

    void set_name_lookup(NameLookup lookup) { names = std::move(lookup); }
    // The store it reads; the process's game state unless set.
    void set_state(const GameState* state) { _state = state; }

    void refresh();
    void select(const QString& code);
    const QString& highlighted() const { return _highlighted; }

    // The list's codes in order, the information text, the button.
    QStringList listed_codes() const;
    QString info_text() const;
    QPushButton* confirm_button() const { return _confirm; }
    QLineEdit* filter_field() const { return _filter; }
    QListWidget* list() const { return _list; }

    NameLookup names;

Q_SIGNALS:
    void country_focused(const QString& code);
    void country_confirmed(const QString& code);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const GameState* _gs() const;
    QString _name(const QString& code) const;
    void _place();

    const GameState* _state = nullptr;
    QString _highlighted;
    QLineEdit* _filter = nullptr;
    QListWidget* _list = nullptr;
    QLabel* _info = nullptr;
    QPushButton* _confirm = nullptr;
    bool _refreshing = false;
};
