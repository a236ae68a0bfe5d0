#pragma once
// Clean names from the Factbook's "Chief of state" and "Head of government"
// texts: "President Frank-Walter STEINMEIER (since 19 March 2017)" becomes
// "Frank-Walter Steinmeier". The Factbook writes the family name (or the name
// by which a person is known) in capitals; the given names stand before it,
// the title before those.

#include <QDate>
#include <QString>
#include <QStringList>

class LeaderName {
public:
    // The person or persons the text names first ("A und B" for a shared
    // office), "vakant" for a vacant office, or "" when it names nobody.
    static QString clean(const QString& text);

    // The date of the first "since ..." in the text (a bare year or month
    // counts from its first day); invalid when there is none.
    static QDate since_date(const QString& text);

private:
    static QString name_in(const QString& piece);
    static QString strip_brackets(const QString& text);
    static bool is_capitals(const QString& token);
    static bool is_title_word(const QString& token);
    static bool is_particle(const QString& token);
    static bool is_roman_numeral(const QString& token);
    static QString capitalised(const QString& token);
    static QString bare(const QString& token);
};
