#pragma once
// The switch "Automatik" of a government panel: it hands one area of the own
// country (budget, trade or policy) to the administration, the server's
// rule-based government, and takes it back. It sends "delegate" itself and
// shows only the server's state: a switch the server has not confirmed
// returns to that state when the command is refused or cannot be sent. While
// the area is delegated a banner says so.

#include <QFrame>
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QStringList>

class Net;
class QCheckBox;
class QLabel;

class DelegationSwitch : public QFrame {
    Q_OBJECT
public:
    static inline const QString CAPTION = QStringLiteral("Automatik");
    static inline const QString BANNER = QStringLiteral("Von der Verwaltung geführt");
    // The areas in the server's order, and how the player reads them.
    static inline const QStringList AREAS{QStringLiteral("budget"), QStringLiteral("trade"), QStringLiteral("policy")};
    static inline const QStringList AREA_NAMES{QStringLiteral("Haushalt"), QStringLiteral("Handel"),
                                               QStringLiteral("Gesetze")};

    // `hint` says what the administration does in the area.
    DelegationSwitch(const QString& area, const QString& hint, QWidget* parent = nullptr, Net* net = nullptr);
    ~DelegationSwitch() override;

    // Whether a detail record names the area as delegated ("delegation" →
    // area is true); false for anything else.
    static bool delegated_in(const QJsonObject& detail, const QString& area);
    // The names of the delegated areas, in AREAS order.
    static QStringList delegated_names(const QJsonObject& detail);

    void set_net(Net* net) { _net = net; }
    // The country the switch acts for.
    void set_country(const QString& code);
    // Shows the server's state from a detail record of the switch's country
    // (records of other countries are ignored).
    void show_state(const QJsonObject& detail);
    bool delegated() const { return _delegated; }
    // The server accepted a hand change in the area, which ends its
    // delegation: shown at once, for the detail that says so may come later.
    void taken_back();

    // For tests and tools.
    QCheckBox* toggle() const { return _toggle; }
    bool banner_shown() const;
    QString banner_text() const;

private:
    void _on_toggled(bool on);
    void _show(bool delegated);

    QString _area;
    Net* _net;
    QString _country;
    bool _delegated = false;
    QSet<qint64> _pending;
    QCheckBox* _toggle = nullptr;
    QFrame* _banner = nullptr;
    QLabel* _banner_title = nullptr;
};
