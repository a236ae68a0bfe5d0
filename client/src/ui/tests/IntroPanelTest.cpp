// The tutorial box on its own: its cards, the polling of `check`, and the
// flag in a real settings file of a temporary user folder.
#include "AppPaths.h"
#include "CommandLine.h"
#include "FrameDriver.h"
#include "GameSettings.h"
#include "IniFile.h"
#include "IntroPanel.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Every test works on process-wide state: the driver's mode, the global command line and the user
// folder. The constructor sets all three and the destructor puts them back, so a new setting added
// to one needs its counterpart in the other. The box is a Qt child of `scene`, which deletes it;
// `user_dir` is declared first and so outlives both.
struct IntroPanelTest : ::testing::Test {
    QTemporaryDir user_dir;
    // The box polls on the process's driver, stepped by hand here.
    FrameDriver& driver = *FrameDriver::instance();
    // Member initialisers run in declaration order and before the constructor body, so this reads
    // the mode before set_manual(true) changes it. It has to stay below `driver`.
    const bool was_manual = driver.manual();
    QWidget scene;
    IntroPanel* intro = nullptr;
    QStringList asked;
    QSet<QString> done;

    IntroPanelTest()
    {
        driver.set_manual(true);
        AppPaths::set_user_data_dir(user_dir.path());
        // A default command line, because a start option left in the global one can keep
        // start_once() from starting the box.
        CommandLine::set_global(CommandLine());
        scene.resize(1280, 720);
        scene.show();
        intro = new IntroPanel(QStringLiteral("IntroPanel"), &scene);
        // Plays the part of the game: each question is recorded in `asked`, and the answer is
        // whether the test has put that name into `done`. Tests can therefore count polls as well
        // as decide their outcome.
        intro->check = [this](const QString& name) {
            asked << name;
            return done.contains(name);
        };
    }
    ~IntroPanelTest() override
    {
        driver.set_manual(was_manual);
        CommandLine::set_global(CommandLine());
        AppPaths::set_user_data_dir(QString());
    }

