/*
 * Turns texts about office holders into plain names, and reads the date a term began, by rules on
 * the shape of words. clean() strips brackets, splits the text at semicolons and at " and ", and
 * hands each piece with a word in capitals to name_in(), which grows the name outwards from that
 * word. The predicates judge one token at a time and pass it through bare() first, so a trailing
 * comma or colon does not disturb them. since_date() works separately and needs the raw text,
 * because clean() removes the brackets in which such dates stand.
 */
#include "LeaderName.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace {

// Words of titles and offices that stand before a name. Place names that occur
// inside titles ("President of French Polynesia ...") are listed too, so that
// they are not taken for given names.
const QSet<QString>& title_words()
{
    // Entries must be in lower case, because is_title_word() lowers the token before the lookup.
    // Abbreviations keep their dot, which bare() leaves in place: "Gen." is looked up as "gen.".
    static const QSet<QString> words{
        "acting", "administrator", "affairs", "air", "amir", "archbishop", "assembly", "bishop",
        "cabinet", "capt.", "captain", "captains", "caretaker", "chair", "chairman", "chairperson",
        "chancellor", "chief", "chiefs", "city", "co-chiefs", "co-prince", "co-vice", "col.",
        "commander-in-chief", "commission", "commissioner", "commonwealth", "confederation",
        "council", "crown", "dame", "dr.", "duke", "emir", "emperor", "empress", "executive",
        "foreign", "gen.", "general", "government", "governor", "governor-general", "governorate",
        "grand", "high", "homeland", "interim", "island", "islands", "king", "lady", "leader",
        "leadership", "lieutenant", "lieutenant-governor", "lord", "lt.", "marshal", "mayor",
        "minister", "ministers", "national", "people's", "political", "polynesia", "pope",
        "premier", "presidency", "president", "presidential", "prime", "prince", "princess",
        "queen", "ratu", "regent", "safeguard", "secretary", "sir", "sovereign", "sr.", "state",
        "sultan", "superior", "supreme", "taliban", "taoiseach", "territorial", "transition",
        "transitional", "vice", "vice-marshal",
    };
    return words;
}

// Short capitalised words of titles or organisations, not names.
const QSet<QString>& acronyms()
{
    // Matched in exact case. Without this list "UK" would pass is_capitals() and be taken for a
    // family name.
    static const QSet<QString> words{"CNSP", "GNU", "UK", "US", "RN", "BFC", "UN", "EU"};
    return words;
}

} // namespace

QString LeaderName::bare(const QString& token)
{
    QString t = token;
    while (!t.isEmpty() && (t.endsWith(QLatin1Char(',')) || t.endsWith(QLatin1Char(':'))))
        t.chop(1);
    return t;
}

bool LeaderName::is_title_word(const QString& token)
{
    return title_words().contains(bare(token).toLower());
}

bool LeaderName::is_particle(const QString& token)
{
    static const QSet<QString> particles{"al", "bin", "bint", "binti", "da", "das", "de", "del",
                                         "della", "den", "der", "di", "do", "dos", "du", "e",
                                         "el", "i", "ibn", "ibni", "la", "le", "ul", "van", "von", "y"};
    return particles.contains(bare(token).toLower());
}

bool LeaderName::is_roman_numeral(const QString& token)
{
    // Family names such as "XI" match as well, so name_in() asks this only about tokens after the
    // first one in capitals.
    static const QRegularExpression roman(QStringLiteral("^[IVX]+$"));
    return roman.match(bare(token)).hasMatch();
}

bool LeaderName::is_capitals(const QString& token)
{
    // A part between hyphens written in capitals only, with two capitals in a
    // row ("STEINMEIER", "al-BURHAN"; not the initials "J.M.").
    const QString t = bare(token);
    // One qualifying part is enough. In "al-BURHAN" the part "al" fails and "BURHAN" passes; in
    // "J.M." the dot resets the run, so it never gets beyond 1.
    for (const QString& part : t.split(QLatin1Char('-'))) {
        int run = 0;
        int longest = 0;
        bool lower = false;
        for (const QChar c : part) {
            run = c.isUpper() ? run + 1 : 0;
            longest = std::max(longest, run);
            lower = lower || c.isLower();
        }
        if (longest >= 2 && !lower)
            return true;
    }
    return false;
}

