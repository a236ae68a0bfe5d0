/*
 * Checks the click's synthesised samples against the formula they follow, and that play() counts
 * its calls whatever audio device the machine has.
 */
#include "AudioBuses.h"
#include "ClickSound.h"

#include <QtEndian>
#include <cmath>
#include <gtest/gtest.h>

TEST(ClickSoundTest, AShortDecayingTickOf1100Hertz)
{
    const QByteArray pcm = ClickSound::synthesise();
    // 0.05 s at 22050 samples a second is 1102.5, cut to 1102, at two bytes each.
    ASSERT_EQ(pcm.size(), 2 * 1102);
    auto sample = [&](int k) { return qFromLittleEndian<qint16>(pcm.constData() + 2 * k); };
    for (const int k : {0, 1, 5, 100, 1101}) {
        const double t = k / 22050.0;
        const qint16 want = qint16(std::trunc(0.5 * std::sin(2.0 * M_PI * 1100.0 * t) * std::exp(-90.0 * t) * 32767.0));
        EXPECT_EQ(sample(k), want) << k;
    }
    EXPECT_EQ(sample(0), 0);
    // Loud at first, almost gone at the end.
    int early = 0, late = 0;
    for (int k = 0; k < 100; ++k)
        early = std::max(early, std::abs(int(sample(k))));
    for (int k = 1000; k < 1102; ++k)
        late = std::max(late, std::abs(int(sample(k))));
    // The first crest falls near k = 5, at about 16050; by k = 1000 the decay leaves at most about
    // 277.
    EXPECT_GT(early, 12000);
    EXPECT_LT(late, 300);
}

TEST(ClickSoundTest, PressesNeverFailWithOrWithoutADevice)
{
    AudioBuses::choose_media_backend();
    ClickSound click(QStringLiteral("Effekte"));
    for (int i = 0; i < 3; ++i)
        click.play();
    EXPECT_EQ(click.play_count(), 3);
}
