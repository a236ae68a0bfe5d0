/*
 * Supplies the starting state of the world's relations as literal tables. The functions share no
 * state and can be called in any order; those returning rows build them anew on each call. The
 * text in the rows points at string literals, so it lives as long as the program and nobody has to
 * free it. Country lists are single strings that codes() splits. Nothing here compares a code with
 * the map, so a mistyped one passes through unnoticed at this point.
 */
#include "StartDiplomacy.h"

namespace start_diplomacy {

// Members on 2026-01-01, from the organisations' own member lists.
QVector<OrgRow> organisations()
{
    // Long member lists are adjacent literals the compiler joins, so each part but the last must
    // end in a space, or two codes merge into one. The ids are looked up elsewhere by their text:
    // growth_points asks for "EU", and renaming that row would cost its members 0.8 points.
    return {
        {"UN", "Vereinte Nationen", "organisation",
         "AFG ALB DZA AND AGO ATG ARG ARM AUS AUT AZE BHS BHR BGD BRB BLR BEL BLZ BEN BTN BOL BIH BWA BRA BRN BGR "
         "BFA BDI CPV KHM CMR CAN CAF TCD CHL CHN COL COM COG CRI CIV HRV CUB CYP CZE PRK COD DNK DJI DMA DOM ECU "
         "EGY SLV GNQ ERI EST SWZ ETH FJI FIN FRA GAB GMB GEO DEU GHA GRC GRD GTM GIN GNB GUY HTI HND HUN ISL IND "
         "IDN IRN IRQ IRL ISR ITA JAM JPN JOR KAZ KEN KIR KWT KGZ LAO LVA LBN LSO LBR LBY LIE LTU LUX MDG MWI MYS "
         "MDV MLI MLT MHL MRT MUS MEX FSM MCO MNG MNE MAR MOZ MMR NAM NRU NPL NLD NZL NIC NER NGA MKD NOR OMN PAK "
         "PLW PAN PNG PRY PER PHL POL PRT QAT KOR MDA ROU RUS RWA KNA LCA VCT WSM SMR STP SAU SEN SRB SYC SLE SGP "
         "SVK SVN SLB SOM ZAF SDS ESP LKA SDN SUR SWE CHE SYR TJK TZA THA TLS TGO TON TTO TUN TUR TKM TUV UGA UKR "
         "ARE GBR USA URY UZB VUT VEN VNM YEM ZMB ZWE"},
        {"NATO", "NATO", "alliance",
         "ALB BEL BGR CAN HRV CZE DNK EST FIN FRA DEU GRC HUN ISL ITA LVA LTU LUX MNE NLD MKD NOR POL PRT ROU SVK "
         "SVN ESP SWE TUR GBR USA"},
        {"EU", "Europäische Union", "union",
         "AUT BEL BGR HRV CYP CZE DNK EST FIN FRA DEU GRC HUN IRL ITA LVA LTU LUX MLT NLD POL PRT ROU SVK SVN ESP SWE"},
        {"BRICS", "BRICS", "economic", "BRA RUS IND CHN ZAF EGY ETH IRN ARE IDN"},
        {"CSTO", "Organisation des Vertrags über kollektive Sicherheit", "alliance", "RUS BLR ARM KAZ KGZ TJK"},
        {"AES", "Allianz der Sahelstaaten", "alliance", "MLI BFA NER"},
        {"AU", "Afrikanische Union", "union",
         "DZA AGO BEN BWA BFA BDI CPV CMR CAF TCD COM COG COD CIV DJI EGY GNQ ERI SWZ ETH GAB GMB GHA GIN GNB KEN "
         "LSO LBR LBY MDG MWI MLI MRT MUS MAR MOZ NAM NER NGA RWA SAH STP SEN SYC SLE SOM ZAF SDS SDN TZA TGO TUN "
         "UGA ZMB ZWE"},
        {"ASEAN", "ASEAN", "economic", "BRN KHM IDN LAO MYS MMR PHL SGP THA VNM TLS"},
        {"ARAB", "Arabische Liga", "organisation",
         "DZA BHR COM DJI EGY IRQ JOR KWT LBN LBY MRT MAR OMN PSX QAT SAU SOM SDN SYR TUN ARE YEM"},
        {"SCO", "Shanghaier Organisation für Zusammenarbeit", "organisation", "CHN RUS IND PAK KAZ KGZ TJK UZB IRN BLR"},
        {"MERCOSUR", "Mercosur", "economic", "ARG BRA PRY URY BOL"},
        {"OPEC", "OPEC", "economic", "DZA COG GNQ GAB IRN IRQ KWT LBY NGA SAU ARE VEN"},
        {"EAEU", "Eurasische Wirtschaftsunion", "economic", "RUS BLR KAZ KGZ ARM"},
        {"GCC", "Golf-Kooperationsrat", "union", "BHR KWT OMN QAT SAU ARE"},
        {"COMMONWEALTH", "Commonwealth of Nations", "organisation",
         "ATG AUS BHS BGD BRB BLZ BWA BRN CMR CAN CYP DMA SWZ FJI GAB GMB GHA GRD GUY IND JAM KEN KIR LSO MWI MYS "
         "MDV MLT MUS MOZ NAM NRU NZL NGA PAK PNG RWA KNA LCA VCT WSM SYC SLE SGP SLB ZAF LKA TGO TON TTO TUV UGA "
         "GBR TZA VUT ZMB"},
    };
}

// Bilateral treaties in force: mutual defence treaties outside the
// alliances above, and the free-trade agreements of North America and
// Australasia.
QVector<TreatyRow> treaties()
{
    // A row joins exactly two countries, so the North American agreement takes three rows.
    // growth_points compares the kind with "trade_agreement" letter by letter. It counts an
    // agreement in full after 1095 days, and even the youngest ones here, of 2020-07-01, were
    // signed longer ago than that on the start date.
    return {
        {"defense_pact", "USA", "JPN", "1960-01-19", 0.0},
        {"defense_pact", "USA", "KOR", "1953-10-01", 0.0},
        {"defense_pact", "USA", "PHL", "1951-08-30", 0.0},
        {"defense_pact", "USA", "AUS", "1951-09-01", 0.0},
        {"defense_pact", "AUS", "NZL", "1951-09-01", 0.0},
        {"defense_pact", "CHN", "PRK", "1961-07-11", 0.0},
        {"defense_pact", "RUS", "PRK", "2024-06-19", 0.0},
        {"defense_pact", "RUS", "BLR", "2024-12-06", 0.0},
        {"defense_pact", "SAU", "PAK", "2025-09-17", 0.0},
        {"trade_agreement", "USA", "MEX", "2020-07-01", 0.0},
        {"trade_agreement", "USA", "CAN", "2020-07-01", 0.0},
        {"trade_agreement", "CAN", "MEX", "2020-07-01", 0.0},
        {"trade_agreement", "AUS", "NZL", "1983-01-01", 0.0},
        {"trade_agreement", "JPN", "AUS", "2015-01-15", 0.0},
        {"trade_agreement", "CHN", "PAK", "2007-07-01", 0.0},
        {"non_aggression", "CHN", "RUS", "2001-07-16", 0.0},
    };
}

// Economic sanctions in force (trade measures of the EU, the United States
// and their partners; Russia's counter-measures). Syria's were lifted in
// 2025 and are not included.
QVector<SanctionRow> sanctions()
{
    // Sanctions run one way, from imposers to targets, so Russia's counter-measures need their own
    // row. "EU" is not a country code and has to be expanded: the first row stands for 27 members
    // and ten other countries, 37 imposers in all. The last row has it among the targets too.
    return {
        {"EU USA GBR CAN JPN AUS NZL NOR CHE KOR ISL", "RUS"},
        {"EU USA GBR CAN NOR CHE", "BLR"},
        {"EU USA GBR CAN AUS", "IRN"},
        {"EU USA GBR JPN KOR AUS CAN", "PRK"},
        {"EU USA GBR CAN", "MMR"},
        {"USA", "VEN CUB NIC"},
        {"RUS", "USA GBR CAN NOR AUS EU"},
    };
}

// Under UN sanctions regimes: North Korea (1718), Iran (restored in
// September 2025), Libya and South Sudan (arms embargoes).
const char* un_sanctioned() { return "PRK IRN LBY SDS"; }

// The order carries meaning: the first five codes are the permanent members and the ten after them
// the elected ones, so a sorted list would lose that difference.
const char* security_council() { return "USA GBR FRA RUS CHN BHR COL COD LVA LBR DNK GRC PAK PAN SOM"; }

// Wars between states on the start date. Only Russia's war against Ukraine
// is fought; the provinces listed are those Russia holds wholly or mostly.
QVector<WarRow> wars()
{
    // Province names contain spaces, as in "Autonome Republik Krim", hence the '|' between them;
    // codes() would tear them apart. The six provinces also weigh on growth through
    // occupied_share: if the defender had 27 provinces, the share would be 6 / 27 = 0.22 and the
    // loss about 1.8 points.
    return {
        {"Russisch-Ukrainischer Krieg", "RUS", "UKR", "2022-02-24",
         "Autonome Republik Krim|Sewastopol|Luhansk|Donezk|Saporischschja|Cherson"},
    };
}

// Wars of 2025 that ended in a ceasefire.
QVector<TruceRow> truces()
{
    // With two years from each ceasefire, all of these still run on the start date. The one
    // between ISR and LBN is the first to lapse, on 2026-11-27, and the one between THA and KHM
    // the last, on 2027-12-27.
    return {
        {"IND", "PAK", "2025-05-10"},
        {"ISR", "IRN", "2025-06-24"},
        {"THA", "KHM", "2025-12-27"},
        {"ARM", "AZE", "2025-08-08"},
        {"COD", "RWA", "2025-06-27"},
        {"ISR", "LBN", "2024-11-27"},
    };
}

// Long-standing hostilities and claims that weigh on opinions beyond
// treaties and sanctions.
QVector<RivalryRow> rivalries()
{
    // Despite the name the table also holds friendships: a negative number lowers the opinion, a
    // positive one raises it. The values run from -60 to 40.
    return {
        {"RUS", "UKR", -40}, {"ISR", "IRN", -60}, {"USA", "IRN", -40}, {"USA", "PRK", -40}, {"KOR", "PRK", -50},
        {"JPN", "PRK", -40}, {"IND", "PAK", -45}, {"CHN", "TWN", -45}, {"ARM", "AZE", -35}, {"SAU", "IRN", -20},
        {"MAR", "DZA", -25}, {"GRC", "TUR", -10}, {"CYP", "TUR", -25}, {"CHN", "JPN", -20}, {"CHN", "IND", -15},
        {"USA", "CHN", -20}, {"USA", "VEN", -35}, {"USA", "CUB", -25}, {"ETH", "ERI", -25}, {"SRB", "KOS", -40},
        {"ISR", "PSX", -50}, {"ISR", "SYR", -30}, {"COD", "RWA", -30}, {"SDN", "SDS", -20}, {"THA", "KHM", -25},
        {"VEN", "GUY", -30}, {"AFG", "PAK", -25}, {"RUS", "GEO", -30}, {"RUS", "MDA", -15}, {"CHN", "PHL", -25},
        {"CHN", "VNM", -10}, {"EGY", "ETH", -15}, {"PRK", "USA", -30}, {"RUS", "POL", -20}, {"RUS", "LTU", -20},
        {"RUS", "EST", -20}, {"RUS", "LVA", -20}, {"RUS", "FIN", -15}, {"RUS", "GBR", -15}, {"RUS", "USA", -15},
        {"USA", "CAN", 25}, {"USA", "GBR", 20}, {"USA", "ISR", 35}, {"RUS", "BLR", 40}, {"CHN", "PAK", 30},
        {"CHN", "RUS", 25}, {"RUS", "IRN", 20}, {"RUS", "PRK", 30}, {"DEU", "FRA", 15}, {"AUS", "NZL", 25},
        {"ARE", "SAU", 15}, {"TUR", "AZE", 35}, {"IND", "RUS", 15}, {"CUB", "VEN", 25},
    };
}

// The present EU members are in this list too, so a country found here may already have joined;
// whoever uses it to pick applicants has to test membership separately.
const char* european()
{
    // The space after ITA keeps the two joined literals from running together as "ITAKOS".
    return "ALB AND ARM AUT AZE BEL BIH BGR BLR CHE CYP CZE DEU DNK ESP EST FIN FRA GBR GEO GRC HRV HUN IRL ISL ITA "
           "KOS LIE LTU LUX LVA MCO MDA MKD MLT MNE NLD NOR POL PRT ROU RUS SMR SRB SVK SVN SWE TUR UKR VAT";
}

// Splits at single spaces and drops empty parts, so doubled or trailing spaces do no harm and an
// empty list gives no entries: "PRK IRN LBY SDS" becomes four. Reading as Latin-1 is enough for
// plain ASCII codes, but would garble the umlauts in the organisations' names if these are stored
// as UTF-8.
QStringList codes(const char* list) { return QString::fromLatin1(list).split(QLatin1Char(' '), Qt::SkipEmptyParts); }

} // namespace start_diplomacy
