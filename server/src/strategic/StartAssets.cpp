/*
 * Builds the state of the programmes at the start of a game from fixed tables and from the economy
 * of each country. The init method replaces the old state, makes one entry per country and then
 * adds deposits, known technologies, warheads with their launch sites, and satellites.
 * Technologies all go through ResearchRules::grant, which adds prerequisites and accepts repeats,
 * so the lists may overlap. Rows for countries or places the world does not have are skipped. No
 * random numbers are drawn here, so the same world gives the same start.
 */
#include "StartAssets.h"

#include "BuildingTypes.h"
#include "Laws.h"
#include "ResearchRules.h"
#include "TechTree.h"
#include "World.h"

#include <algorithm>
#include <cmath>

namespace {

// The country code limits the search for a province, and the point and radius describe a circle on
// the globe. Names are UTF-8 and may hold umlauts; good and country are plain ASCII.
struct DepositRow {
    const char* good;
    const char* country;
    const char* name;
    double lat, lon, radius_km;
};

// Centres of the producing regions (approximate), after the USGS Mineral
// Commodity Summaries 2025 and the EIA country analyses; see RULES.md.
const DepositRow DEPOSITS[] = {
    // Oil
    {"oil", "USA", "Permian-Becken", 31.8, -102.4, 300},
    {"oil", "USA", "Bakken", 48.0, -103.0, 250},
    {"oil", "USA", "Prudhoe Bay", 70.2, -148.5, 200},
    {"oil", "SAU", "Ghawar", 25.4, 49.3, 220},
    {"oil", "RUS", "Westsibirien", 61.0, 73.0, 600},
    {"oil", "CAN", "Athabasca-Ölsand", 57.0, -111.5, 250},
    {"oil", "IRQ", "Rumaila", 30.4, 47.3, 150},
    {"oil", "IRQ", "Kirkuk", 35.5, 44.4, 100},
    {"oil", "IRN", "Chusestan", 31.0, 49.0, 250},
    {"oil", "KWT", "Burgan", 29.0, 48.0, 80},
    {"oil", "ARE", "Abu Dhabi", 23.5, 54.0, 200},
    {"oil", "VEN", "Orinoco-Gürtel", 8.5, -64.0, 300},
    {"oil", "NOR", "Nordsee (Norwegen)", 59.0, 4.0, 250},
    {"oil", "GBR", "Nordsee (Großbritannien)", 57.5, -1.0, 250},
    {"oil", "NGA", "Nigerdelta", 5.0, 6.5, 200},
    {"oil", "KAZ", "Tengis", 46.2, 53.4, 150},
    {"oil", "BRA", "Santos-Becken", -23.5, -43.5, 300},
    {"oil", "LBY", "Sirte-Becken", 29.0, 19.5, 300},
    {"oil", "AGO", "Angola-Schelf", -7.0, 12.8, 200},
    {"oil", "MEX", "Campeche-Bucht", 19.0, -92.5, 200},
    {"oil", "CHN", "Daqing", 46.6, 125.0, 150},
    // Gas
    {"gas", "QAT", "North Field", 25.9, 51.5, 150},
    {"gas", "IRN", "South Pars", 27.5, 52.5, 150},
    {"gas", "RUS", "Urengoi", 66.0, 76.5, 300},
    {"gas", "RUS", "Jamal", 70.0, 70.0, 300},
    {"gas", "USA", "Marcellus-Schiefer", 41.0, -77.5, 300},
    {"gas", "USA", "Haynesville", 32.5, -93.8, 200},
    {"gas", "TKM", "Galkynysch", 37.5, 62.5, 150},
    {"gas", "NOR", "Troll", 60.6, 4.5, 150},
    {"gas", "DZA", "Hassi R'Mel", 32.9, 3.2, 150},
    {"gas", "CHN", "Sichuan-Becken", 30.5, 105.5, 250},
    {"gas", "NLD", "Groningen", 53.3, 6.7, 60},
    {"gas", "AUS", "Nordwestschelf", -21.0, 116.5, 300},
    {"gas", "MOZ", "Rovuma-Becken", -11.0, 40.3, 150},
    // Coal
    {"coal", "USA", "Powder River", 44.0, -105.5, 250},
    {"coal", "CHN", "Shanxi", 37.5, 112.5, 250},
    {"coal", "CHN", "Ordos", 39.6, 109.8, 250},
    {"coal", "IND", "Jharia", 23.75, 86.4, 120},
    {"coal", "RUS", "Kusbass", 54.5, 86.5, 250},
    {"coal", "AUS", "Bowen-Becken", -22.5, 148.5, 300},
    {"coal", "AUS", "Hunter Valley", -32.5, 151.0, 120},
    {"coal", "IDN", "Ostkalimantan", -1.0, 116.5, 300},
    {"coal", "ZAF", "Mpumalanga", -26.0, 29.5, 150},
    {"coal", "POL", "Oberschlesien", 50.2, 19.0, 80},
    {"coal", "DEU", "Rheinisches Revier", 50.9, 6.5, 60},
    {"coal", "DEU", "Lausitz", 51.5, 14.3, 60},
    {"coal", "COL", "Cerrejón", 11.1, -72.6, 80},
    // Metals: iron ore
    {"metals", "AUS", "Pilbara (Eisenerz)", -22.5, 118.5, 350},
    {"metals", "BRA", "Carajás (Eisenerz)", -6.0, -50.3, 200},
    {"metals", "BRA", "Eisernes Viereck (Eisenerz)", -20.2, -43.8, 120},
    {"metals", "SWE", "Kiruna (Eisenerz)", 67.85, 20.2, 80},
    {"metals", "RUS", "Kursker Magnetanomalie (Eisenerz)", 51.0, 37.0, 200},
    {"metals", "CAN", "Labrador-Trog (Eisenerz)", 53.5, -67.0, 250},
    {"metals", "USA", "Mesabi Range (Eisenerz)", 47.5, -92.5, 100},
    // copper
    {"metals", "CHL", "Atacama (Kupfer)", -24.3, -69.1, 250},
    {"metals", "PER", "Südperu (Kupfer)", -16.5, -71.0, 250},
    {"metals", "COD", "Katanga (Kupfer, Kobalt)", -11.0, 27.0, 200},
    {"metals", "ZMB", "Sambischer Kupfergürtel", -12.8, 28.2, 150},
    {"metals", "USA", "Arizona (Kupfer)", 33.0, -111.0, 200},
    {"metals", "IDN", "Grasberg (Kupfer, Gold)", -4.05, 137.1, 80},
    {"metals", "MNG", "Oyu Tolgoi (Kupfer)", 43.0, 106.9, 100},
    // lithium
    {"metals", "CHL", "Salar de Atacama (Lithium)", -23.5, -68.25, 100},
    {"metals", "ARG", "Puna (Lithium)", -24.0, -66.5, 200},
    {"metals", "BOL", "Salar de Uyuni (Lithium)", -20.1, -67.5, 120},
    {"metals", "AUS", "Greenbushes (Lithium)", -33.85, 116.06, 60},
    {"metals", "CHN", "Yichun (Lithium)", 27.8, 114.4, 80},
    {"metals", "ZWE", "Bikita (Lithium)", -20.1, 31.6, 80},
    // rare earths
    {"metals", "CHN", "Bayan Obo (Seltene Erden)", 41.8, 109.97, 80},
    {"metals", "CHN", "Ganzhou (Seltene Erden)", 25.8, 114.9, 100},
    {"metals", "USA", "Mountain Pass (Seltene Erden)", 35.48, -115.53, 40},
    {"metals", "AUS", "Mount Weld (Seltene Erden)", -28.86, 122.55, 50},
    {"metals", "MMR", "Kachin (Seltene Erden)", 25.5, 97.5, 100},
    // uranium
    {"metals", "CAN", "Athabasca-Becken (Uran)", 58.0, -105.5, 200},
    {"metals", "KAZ", "Tschu-Sarysu (Uran)", 44.5, 68.5, 300},
    {"metals", "AUS", "Olympic Dam (Uran, Kupfer)", -30.44, 136.88, 80},
    {"metals", "NER", "Arlit (Uran)", 18.74, 7.39, 80},
    {"metals", "NAM", "Erongo (Uran)", -22.48, 15.05, 80},
    {"metals", "UZB", "Navoi (Uran, Gold)", 41.5, 64.5, 150},
    // gold
    {"metals", "ZAF", "Witwatersrand (Gold)", -26.2, 27.8, 150},
    {"metals", "USA", "Carlin-Trend (Gold)", 40.7, -116.2, 150},
    {"metals", "AUS", "Kalgoorlie (Gold)", -30.75, 121.47, 150},
    {"metals", "GHA", "Ashanti (Gold)", 6.2, -1.7, 120},
    {"metals", "RUS", "Krasnojarsk (Gold)", 59.5, 92.5, 150},
    {"metals", "PER", "Yanacocha (Gold)", -6.98, -78.5, 80},
    {"metals", "CHN", "Jiaodong (Gold)", 37.3, 120.3, 120},
};

struct NuclearRow {
    const char* country;
    int warheads;   // SIPRI Yearbook 2025, total inventory, January 2025
};

// A country listed here also receives nuclear_weapons and ballistic_missiles with their
// prerequisites, so it need not appear in MISSILES.
const NuclearRow NUCLEAR[] = {
    {"RUS", 5459}, {"USA", 5177}, {"CHN", 600}, {"FRA", 290}, {"GBR", 225},
    {"IND", 180}, {"PAK", 170}, {"ISR", 90}, {"PRK", 50},
};

// The missile count serves as the capacity too, so a site starts full. It is independent of the
// warheads: the five sites of the USA hold 640 missiles against 5177 warheads.
struct SiteRow {
    const char* country;
    const char* name;
    double lat, lon;
    int missiles;
};

// Launch sites after the FAS Nuclear Notebook series (approximate places;
// missiles = launchers ready at the site).
const SiteRow SITES[] = {
    {"USA", "Minot (Minuteman III)", 48.4, -101.3, 150},
    {"USA", "Malmstrom (Minuteman III)", 47.5, -111.2, 150},
    {"USA", "F. E. Warren (Minuteman III)", 41.1, -104.9, 100},
    {"USA", "Kings Bay (U-Boote)", 30.8, -81.5, 96},
    {"USA", "Bangor (U-Boote)", 47.7, -122.7, 144},
    {"RUS", "Koselsk (RS-24)", 54.0, 35.8, 30},
    {"RUS", "Tatischtschewo (RS-24)", 51.7, 45.6, 60},
    {"RUS", "Dombarowski (Sarmat)", 51.1, 59.8, 40},
    {"RUS", "Uschur (RS-20)", 55.3, 89.8, 40},
    {"RUS", "Gadschijewo (U-Boote)", 69.25, 33.3, 100},
    {"RUS", "Wiljutschinsk (U-Boote)", 52.9, 158.4, 64},
    {"CHN", "Yumen (Silofeld)", 40.2, 96.6, 120},
    {"CHN", "Hami (Silofeld)", 42.2, 92.5, 110},
    {"CHN", "Ordos (Silofeld)", 40.3, 108.8, 90},
    {"CHN", "Yulin (U-Boote)", 18.2, 109.6, 72},
    {"FRA", "Île Longue (U-Boote)", 48.3, -4.5, 64},
    {"FRA", "Saint-Dizier (Luftgestützt)", 48.6, 4.9, 40},
    {"GBR", "Faslane (U-Boote)", 56.07, -4.82, 48},
    {"IND", "Rambilli (U-Boote)", 17.5, 82.9, 12},
    {"IND", "Agni-Regimenter", 25.0, 78.0, 60},
    {"PAK", "Sargodha", 32.1, 72.7, 40},
    {"PAK", "Khuzdar", 27.8, 66.6, 40},
    {"ISR", "Sdot Micha (Jericho)", 31.7, 34.9, 30},
    {"PRK", "Sino-ri", 39.4, 125.3, 15},
    {"PRK", "Yeongjeo-dong", 41.3, 127.7, 15},
};

// One row stands for count satellites that share height and inclination. They count towards
// SpaceRules::MAX_PER_COUNTRY: the USA starts with 6 + 4 + 6 = 16 of 40.
struct SatRow {
    const char* country;
    const char* kind;
    int count;
    double alt_km, inc_deg;
};

// Military satellites in orbit (counts rounded down to what the game needs),
// circular orbits of the kind's usual height and inclination.
const SatRow SATELLITES[] = {
    {"USA", "recon", 6, 500, 97.4},   {"USA", "early", 4, 35786, 3.0},  {"USA", "nav", 6, 20200, 55.0},
    {"RUS", "recon", 3, 700, 98.3},   {"RUS", "early", 2, 35786, 63.4}, {"RUS", "nav", 4, 19100, 64.8},
    {"CHN", "recon", 6, 500, 97.5},   {"CHN", "early", 2, 35786, 1.0},  {"CHN", "nav", 5, 21500, 55.0},
    {"FRA", "recon", 2, 800, 98.6},   {"DEU", "recon", 2, 750, 98.0},   {"ITA", "recon", 2, 620, 97.9},
    {"JPN", "recon", 4, 490, 97.3},   {"JPN", "nav", 2, 35786, 41.0},   {"IND", "recon", 2, 550, 97.5},
    {"IND", "nav", 3, 35786, 29.0},   {"ISR", "recon", 2, 600, 142.0},  {"KOR", "recon", 2, 500, 97.5},
    {"IRN", "recon", 1, 450, 60.0},   {"PRK", "recon", 1, 500, 97.4},   {"TUR", "recon", 1, 680, 98.1},
    {"ESP", "recon", 1, 514, 97.4},
};

// Capabilities the research level alone would not give (public record).
const char* const SPACE_LAUNCH[] = {"USA", "RUS", "CHN", "JPN", "IND", "ISR", "IRN", "PRK", "KOR", "FRA"};
// start_research leaves out "carriers" and "nuclear_subs" when it grants by budget, so a country
// gets them from this list and the next, unless they are a prerequisite of something else it is
// granted.
const char* const CARRIERS[] = {"USA", "CHN", "GBR", "FRA", "IND", "ITA", "ESP", "RUS", "JPN"};
const char* const NUCLEAR_SUBS[] = {"USA", "RUS", "CHN", "GBR", "FRA", "IND"};
const char* const MISSILE_DEFENSE[] = {"USA", "RUS", "CHN", "ISR", "JPN", "IND"};
// Countries with missiles but without an entry in NUCLEAR.
const char* const MISSILES[] = {"IRN", "KOR", "SAU", "TWN", "TUR"};

// Ties each table row to the nearest province of its country and widens the radius where that
// province lies far from the given point. Deposits are not saved, so this table is their source
// after a load as well.
void place_deposits(World& w)
{
    for (const DepositRow& r : DEPOSITS) {
        // A negative result means there is no province to attach to, for instance when the country
        // is not in the world.
        const int node = w.geo().nearest_province(QLatin1String(r.country), r.lat, r.lon);
        if (node < 0)
            continue;
        // A region reaches at least the centre of its nearest province, where
        // the provinces are large.
        ProvinceNode centre;
        // Unit vector of the point in the axes the province nodes must share: latitude 0,
        // longitude 0 gives (0, 0, -1), longitude 90 gives x = -1 and the north pole gives y = 1.
        // Other signs here would make the distance below meaningless.
        centre.x = -std::cos(r.lat * M_PI / 180) * std::sin(r.lon * M_PI / 180);
        centre.y = std::sin(r.lat * M_PI / 180);
        centre.z = -std::cos(r.lat * M_PI / 180) * std::cos(r.lon * M_PI / 180);
        // The margin is taken off and 25 km are added to leave some room. With the node 400 km
        // away, reach is 425 km less the margin; it replaces the radius of the row when it is
        // larger.
        const double reach = StaticWorld::distance_km(centre, w.geo().nodes[node]) - BuildingTypes::DEPOSIT_MARGIN_KM + 25.0;
        w.programmes().deposits.push_back(Deposit{QLatin1String(r.good), QLatin1String(r.country),
                                                  QString::fromUtf8(r.name), r.lat, r.lon, std::max(r.radius_km, reach)});
    }
}

// Sets warheads and technologies by country, then places the launch sites. It writes to
// p.countries by index, so init must have sized that vector first.
void arm_nuclear_states(World& w)
{
    Programmes& p = w.programmes();
    for (const NuclearRow& r : NUCLEAR) {
        const int i = w.country_index(QLatin1String(r.country));
        if (i < 0)
            continue;
        // Set directly from the table; nothing is charged for these warheads.
        p.countries[i].warheads = r.warheads;
        ResearchRules::grant(w, QLatin1String(r.country), QStringLiteral("nuclear_weapons"));
        ResearchRules::grant(w, QLatin1String(r.country), QStringLiteral("ballistic_missiles"));
    }
    for (const SiteRow& r : SITES) {
        const int node = w.geo().nearest_province(QLatin1String(r.country), r.lat, r.lon);
        // A site without a province is left out before it takes an id, so the ids stay
        // consecutive.
        if (node < 0)
            continue;
        MissileSite s;
        s.id = p.next_site_id++;
        s.country = QLatin1String(r.country);
        s.name = QString::fromUtf8(r.name);
        s.node = node;
        s.missiles = r.missiles;
        // Full from the start. The field building keeps its 0, the mark of a site that belongs to
        // no silo.
        s.capacity = r.missiles;
        p.sites.push_back(s);
    }
}

// Puts the satellites of the table into orbit without the checks and costs of SpaceRules::launch,
// so a country can own some without knowing space_launch.
void launch_start_satellites(World& w)
{
    Programmes& p = w.programmes();
    for (const SatRow& r : SATELLITES) {
        if (w.country_index(QLatin1String(r.country)) < 0)
            continue;
        for (int k = 0; k < r.count; ++k) {
            Satellite s;
            s.id = p.next_satellite_id++;
            s.kind = QLatin1String(r.kind);
            s.country = QLatin1String(r.country);
            s.alt_km = r.alt_km;
            s.inc_deg = r.inc_deg;
            // Spread over planes and along each orbit.
            s.raan_deg = std::fmod(360.0 * k / r.count + 37.0 * s.id, 360.0);
            // The part with k spreads the satellites of one row, the part with the id shifts the
            // rows against each other. Satellite 1 (k = 0) gets plane 37 and phase 53; satellite 2
            // (k = 1, in a row of six) gets 60 + 74 = 134 and 137.5 + 106 = 243.5.
            s.phase_deg = std::fmod(137.5 * k + 53.0 * s.id, 360.0);
            p.satellites.push_back(s);
        }
    }
}

// The start research level: the research spending of ten years, worth more
// in rich countries (the spending is a budget share, the capacity behind it
// grows with income). A country knows each technology it could have paid for.
void start_research(World& w)
{
    // Countries that are not simulated get nothing by budget, but can still receive technologies
    // from the lists below.
    for (const CountryState& c : w.countries()) {
        if (!c.simulated)
            continue;
        // An income of 45000 per head or more gives 1.5, and 6000 or less gives 0.2.
        const double income = std::clamp(c.gdp_per_capita() / 30000.0, 0.2, 1.5);
        // At the two ends of the income range this is 4.5 and 0.6 times the yearly research
        // spending. It is compared with the price of each single technology, not with their sum.
        const double level = ResearchRules::research_usd(c) * 3.0 * income;
        for (const Tech& t : TechTree::all()) {
            // Strategic arms, carriers and nuclear submarines are decisions,
            // not a budget: they come from the lists below.
            const bool by_budget = t.category == QStringLiteral("Wirtschaft") || t.category == QStringLiteral("Streitkräfte");
            // A technology that passes also brings its prerequisites through grant, even those
            // that would fail this test. The order of the tree therefore does not matter.
            if (t.cost_usd > level || !by_budget || t.key == QLatin1String("carriers") || t.key == QLatin1String("nuclear_subs"))
                continue;
            ResearchRules::grant(w, c.code, t.key);
        }
    }
    // A generic lambda, because the lists are arrays of different lengths and so of different
    // types. Codes the world does not know are skipped.
    auto grant_all = [&](const auto& list, const char* tech) {
        for (const char* code : list)
            if (w.country_index(QLatin1String(code)) >= 0)
                ResearchRules::grant(w, QLatin1String(code), QLatin1String(tech));
    };
    grant_all(MISSILES, "ballistic_missiles");
    grant_all(SPACE_LAUNCH, "space_launch");
    grant_all(CARRIERS, "carriers");
    grant_all(NUCLEAR_SUBS, "nuclear_subs");
    grant_all(MISSILE_DEFENSE, "missile_defense");
}

} // namespace

// The countries with their economy figures and the province map must be loaded before this call. A
// saved game is read over the result afterwards, since loading needs the sized country entries and
// law lists.
void StartAssets::init(World& w)
{
    Programmes& p = w.programmes();
    // Also resets the id counters, the generator state and the cached sensor data, so nothing of
    // an earlier game remains.
    p = Programmes{};
    // Must come before the steps below: grant and the warheads index this vector with the index of
    // the country.
    p.countries.resize(w.countries().size());
    for (int i = 0; i < w.countries().size(); ++i) {
        const CountryState& c = w.countries()[i];
        p.countries[i].laws = Laws::start_levels(c);
        // Kept as a second copy, so that later changes to laws can be compared with the levels of
        // the start.
        p.countries[i].start_laws = p.countries[i].laws;
        // Spreads the first reviews over days 1 to 60: country 0 gets day 1, country 1 day 8,
        // country 9 day 4 (63 % 60 + 1). As 7 and 60 share no factor, 60 countries in a row get 60
        // different days.
        p.countries[i].ai_next_day = 1 + (i * 7) % 60;
    }
    place_deposits(w);
    start_research(w);
    arm_nuclear_states(w);
    launch_start_satellites(w);
}