    QString settings_path() const { return user_dir.filePath(QStringLiteral("settings.cfg")); }
    void write_settings(const QByteArray& bytes) const
    {
        // WriteOnly truncates, so each call replaces the whole file. The QFile is closed and
        // flushed when it goes out of scope, before a box reads the path.
        QFile f(settings_path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QVariant stored_flag() const
    {
        // Loads the file afresh on each call, so the result is what reached the disk and not a
        // value held in memory.
        IniFile file;
        file.load(settings_path());
        return file.value(QStringLiteral("game"), QStringLiteral("intro_done"));
    }
    // Jumps to card `k` with the forward button.
    void go_to(int k)
    {
        // It only goes forward: with the box already at `k` or later no button is pressed. From
        // card 4, go_to(8) presses it four times.
        while (intro->step() < k)
            intro->forward_button()->click();
    }
};

} // namespace

TEST_F(IntroPanelTest, EveryCardShowsItsTitleProgressButtonAndHighlight)
{
    // Connected before the start, since the first card sends its highlight too; a later spy would
    // miss that one and count 11 instead of 12.
    QSignalSpy highlights(intro, &IntroPanel::highlight_requested);
    intro->start_once();
    ASSERT_TRUE(intro->isVisible());
    struct Row {
        int step;
        const char* title;
        const char* forward;
        const char* highlight;
    };
    // The rows must stay in rising order because go_to() cannot go back. Steps count from 0 while
    // titles and the bar count from 1, so step 8 shows 9/12. Cards without a row are still passed
    // and still send their highlight.
    const Row rows[] = {
        {0, "Willkommen, Regierungschef  (1/12)", "Weiter", ""},
        {1, "Der Globus  (2/12)", "Überspringen", ""},
        {2, "Forschung starten  (3/12)", "Überspringen", "research"},
        {3, "Rohstoffe finden  (4/12)", "Überspringen", "world"},
        {4, "Aufbau  (5/12)", "Überspringen", "build"},
        {8, "Truppen bewegen  (9/12)", "Überspringen", "military"},
        {10, "Aufklärung  (11/12)", "Überspringen", "intel"},
        {11, "Bereit  (12/12)", "Fertig", ""},
    };
    for (const Row& row : rows) {
        go_to(row.step);
        EXPECT_EQ(intro->title_text(), QString::fromUtf8(row.title));
        EXPECT_EQ(intro->forward_button()->text(), QString::fromUtf8(row.forward)) << row.step;
        EXPECT_EQ(intro->progress_bar()->value(), row.step + 1);
        EXPECT_FALSE(intro->explanation_text().isEmpty());
        EXPECT_EQ(highlights.last().at(0).toString(), QString::fromLatin1(row.highlight)) << row.step;
    }
    EXPECT_EQ(highlights.size(), 12); // one per card shown
    EXPECT_EQ(intro->progress_bar()->maximum(), 12);
    EXPECT_FALSE(intro->progress_bar()->isTextVisible());
    EXPECT_EQ(intro->end_button()->text(), QStringLiteral("Tutorial beenden"));

    // "Fertig" on the last card ends it: hidden, dock highlight cleared, flag written.
    intro->forward_button()->click();
    EXPECT_FALSE(intro->isVisible());
    EXPECT_FALSE(intro->is_running());
    EXPECT_EQ(highlights.last().at(0).toString(), QString());
    EXPECT_EQ(stored_flag(), QVariant(true));
}

TEST_F(IntroPanelTest, ATaskDoneBeforeItsCardAdvancesAtTheNextPoll)
{
    // Units exist already when "Armee aufbauen" comes up.
    done = {QStringLiteral("recruited")};
    intro->start_once();
    go_to(7);
    // Emptied after the jump, so the list holds only what the polls below ask.
    asked.clear();
    // Three steps of 0.1 s make 0.3 s, just short of a poll; the single step further down
    // completes the 0.4 s.
    driver.step_many(3, 0.1);
    EXPECT_EQ(intro->step(), 7); // not asked before 0.4 s
    EXPECT_TRUE(asked.isEmpty());
    driver.step(0.1);
    EXPECT_EQ(asked, QStringList{QStringLiteral("recruited")});
    EXPECT_EQ(intro->step(), 8);
    // The next card's task is not done: it waits, asking every 0.4 s.
    driver.step_many(8, 0.1);
    EXPECT_EQ(intro->step(), 8);
    EXPECT_EQ(asked.count(QStringLiteral("moved")), 2);

    // A card without a task is never asked about and waits for its button.
    go_to(11);
    asked.clear();
    // One second would have room for two polls, so an empty list shows that the card is skipped by
    // the polling and not merely waiting for its turn.
    driver.step_many(10, 0.1);
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(intro->step(), 11);
}

TEST_F(IntroPanelTest, WithoutACheckNothingCountsAsDone)
{
    // With no function to ask, the 1.0 s of polling below must neither fail nor advance the card.
    intro->check = nullptr;
    intro->start_once();
    go_to(1);
    driver.step_many(10, 0.1);
    EXPECT_EQ(intro->step(), 1);
}

TEST_F(IntroPanelTest, EndingWritesTheFlagKeepingTheFileAndOnlyTheMenuClearsIt)
{
    // A comment, a second key and a second section are there to be lost if the flag were saved by
    // writing a new file. The checks below need all of them to survive.
    write_settings("; von Hand\n[game]\nquality=1\n[singleplayer]\nlast_game=\"Spiel 1\"\n");
    intro->start_once();
    go_to(4);
    // Connected after go_to(), so the one signal counted is the clearing of the highlight when the
    // box ends.
    QSignalSpy highlights(intro, &IntroPanel::highlight_requested);
    intro->end_button()->click();
    EXPECT_FALSE(intro->isVisible());
    EXPECT_EQ(highlights.size(), 1);
    EXPECT_EQ(highlights.last().at(0).toString(), QString());
    EXPECT_EQ(stored_flag(), QVariant(true));
    IniFile file;
    file.load(settings_path());
    EXPECT_TRUE(file.to_bytes().startsWith("; von Hand\n[game]\nquality=1\n"));
    EXPECT_EQ(file.value(QStringLiteral("singleplayer"), QStringLiteral("last_game")), QVariant(QStringLiteral("Spiel 1")));

    // A new game (a new box) does not start it again; polling stays off.
    IntroPanel next(QStringLiteral("Next"), &scene);
    next.start_once();
    EXPECT_FALSE(next.is_running());
    EXPECT_FALSE(next.isVisible());

    // The menu's tutorial page clears the flag the same way.
    ASSERT_TRUE(GameSettings::set_file_flag(QStringLiteral("intro_done"), false));
    // The same object that refused before now starts, so the flag is looked up at each call and
    // not once at construction.
    next.start_once();
    EXPECT_TRUE(next.is_running());
    EXPECT_EQ(next.step(), 0);
}

TEST_F(IntroPanelTest, StartingAgainWhileRunningBeginsAtTheFirstCard)
{
    intro->start_once();
    go_to(5);
    QSignalSpy highlights(intro, &IntroPanel::highlight_requested);
    // The flag is written when the tutorial ends, which has not happened here, so a second call is
    // not refused and goes back to step 0.
    intro->start_once();
    EXPECT_EQ(intro->step(), 0);
    EXPECT_EQ(intro->title_text(), QStringLiteral("Willkommen, Regierungschef  (1/12)"));
    ASSERT_EQ(highlights.size(), 1);
    EXPECT_EQ(highlights.last().at(0).toString(), QString()); // trade's pulse stops
}

TEST_F(IntroPanelTest, TheAutomaticStartAndHandWrittenFlags)
{
    CommandLine::set_global(CommandLine({QStringLiteral("--autostart")}));
    intro->start_once();
    EXPECT_FALSE(intro->is_running());
    // Reset before the table, or the option would hold back every box below whatever its file
    // says.
    CommandLine::set_global(CommandLine());

    struct Case {
        const char* file;
        bool starts;
    };
    // Only `true` and `1` under [game] count as done. Another word, or the right key in a
    // different section, lets the box start.
    const Case cases[] = {
        {"[game]\nintro_done=true\n", false},
        {"[game]\nintro_done=1\n", false},
        {"[game]\nintro_done=false\n", true},
        {"[game]\nintro_done=ja\n", true},
        {"[other]\nintro_done=true\n", true},
        {"", true},
    };
    for (const Case& c : cases) {
        write_settings(c.file);
        // A new box for each file, gone at the end of the round, so no running state is carried
        // into the next case.
        IntroPanel box(QStringLiteral("Box"), &scene);
        box.start_once();
        EXPECT_EQ(box.is_running(), c.starts) << c.file;
    }
}

TEST_F(IntroPanelTest, AnUnreadableSettingsFileStartsItAndIsLeftAlone)
{
    // A folder where the file should be: it can be neither read nor written.
    ASSERT_TRUE(QDir(user_dir.path()).mkdir(QStringLiteral("settings.cfg")));
    intro->start_once();
    EXPECT_TRUE(intro->is_running());
    intro->end_button()->click();
    EXPECT_FALSE(intro->is_running());
    EXPECT_TRUE(QFileInfo(settings_path()).isDir());
    // Not written, so the next game shows it again.
    IntroPanel next(QStringLiteral("Next"), &scene);
    next.start_once();
    EXPECT_TRUE(next.is_running());
}

TEST_F(IntroPanelTest, TheBoxSitsCentredUnderTheHudAndFollowsTheScene)
{
    intro->start_once();
    EXPECT_EQ(intro->y(), IntroPanel::TOP);
    EXPECT_EQ(intro->x() + intro->width() / 2, 640);
    EXPECT_EQ(intro->width(), 1280 - 2 * IntroPanel::SIDE);
    // The longest text still leaves the buttons whole inside the box.
    intro->forward_button()->click();
    while (intro->step() < 4)
        intro->forward_button()->click();
    // Lets pending layout work run, so the button's geometry belongs to the text now shown.
    QApplication::processEvents();
    EXPECT_TRUE(intro->rect().contains(intro->forward_button()->geometry())) << intro->height();
    // No events are processed between this and the checks, so the box has to follow within the
    // resize itself.
    scene.resize(1920, 1080);
    EXPECT_EQ(intro->width(), IntroPanel::MAX_WIDTH);
    EXPECT_EQ(intro->x(), (1920 - IntroPanel::MAX_WIDTH) / 2);
}

TEST_F(IntroPanelTest, TheBoxStepsAsideFromAnOpenWindowAndComesBack)
{
    intro->start_once();
    const QRect centred = intro->geometry();
    QWidget window(&scene);
    struct Case {
        const char* name;
        QRect window;
        bool left_of_it;
    };
    const Case cases[] = {
        {"on the right", QRect(795, 88, 465, 510), true},
        {"on the left", QRect(8, 100, 600, 500), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window.setGeometry(c.window);
        window.show();
        EXPECT_FALSE(intro->geometry().intersects(window.geometry()));
        EXPECT_EQ(intro->y(), IntroPanel::TOP);
        // QRect::right() is the last column inside, left + width - 1. The left-hand window ends at
        // 8 + 600 - 1 = 607, so the box starts at 607 + GAP; on the other side its last column is
        // 795 - GAP.
        if (c.left_of_it)
            EXPECT_EQ(intro->geometry().right(), c.window.left() - IntroPanel::GAP);
        else
            EXPECT_EQ(intro->x(), c.window.right() + IntroPanel::GAP);
        window.hide();
        EXPECT_EQ(intro->geometry(), centred);
    }
    // A window on the right of a narrow scene: the box keeps inside it.
    scene.resize(900, 600);
    // The window covers columns 300 to 889 of 900, leaving 300 free on its left and 10 on its
    // right. The box goes left and starts at GAP instead of being pushed out of the scene.
    window.setGeometry(QRect(300, 88, 590, 400));
    window.show();
    EXPECT_EQ(intro->x(), IntroPanel::GAP);
}
