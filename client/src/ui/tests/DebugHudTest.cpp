/*
 * Checks the HUD's text line by line, mostly by fixed index, so a line added near the top shifts
 * many expectations. Values reach the HUD through its setters, through EventBus signals or from
 * GameState; rebuild() or a stepped frame then composes the text that lines() splits. The frame
 * driver is in manual mode, so expiry and frame rate are tested with exact steps instead of
 * waiting. The bus must exist before the HUD and outlive it.
 */
#include "DebugHud.h"

#include "../../net/tests/TestPeer.h"
#include "AppPaths.h"

#include "EventBus.h"
#include "FrameDriver.h"
#include "GameState.h"
#include "Net.h"
#include "CommandLine.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

class DebugHudTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The command line is global, so TearDown puts an empty one back for the tests that
        // follow.
        CommandLine::set_global(CommandLine(QStringList{QStringLiteral("--offline")}));
        FrameDriver::instance()->set_manual(true);
        _bus = std::make_unique<EventBus>();
        _hud = std::make_unique<DebugHud>();
    }
    void TearDown() override
    {
        // The reverse of the order in SetUp: the HUD goes while the bus it listens to is still
        // there.
        _hud.reset();
        _bus.reset();
        CommandLine::set_global(CommandLine());
    }
    QStringList lines() const { return _hud->text().split(QLatin1Char('\n')); }

    std::unique_ptr<EventBus> _bus;
    std::unique_ptr<DebugHud> _hud;
};

