#pragma once
// The column of incoming offers at the top centre: one card per offer of
// another country (at most three, then a line with the number of the rest),
// each with "Annehmen" and "Ablehnen". The answer goes straight to the server
// as "respond_offer"; the server's next offers list no longer holds the
// offer, and the card goes with it. A refused answer brings the card back as
// the server still has it.

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

class GameState;
class Net;
class QLabel;
class QPushButton;
class QVBoxLayout;

class OffersPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int MAX_CARDS = 3;
    static constexpr int TOP = 150;
    static constexpr int WIDTH = 328;
    static constexpr int SPACING = 8;

    // Offer kind → its German name, offer term → its German text.
    static const QHash<QString, QString>& KIND_NAMES();
    static const QHash<QString, QString>& TERM_NAMES();
    // "bietet an: %s", with " (%s)" for a term.
    static QString offer_line(const QJsonObject& offer);

    using NameLookup = std::function<QString(const QString& code)>;

    explicit OffersPanel(const QString& name, QWidget* parent = nullptr, GameState* state = nullptr,
                         Net* net = nullptr);
    ~OffersPanel() override;

    void set_name_lookup(NameLookup lookup);
    void rebuild();

    // For tests and tools: per card "<sender>|<offer line>", the "+ weitere" line
    // (empty when there is none), a card's buttons.
    QStringList card_texts() const { return _card_texts; }
    QString more_text() const;
    QPushButton* accept_button(int card) const;
    QPushButton* decline_button(int card) const;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // As tall as the cards need (also once the theme has styled them), then placed.
    void _fit();
    QWidget* _make_card(const QJsonObject& offer);
    void _respond(const QList<QPushButton*>& buttons, qint64 id, bool accept);
    void _on_ack(qint64 seq, bool ok);
    QString _name(const QString& code) const;
    void _place();

    GameState* _state;
    Net* _net;
    NameLookup _names;
    QVBoxLayout* _column = nullptr;
    QList<QWidget*> _cards;
    QLabel* _more = nullptr;
    QList<QPushButton*> _accept;
    QList<QPushButton*> _decline;
    QStringList _card_texts;
    // Answers sent and not yet acknowledged.
    QSet<qint64> _pending;
};
