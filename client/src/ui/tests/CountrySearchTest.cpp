// The country search over the real country map: accents and case forgiven,
// prefix hits before contained ones, at most ten, any text taken; the keys
// of the field and the choice.
#include "CountrySearch.h"

#include "CountryMap.h"
#include "TestSupport.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The map is loaded once and shared by the suite, since the tests only read it; the layer and the
// search are new for each test, so no typed text or selection carries over.
struct CountrySearchTest : ::testing::Test {
    static inline std::unique_ptr<CountryMap> map;
    QWidget layer;
    CountrySearch* search = nullptr;

    static void SetUpTestSuite()
    {
        map = CountryMap::load_from(testsupport::source_dir() + QStringLiteral("/client/data/geo/countries.json"));
    }
    static void TearDownTestSuite() { map.reset(); }

    void SetUp() override
    {
        // A failed load stops here: after a fatal failure in SetUp the test body is not run, so
        // index() never meets a null map.
        ASSERT_TRUE(map);
        layer.resize(1280, 720);
        search = new CountrySearch(QStringLiteral("CountrySearch"), &layer);
        search->set_country_map(map.get());
        layer.show();
    }
    int index(const char* code) const { return map->index_of(QString::fromLatin1(code)); }
    void type(const QString& text)
    {
        // Replaces the whole text in one go instead of typing letter by letter, then lets pending
        // events run before the test looks at the list.
        search->field()->setText(text);
        QApplication::processEvents();
    }
    void press(Qt::Key key)
    {
        QTest::keyClick(search->field(), key);
    }
};

TEST(CountrySearchNormalise, FoldsAccentsCaseHyphensAndStops)
{
    // Blanks are trimmed at the ends, a hyphen turns into a space, a full stop vanishes and an
    // apostrophe stays. "ß" grows to two letters, so the result can be longer than the input.
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {{"  Österreich ", "osterreich"}, {"Côte d'Ivoire", "cote d'ivoire"}, {"Guinea-Bissau", "guinea bissau"},
                 {"St. Lucia", "st lucia"},       {"Straße", "strasse"},             {"ÅLAND", "aland"},
                 {"São Tomé", "sao tome"},        {"Curaçao", "curacao"},            {"España", "espana"},
                 {"🌍", "🌍"},                     {"   ", ""}};
    for (const Case& c : cases)
        EXPECT_EQ(CountrySearch::normalise(QString::fromUtf8(c.in)).toStdString(), c.out) << c.in;
}

TEST_F(CountrySearchTest, FindsNamesWithoutTheirAccentsPrefixHitsFirst)
{
    EXPECT_EQ(search->find("oster").value(0), index("AUT"));
    EXPECT_EQ(search->find("ÖSTER").value(0), index("AUT"));
    EXPECT_EQ(search->find("cote").value(0), index("CIV"));
    EXPECT_TRUE(search->find("deu").contains(index("DEU")));
    EXPECT_TRUE(search->find("guinea bissau").contains(index("GNB")));
    EXPECT_TRUE(search->find("st lucia").contains(index("LCA")));

    // A letter: the names beginning with it, in character order, then those that merely contain it.
    const QList<int> z = search->find("z");
    ASSERT_EQ(z.size(), CountrySearch::MAX_RESULTS);
    int first_contained = -1;
    for (int i = 0; i < z.size(); ++i) {
        bool starts = false;
        // A hit counts as a prefix hit if any one of these four texts begins with the letter, so a
        // country may stand early although its German name does not start with z.
        for (const QString& h : {map->get_country(z[i]).value("name_de").toString(), map->get_country(z[i]).value("name").toString(),
                                 map->get_country(z[i]).value("name_long").toString(), map->get_country(z[i]).value("code").toString()})
            starts = starts || CountrySearch::normalise(h).startsWith('z');
        if (!starts && first_contained < 0)
            first_contained = i;
        if (first_contained >= 0) {
            EXPECT_FALSE(starts) << "a prefix hit after a contained one at " << i;
        }
    }
    // Rules out both -1, no contained hit at all, and 0, no prefix hit before it; otherwise the
    // order check above would prove nothing.
    EXPECT_GT(first_contained, 0);

    // Blanks alone must find nothing, not everything, although an empty text is a prefix of every
    // name.
    for (const QString& nothing : {QString(), QStringLiteral("    "), QStringLiteral("🌍🌍"), QString(100000, u'x')})
        EXPECT_TRUE(search->find(nothing).isEmpty()) << nothing.size();
}

TEST_F(CountrySearchTest, KeysMoveTheSelectionAndEnterChooses)
{
    QSignalSpy chosen(search, &CountrySearch::country_chosen);
    search->focus_search();
    EXPECT_TRUE(search->isVisible());
    EXPECT_EQ(search->y(), CountrySearch::TOP);
    EXPECT_GE(search->width(), CountrySearch::WIDTH);
    type("   ");
    EXPECT_FALSE(search->list_visible());

    QFont large = search->font();
    // The larger font makes sure that the long name needs more than WIDTH.
    large.setPixelSize(22);
    search->setFont(large);
    type("Australische Territorien");
    EXPECT_GT(search->width(), CountrySearch::WIDTH); // grows for a long name
    EXPECT_EQ(search->x(), (layer.width() - search->width()) / 2);
    type("Öster");
    ASSERT_TRUE(search->list_visible());
    EXPECT_EQ(search->lines().value(0), "Österreich   AUT");
    EXPECT_EQ(search->selected_row(), 0);
    type("an");
    const int last = int(search->lines().size()) - 1;
    ASSERT_GT(last, 1);
    // Two presses more than are needed to leave the list: from row 0 with last = 9, 12 presses
    // still end on row 9.
    for (int i = 0; i < last + 3; ++i)
        press(Qt::Key_Down);
    EXPECT_EQ(search->selected_row(), last); // clamped at the end
    press(Qt::Key_Up);
    EXPECT_EQ(search->selected_row(), last - 1);

    // New text puts the selection back on the first row, so Return takes Austria without an arrow
    // key.
    type("oster");
    press(Qt::Key_Return);
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toInt(), index("AUT"));
    EXPECT_FALSE(search->isVisible());
    EXPECT_TRUE(search->field()->text().isEmpty());

    // Escape closes and empties the list but reports no country, so the count stays at the one
    // choice made above.
    search->focus_search();
    type("fr");
    press(Qt::Key_Escape);
    EXPECT_FALSE(search->isVisible());
    EXPECT_TRUE(search->lines().isEmpty());
    EXPECT_EQ(chosen.size(), 1);
}

} // namespace