TEST(DebugHudSpeed, SpeedTextByScale)
{
    // Zero and negative scales both read as a pause. Whole units are cut, not rounded: 59.9 gives
    // 59 s, and 90 s, which is 1.5 min, gives 1 min. Hours keep one decimal: 21600 / 3600 = 6.0 h.
    const struct {
        double scale;
        const char* text;
    } rows[] = {
        {0.0, "[PAUSE]"},
        {-3.0, "[PAUSE]"},
        {1.0, "[×1 – 1 s = 1 s]"},
        {24.0, "[×24 – 1 s = 24 s]"},
        {59.9, "[×59 – 1 s = 59 s]"},
        {90.0, "[×90 – 1 s = 1 min]"},
        {600.0, "[×600 – 1 s = 10 min]"},
        {3600.0, "[×3600 – 1 s = 1.0 h]"},
        {21600.0, "[×21600 – 1 s = 6.0 h]"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(DebugHud::speed_text(row.scale), QString::fromUtf8(row.text)) << row.scale;
}

TEST_F(DebugHudTest, StartTextAndCameraLine)
{
    // The altitude is shown in whole kilometres with a dot between the thousands, so 14016.2
    // becomes 14.016, while the dot in the degrees is a decimal point.
    _hud->set_camera_info(14016.2, 50.0, 10.0);
    _hud->rebuild();
    const QStringList l = lines();
    // Nine head lines, the empty line and three control lines make 13; the assertion also keeps
    // the indexing below in range.
    ASSERT_GE(l.size(), 13);
    EXPECT_EQ(l[0], QStringLiteral("VELTRION – Prototyp M12"));
    EXPECT_EQ(l[2], QStringLiteral("Server: –"));
    EXPECT_EQ(l[3], QStringLiteral("Konto: Gast (K: anmelden) · Eigenes Land: –"));
    EXPECT_EQ(l[4], QStringLiteral("Spielzeit (UTC): 1970-01-01 00:00:00   [×1 – 1 s = 1 s]"));
    EXPECT_EQ(l[5], QStringLiteral("Kamera: 14.016 km über 50.00° N  10.00° O"));
    EXPECT_EQ(l[6], QStringLiteral("Kartenmodus: –"));
    EXPECT_EQ(l[7], QStringLiteral("Maus: –"));
    EXPECT_EQ(l[8], QStringLiteral("Klickpunkt: –"));
    // An empty line, then the three control lines.
    EXPECT_EQ(l[l.size() - 4], QString());
    EXPECT_TRUE(l.last().contains(QStringLiteral("HUD aus/an")));
}

TEST_F(DebugHudTest, BusEventsFillTheirLines)
{
    // 1767225600 is midnight UTC on 1 January 2026; 3661 s more is one hour, one minute and one
    // second. The scale of 0 gives the pause mark.
    emit _bus->game_time_changed(1767225600.0 + 3661.0, 0.0);
    emit _bus->globe_hover_changed(true, 52.52, 13.41);
    _hud->set_hover_country(QStringLiteral("Deutschland"));
    emit _bus->globe_point_selected(-33.9, 18.42); // rebuilds at once
    QStringList l = lines();
    EXPECT_EQ(l[4], QStringLiteral("Spielzeit (UTC): 2026-01-01 01:01:01   [PAUSE]"));
    EXPECT_EQ(l[7], QStringLiteral("Maus: 52.52° N  13.41° O  – Deutschland"));
    EXPECT_EQ(l[8], QStringLiteral("Klickpunkt: 33.90° S  18.42° O"));

    // The flag decides, not the coordinates: 0, 0 is a real place on the globe and would otherwise
    // be printed.
    emit _bus->globe_hover_changed(false, 0.0, 0.0);
    _hud->set_hover_country(QString());
    _hud->rebuild();
    EXPECT_EQ(lines()[7], QStringLiteral("Maus: –"));
}

TEST_F(DebugHudTest, HintsStandOnSeparateLinesInOrder)
{
    _hud->set_texture_hint(QStringLiteral("Hinweis: A"));
    // The second hint is added below the first and does not replace it.
    _hud->set_texture_hint(QStringLiteral("Hinweis: B"));
    _hud->rebuild();
    const QStringList l = lines();
    const int a = int(l.indexOf(QStringLiteral("Hinweis: A")));
    ASSERT_GE(a, 0);
    EXPECT_EQ(l[a + 1], QStringLiteral("Hinweis: B"));
}

TEST_F(DebugHudTest, StatusMessageExpiresAtTheFirstRefreshAfterItsTime)
{
    // The message shows at once, without a rebuild() by the caller.
    _hud->set_status_message(QStringLiteral("Hallo"), 5.0);
    EXPECT_TRUE(_hud->text().contains(QStringLiteral("» Hallo")));
    FrameDriver::instance()->step_many(19, 0.25); // 4.75 s
    EXPECT_TRUE(_hud->text().contains(QStringLiteral("» Hallo")));
    FrameDriver::instance()->step_many(2, 0.25); // 5.25 s: expired, refreshed
    EXPECT_FALSE(_hud->text().contains(QStringLiteral("Hallo")));
}

TEST_F(DebugHudTest, CompactModeKeepsOnlyTheHeadAndAnActiveStatus)
{
    _hud->set_texture_hint(QStringLiteral("Hinweis: fehlt"));
    _hud->set_status_message(QStringLiteral("Meldung"));
    _hud->set_compact(true);
    const QStringList l = lines();
    // Five head lines, then the status at index 5. set_compact() recomposes the text itself, so no
    // rebuild() is needed.
    ASSERT_EQ(l.size(), 6);
    EXPECT_EQ(l[5], QStringLiteral("» Meldung"));
    EXPECT_FALSE(_hud->text().contains(QStringLiteral("Hinweis")));
    EXPECT_FALSE(_hud->text().contains(QStringLiteral("HUD aus/an")));

    // The hint was only hidden: leaving compact mode brings it back without setting it again.
    _hud->set_compact(false);
    EXPECT_TRUE(_hud->text().contains(QStringLiteral("Hinweis: fehlt")));
}

TEST_F(DebugHudTest, AccountCountryAndToggle)
{
    _hud->set_account(QStringLiteral("anna"));
    _hud->set_player_country(QStringLiteral("Frankreich"));
    EXPECT_EQ(lines()[3], QStringLiteral("Konto: anna · Eigenes Land: Frankreich"));
    _hud->show();
    EXPECT_TRUE(_hud->isVisible());
    _hud->toggle();
    EXPECT_FALSE(_hud->isVisible());
    _hud->toggle();
    EXPECT_TRUE(_hud->isVisible());
    // Clicks and drags over the text must reach the globe or whatever else lies beneath the HUD.
    EXPECT_TRUE(_hud->testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST_F(DebugHudTest, MarketLineFromTheClientState)
{
    QTemporaryDir user_dir;
    // Set before Net and GameState are built, so that any user data path they ask for lies in the
    // temporary folder.
    AppPaths::set_user_data_dir(user_dir.path());
    Net net(FrameDriver::instance());
    GameState state(&net);
    // With a state but no market received yet, the line is left out altogether.
    _hud->rebuild();
    EXPECT_FALSE(_hud->text().contains(QStringLiteral("Weltmarkt")));

    auto good = [](const char* key, QJsonValue price) {
        QJsonObject o{{QStringLiteral("good"), QString::fromLatin1(key)}};
        if (!price.isUndefined())
            o.insert(QStringLiteral("price_index"), price);
        return o;
    };
    // The packet is handed straight to Net, so no server is needed. Gas comes before oil here, yet
    // the line starts with oil: the HUD sets the order. Prices are rounded to two places with a
    // decimal comma, 0.876 to 0,88, and food, whose price is null, reads 1,00.
    net.handle_packet(testpeer::frame(
        QStringLiteral("economy"),
        QJsonObject{{QStringLiteral("fields"), QJsonArray{}},
                    {QStringLiteral("values"), QJsonObject{}},
                    {QStringLiteral("market"), QJsonArray{good("gas", 0.876), good("oil", 1.234), good("food", {}),
                                                          good("uranium", 3.0)}}}));
    _hud->rebuild();
    EXPECT_TRUE(_hud->text().contains(
        QStringLiteral("Weltmarkt (Preisindex, Start = 1): Öl 1,23 · Gas 0,88 · Getreide 1,00")))
        << _hud->text().toStdString();
    AppPaths::set_user_data_dir(QString());
}

// Twenty ticks a second but five frames on screen: the line reads the frames.
TEST_F(DebugHudTest, FpsCountsFramesShownNotTicks)
{
    quint64 shown = 0;
    _hud->set_frame_counter([&shown] { return shown; });
    // 30 ticks of 0.05 s are 1.5 s. One frame in four ticks gives 20 / 4 = 5 frames a second;
    // counting ticks would read 20.
    for (int tick = 1; tick <= 30; ++tick) {
        if (tick % 4 == 0)
            ++shown;
        FrameDriver::instance()->step(0.05);
    }
    EXPECT_EQ(lines().value(1), QStringLiteral("FPS: 5")) << _hud->text().toStdString();
    // A stalled view shows no new frames: within two seconds the rate reads 0.
    FrameDriver::instance()->step_many(40, 0.05);
    EXPECT_EQ(lines().value(1), QStringLiteral("FPS: 0"));
}

} // namespace
