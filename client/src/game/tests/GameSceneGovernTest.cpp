// Governing through the game scene on a real local world with "--play=DEU":
// the budget panel opens from the dock, "Automatik" hands the budget to the
// administration (banner and HUD line), a raised VAT takes it back, and over
// the following game weeks revenue and approval move.
#include "SceneFixture.h"

#include "BudgetPanel.h"
#include "DelegationSwitch.h"
#include "GameHud.h"
#include "GridSlider.h"
#include "LocalServer.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QPushButton>

namespace {

// Upper limit for a single wait, not a fixed delay.
constexpr int kTimeoutMs = 20000;

struct GameSceneGovernTest : SceneFixture {
    std::unique_ptr<LocalServer> server;

    void SetUp() override
    {
        // Skipping here leaves out the test body, but TearDown still runs, with server still null;
        // hence the null check there.
        if (!QFileInfo::exists(testsupport::veltriond_path()))
            GTEST_SKIP() << "veltriond is not built";
        AppPaths::set_server_executable(testsupport::veltriond_path());
        server = std::make_unique<LocalServer>(net.get(), state.get());
    }
    // Stopping is asynchronous, so the server object is kept until the callback has reported or
    // the time is up. The executable path is a global setting and is cleared so that it does not
    // reach later tests.
    void TearDown() override
    {
        if (server && server->is_running()) {
            bool stopped = false;
            server->stop([&] { stopped = true; });
            testsupport::wait_until([&] { return stopped; }, kTimeoutMs);
        }
        server.reset();
        driver.stop();
        AppPaths::set_server_executable(QString());
    }

    // Returns an empty object while the state holds another country's detail. Values then read as
    // 0, and the waits below go on instead of taking foreign numbers.
    QJsonObject own_detail() const
    {
        const QJsonObject& d = state->country_detail();
        return d.value(QStringLiteral("code")).toString() == QLatin1String("DEU") ? d : QJsonObject();
    }
    double politics(const char* key) const
    {
        return own_detail().value(QStringLiteral("politics")).toObject().value(QLatin1String(key)).toDouble();
    }
};

} // namespace

TEST_F(GameSceneGovernTest, RaisingTheVatMovesRevenueAndApprovalOverTheFollowingWeeks)
{
    CommandLine::set_global(CommandLine({QStringLiteral("--play=DEU")}));
    open_scene();
    driver.set_manual(false);
    driver.start(60.0);
    bool started = false;
    QString error;
    // The callback's arrival and its result are kept apart: started ends the wait, and an empty
    // error means success.
    server->start(QStringLiteral("Spiel Haushalt"), [&](const QString& e) {
        error = e;
        started = true;
    });
    ASSERT_TRUE(testsupport::wait_until([&] { return started; }, kTimeoutMs));
    ASSERT_EQ(error, QString());
    ASSERT_TRUE(testsupport::wait_until([&] { return state->player_country() == QLatin1String("DEU"); }, kTimeoutMs));
    // The world is paused before the starting values are read, so they belong to one moment. The
    // next wait also asks for a filled detail, as the values would otherwise be zeros.
    ASSERT_GT(net->send_command(QStringLiteral("pause"), {{QStringLiteral("paused"), true}}), 0);
    ASSERT_TRUE(testsupport::wait_until([&] { return state->paused() && !own_detail().isEmpty(); }, kTimeoutMs));

    scene->game_hud()->dock_button(QStringLiteral("budget"))->click();
    BudgetPanel* panel = scene->budget_panel();
    ASSERT_TRUE(testsupport::wait_until([&] { return panel->is_open_for(QStringLiteral("DEU")); }, kTimeoutMs))
        << scene->last_status().toStdString();

    // "Automatik": the administration takes the budget; the panel and the HUD say so.
    DelegationSwitch* automatik = panel->delegation();
    automatik->toggle()->click();
    ASSERT_TRUE(testsupport::wait_until([&] { return automatik->banner_shown(); }, kTimeoutMs));
    EXPECT_EQ(scene->game_hud()->delegation_text(), QStringLiteral("Automatik: Haushalt"));

    // A VAT raised by hand takes the budget back.
    const double vat = own_detail().value(QStringLiteral("taxes")).toObject().value(QStringLiteral("vat")).toDouble();
    // Starting values for the comparison at the end, taken before the new tax is sent.
    const double revenue = own_detail().value(QStringLiteral("revenue_pct_gdp")).toDouble();
    const double approval = politics("approval_pct");
    const int day = own_detail().value(QStringLiteral("day")).toInt();
    // The state holds the tax as a fraction, the slider shows percent: 0.19 becomes 19 + 15 = 34.
    // The wait after the click asks for more than vat + 0.1, here 0.29, which the new 0.34 clears
    // without an exact comparison.
    panel->slider(QStringLiteral("vat"))->load(vat * 100.0 + 15.0);
    QPushButton* apply = nullptr;
    for (QPushButton* b : panel->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("Übernehmen"))
            apply = b;
    // The button is found by its label, so a changed caption ends the test here instead of
    // clicking a null pointer.
    ASSERT_TRUE(apply);
    apply->click();
    ASSERT_TRUE(testsupport::wait_until(
        [&] {
            return own_detail().value(QStringLiteral("taxes")).toObject().value(QStringLiteral("vat")).toDouble() >
                   vat + 0.1;
        },
        kTimeoutMs))
        << scene->last_status().toStdString() << " vat " << vat;
    // The banner is waited for separately, as its change need not arrive together with the new
    // tax.
    ASSERT_TRUE(testsupport::wait_until([&] { return !automatik->banner_shown(); }, kTimeoutMs));
    EXPECT_FALSE(automatik->toggle()->isChecked());
    EXPECT_EQ(scene->game_hud()->delegation_text(), QString());

    // Two game weeks at a game day per second.
    ASSERT_GT(net->send_command(QStringLiteral("set_speed"), {{QStringLiteral("time_scale"), 86400.0}}), 0);
    // The speed is set before the pause is lifted, so the days counted below pass at the new pace.
    ASSERT_GT(net->send_command(QStringLiteral("pause"), {{QStringLiteral("paused"), false}}), 0);
    // Fourteen days at one per second take about 14 s; the limit is 20 + 10 = 30 s, which leaves
    // room for a slow machine.
    ASSERT_TRUE(testsupport::wait_until([&] { return own_detail().value(QStringLiteral("day")).toInt() >= day + 14; },
                                        kTimeoutMs + 10000));
    // Both changes must exceed a margin, so a tiny drift does not pass: revenue starting at 45.0
    // has to end above 47.0, and approval at 50.0 below 49.5.
    EXPECT_GT(own_detail().value(QStringLiteral("revenue_pct_gdp")).toDouble(), revenue + 2.0);
    EXPECT_LT(politics("approval_pct"), approval - 0.5);
    // The panel's summary follows the newest detail.
    EXPECT_TRUE(panel->summary_text().startsWith(
        QStringLiteral("Spieltag %1 ·").arg(own_detail().value(QStringLiteral("day")).toInt())))
        << panel->summary_text().toStdString();
}