QString LeaderName::capitalised(const QString& token)
{
    QStringList parts = bare(token).split(QLatin1Char('-'));
    for (QString& part : parts) {
        bool lower = false;
        for (const QChar c : part)
            lower = lower || c.isLower();
        // A part with lower-case letters is already in its final form, so "al-BURHAN" becomes
        // "al-Burhan". The check for an empty part, as left by a trailing hyphen, protects the
        // access to out[0] below.
        if (lower || part.isEmpty())
            continue;
        QString out = part.toLower();
        out[0] = out[0].toUpper();
        // "O'NEILL" -> "O'Neill"; "MULI'AKA'AKA" stays "Muli'aka'aka".
        if (out.size() > 2 && out[1] == QLatin1Char('\''))
            out[2] = out[2].toUpper();
        part = out;
    }
    return parts.join(QLatin1Char('-'));
}

QString LeaderName::strip_brackets(const QString& text)
{
    static const QRegularExpression inner(QStringLiteral(R"(\([^()]*\)|\[[^\[\]]*\])"));
    QString t = text;
    // The pattern matches only brackets without others of their kind inside, so nested ones go
    // level by level: "A (b (c) d) E" loses "(c)" in the first pass and the rest in the second. An
    // unpaired bracket stays.
    for (;;) {
        const QString next = QString(t).replace(inner, QStringLiteral(" "));
        if (next == t)
            break;
        t = next;
    }
    return t.simplified();
}

// Finds the first token in capitals as an anchor, then extends the name to the left and to the
// right of it. In "President Frank-Walter STEINMEIER" the anchor is token 2, token 1 joins as a
// given name and the title word at 0 stops the walk.
QString LeaderName::name_in(const QString& piece)
{
    QStringList tokens = piece.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    int start = -1;
    for (int i = 0; i < tokens.size(); ++i) {
        if (!is_capitals(tokens[i]) || acronyms().contains(bare(tokens[i])))
            continue;
        if (i + 1 < tokens.size() && is_title_word(tokens[i + 1]))
            continue; // an organisation before a title: "CNSP Prime Minister"
        start = i;
        break;
    }

    if (start < 0) {
        // No capitals: the name follows the title words ("Prime Minister Manuel Osa Nsue Nsua").
        int i = 0;
        // Lower-case words such as "of" are skipped along with the titles. If nothing else
        // follows, the result is an empty string.
        while (i < tokens.size() && (is_title_word(tokens[i]) || !tokens[i][0].isUpper()))
            ++i;
        QStringList rest = tokens.mid(i);
        for (QString& t : rest)
            t = bare(t);
        return rest.join(QLatin1Char(' '));
    }

    auto is_connector = [](const QString& t) {
        static const QSet<QString> connectors{"of", "the", "for", "and", "to"};
        return connectors.contains(t);
    };
    auto is_nickname = [](const QString& t) { return t.startsWith(QLatin1Char('"')); };

    // Given names before the capitals.
    int first = start;
    // Walks left over at most five tokens, so a long title that slips through the word list cannot
    // be swallowed whole.
    for (int i = start - 1; i >= 0 && start - i <= 5; --i) {
        const QString& t = tokens[i];
        if (is_title_word(t) || t.endsWith(QLatin1Char(',')))
            break;
        const bool name_like = t[0].isUpper() || is_particle(t) || t.startsWith(QLatin1String("d'"))
                               || is_nickname(t);
        if (!name_like)
            break;
        if (i > 0 && is_connector(tokens[i - 1]) && !is_nickname(t))
            break; // "... Government of Spain Pedro SANCHEZ": "Spain" belongs to the title
        first = i;
    }

    // Further names after the capitals ("XI Jinping", "al-BURHAN Abd-al-Rahman").
    int last = start;
    // A comma directly after the anchor closes the name; only a "Jr." or "Sr." behind it is still
    // picked up below.
    if (!tokens[start].endsWith(QLatin1Char(','))) {
        for (int i = start + 1; i < tokens.size(); ++i) {
            const QString& t = tokens[i];
            const bool name_like = t[0].isUpper() || is_particle(t) || t.startsWith(QLatin1String("al-"))
                                   || t.startsWith(QLatin1String("d'"));
            if (!name_like)
                break;
            last = i;
            // The token with the comma still belongs to the name, but nothing after it does.
            if (t.endsWith(QLatin1Char(',')))
                break;
        }
    }
    // "Surangel WHIPPS, Jr."
    if (last + 1 < tokens.size() && (tokens[last + 1] == QLatin1String("Jr.") || tokens[last + 1] == QLatin1String("Sr.")))
        ++last;

    QStringList out;
    for (int i = first; i <= last; ++i) {
        const QString& t = tokens[i];
        // Nicknames in quotes let the walk to the left pass through to the given names beyond
        // them, but are not part of the result.
        if (is_nickname(t))
            continue;
        if (is_capitals(t)) {
            // The anchor itself is always written as a name, hence the test for later tokens: "XI
            // Jinping" gives "Xi Jinping", and "VAN DER BELLEN" gives "Van der Bellen".
            if (i > start && is_roman_numeral(t))
                out << bare(t);                  // "CHARLES III"
            else if (i > start && is_particle(t))
                out << bare(t).toLower();        // "VAN DER BELLEN", "MUHAMMAD BIN SALMAN"
            else
                out << capitalised(t);
        } else {
            out << bare(t);
        }
    }
    return out.join(QLatin1Char(' '));
}

