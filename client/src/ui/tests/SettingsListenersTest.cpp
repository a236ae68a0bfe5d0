/*
 * Tests the process-wide list of objects told about changed settings. Members join with a function
 * or with an invokable apply_settings() of their own, and one round calls them in the order they
 * joined. Each call adds a name to a shared log, which must be cleared before a round is compared.
 */
#include "SettingsListeners.h"

#include <QObject>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace {

QStringList g_calls;

// A member that offers its own apply_settings, as the globe camera does.
class Follower : public QObject {
    Q_OBJECT
public:
    explicit Follower(const QString& name)
    {
        setObjectName(name);
        SettingsListeners::join(this);
    }
    // Q_INVOKABLE makes the method callable through the meta-object, without the caller knowing
    // this class.
    Q_INVOKABLE void apply_settings() { g_calls.append(objectName()); }
};

} // namespace

TEST(SettingsListenersTest, CallsMembersInJoinOrderAndForgetsDestroyedOnes)
{
    g_calls.clear();
    // The list outlives single tests, so the count is compared with its value at the start.
    const int before = SettingsListeners::count();
    auto first = std::make_unique<Follower>("first");
    QObject by_function;
    SettingsListeners::join(&by_function, [] { g_calls.append("function"); });
    auto second = std::make_unique<Follower>("second");
    QObject without_method; // joins but has nothing to call
    SettingsListeners::join(&without_method);
    SettingsListeners::join(first.get()); // joining again keeps the first place
    EXPECT_EQ(SettingsListeners::count(), before + 4);

    SettingsListeners::apply_settings();
    EXPECT_EQ(g_calls, (QStringList{"first", "function", "second"}));

    g_calls.clear();
    first.reset();
    SettingsListeners::leave(&by_function);
    auto third = std::make_unique<Follower>("third");
    SettingsListeners::apply_settings();
    EXPECT_EQ(g_calls, (QStringList{"second", "third"}));
    EXPECT_FALSE(SettingsListeners::contains(&by_function));
    SettingsListeners::leave(&without_method);
}

TEST(SettingsListenersTest, MembersDestroyedDuringARoundAreSkipped)
{
    g_calls.clear();
    auto early = std::make_unique<Follower>("early");
    std::unique_ptr<Follower> late;
    QObject killer;
    SettingsListeners::join(&killer, [&] {
        g_calls.append("killer");
        late.reset();
    });
    // Created after the killer joined and so called after it; the lambda holds the pointer by
    // reference and destroys the object before its turn comes.
    late = std::make_unique<Follower>("late");
    SettingsListeners::apply_settings();
    EXPECT_EQ(g_calls, (QStringList{"early", "killer"}));
    SettingsListeners::leave(&killer);
}

#include "SettingsListenersTest.moc"
