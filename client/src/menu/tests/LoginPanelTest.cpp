/*
 * Checks the login panel's texts and its behaviour offline and against a real server process. The
 * fixture builds the panel on demand through make(), so a test can connect first and have the
 * panel start out online. Offline cases are answered at once; online ones wait until the panel is
 * no longer busy.
 */
#include "MenuFixture.h"

#include "LoginPanel.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

namespace {

struct LoginPanelTest : MenuFixture {
    QWidget screen;
    LoginPanel* panel = nullptr;

    void make()
    {
        screen.resize(1280, 720);
        panel = new LoginPanel(net.get(), state.get(), &screen);
        screen.show();
    }
    // The fields are found by their creation order, name first and password second, so a new line
    // edit ahead of them would break both helpers.
    QLineEdit* name() const { return panel->findChildren<QLineEdit*>().at(0); }
    QLineEdit* password() const { return panel->findChildren<QLineEdit*>().at(1); }
};

} // namespace

TEST(LoginPanelTexts, EveryCodeHasItsTextAndOthersTheGenericOne)
{
    EXPECT_EQ(LoginPanel::error_text("name_taken"), QStringLiteral("Dieser Name ist bereits vergeben."));
    EXPECT_EQ(LoginPanel::error_text("rate_limited"), QStringLiteral("Zu viele Versuche – kurz warten."));
    EXPECT_EQ(LoginPanel::error_text("x_y"), QStringLiteral("Anmeldung fehlgeschlagen (x_y)."));
    // Walks the whole table, so an added code is covered without touching the test.
    for (const auto& [code, text] : LoginPanel::ERROR_TEXTS)
        EXPECT_EQ(LoginPanel::error_text(QString::fromLatin1(code)), QString::fromUtf8(text)) << code;
}

TEST_F(LoginPanelTest, OfflineItSaysSoAndTheTakeOverHintShows)
{
    make();
    panel->open(QStringLiteral("Zum Übernehmen eines Landes zuerst anmelden oder registrieren."));
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->status_text(), QStringLiteral("Zum Übernehmen eines Landes zuerst anmelden oder registrieren."));
    // Without a connection submit() replaces the hint and must not leave the panel busy, as no
    // answer would ever end that state.
    panel->submit(false);
    EXPECT_EQ(panel->status_text(), QStringLiteral("Keine Serververbindung."));
    EXPECT_FALSE(panel->is_busy());
}

TEST_F(LoginPanelTest, AWeakPasswordIsRefusedKeepingTheNameThenTheAccountBoxShows)
{
    const QString url = start_main_server();
    ASSERT_FALSE(url.isEmpty());
    run_in_real_time();
    net->connect_to(url);
    ASSERT_TRUE(testsupport::wait_until([&] { return net->is_online(); }, kTimeoutMs));
    make();
    panel->open();
    name()->setText(QStringLiteral("lotse_test"));
    password()->setText(QStringLiteral("kurz"));
    panel->submit(true);
    // Busy is checked straight after submit(), before the event loop can deliver the server's
    // answer.
    EXPECT_TRUE(panel->is_busy());
    EXPECT_EQ(panel->status_text(), QStringLiteral("Registriere …"));
    ASSERT_TRUE(testsupport::wait_until([&] { return !panel->is_busy(); }, kTimeoutMs));
    EXPECT_EQ(panel->status_text(), LoginPanel::error_text("weak_password"));
    EXPECT_EQ(name()->text(), QStringLiteral("lotse_test"));
    // The refusal empties only the password, so the second attempt below sets just that field and
    // reuses the name.
    EXPECT_EQ(password()->text(), QString());

    password()->setText(QStringLiteral("Leuchtturm-Helgoland-77"));
    panel->submit(true);
    ASSERT_TRUE(testsupport::wait_until([&] { return !panel->is_busy(); }, kTimeoutMs));
    EXPECT_EQ(panel->status_text(), QStringLiteral("Angemeldet."));
    EXPECT_FALSE(name()->isVisible());
    QPushButton* release = nullptr;
    // The button has no object name here, so it is looked up by its label.
    for (QPushButton* b : panel->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("Land freigeben"))
            release = b;
    ASSERT_NE(release, nullptr);
    EXPECT_TRUE(release->isVisible());
    EXPECT_FALSE(release->isEnabled()); // no country governed yet
}