QString LeaderName::clean(const QString& text)
{
    const QString simple = text.simplified();
    if (simple.isEmpty() || simple == QLatin1String("None"))
        return {};

    const QString stripped = strip_brackets(simple);
    const QStringList segments = stripped.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (segments.isEmpty())
        return {};

    // The first segment names the office holder; a segment that begins with
    // "and" names a second one who shares the office (Andorra's co-princes).
    QStringList holders{segments[0]};
    for (int i = 1; i < segments.size(); ++i) {
        // Drops the leading "and " so that the holder starts with the title or name. Other
        // segments are ignored.
        if (segments[i].trimmed().startsWith(QLatin1String("and ")))
            holders << segments[i].trimmed().mid(4);
    }

    static const QRegularExpression represented(QStringLiteral(R"(,?\s+represented by\b.*$)"));
    QStringList names;
    for (QString holder : holders) {
        // Cuts off "represented by" and all that follows, since that names a deputy and not the
        // holder.
        holder.replace(represented, QString());
        // "Matteo ROSSI and Lorenzo BUGLI" are two people; "Sultan and Prime
        // Minister HAITHAM ..." is one: a part without capitals is title.
        const QStringList parts = holder.split(QStringLiteral(" and "));
        // Collects parts without a name until one with a name arrives. "Sultan" waits here and is
        // then joined with "Prime Minister HAITHAM ...", so name_in() sees the full title and one
        // person results.
        QString pending;
        for (const QString& part : parts) {
            const QString joined = pending.isEmpty() ? part : pending + QStringLiteral(" and ") + part;
            bool has_name = false;
            for (const QString& t : part.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                has_name = has_name || (is_capitals(t) && !acronyms().contains(bare(t)));
            if (!has_name) {
                pending = joined;
                continue;
            }
            pending.clear();
            const QString name = name_in(joined.trimmed());
            if (!name.isEmpty() && !names.contains(name))
                names << name;
        }
        // Text left over without capitals is tried only while no name has been found; after a name
        // it would be mere title text. This is how names written without capitals get through.
        if (!pending.isEmpty() && names.isEmpty()) {
            const QString name = name_in(pending.trimmed());
            if (!name.isEmpty() && !names.contains(name))
                names << name;
        }
    }
    // Looks at the text from before the brackets were stripped, because the marker itself stands
    // in brackets.
    if (names.isEmpty() && simple.contains(QLatin1String("(vacant)")))
        return QStringLiteral("vakant");
    return names.join(QStringLiteral(" und "));
}

QDate LeaderName::since_date(const QString& text)
{
    // Only the year is required. "since 19 March 2017" fills all three groups, while "since 2017"
    // leaves day and month empty and counts as 1 January.
    static const QRegularExpression since(
        QStringLiteral(R"(\bsince\s+(?:(\d{1,2})\s+)?(?:([A-Za-z]{3,9})\.?\s+)?(\d{4})\b)"));
    const QRegularExpressionMatch m = since.match(text);
    if (!m.hasMatch())
        return {};
    static const QStringList months{"jan", "feb", "mar", "apr", "may", "jun",
                                    "jul", "aug", "sep", "oct", "nov", "dec"};
    int month = 1;
    if (!m.captured(2).isEmpty()) {
        // Three letters identify the month, so "Sept" and "September" both give 9. An unknown word
        // gives index -1, hence month 0, and the date is rejected.
        month = static_cast<int>(months.indexOf(m.captured(2).left(3).toLower())) + 1;
        if (month <= 0)
            return {};
    }
    const int day = m.captured(1).isEmpty() ? 1 : m.captured(1).toInt();
    // A day that the month does not have gives an invalid QDate, which callers must treat like a
    // missing date.
    return QDate(m.captured(3).toInt(), month, day);
}
