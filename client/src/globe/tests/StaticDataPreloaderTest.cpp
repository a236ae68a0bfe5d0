/*
 * Runs the shared preloader end to end: each test starts a read of two paths, waits for it to end
 * and takes the results back by path. A take returns an optional, where empty means nothing is
 * held for that path and a filled one carries the outcome, even a failed one. Both tests use the
 * same instance, so a new preload has to work after an earlier one.
 */
#include "StaticDataPreloader.h"

#include "AppPaths.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(StaticDataPreloader, TheRealFilesAreReadOnWorkersAndTakenOnce)
{
    const QString map_path = AppPaths::asset(QString::fromLatin1(CountryMap::DEFAULT_META_PATH));
    const QString border_path = AppPaths::asset(QString::fromLatin1(BorderFile::DEFAULT_PATH));
    StaticDataPreloader* preloader = StaticDataPreloader::instance();
    QSignalSpy finished(preloader, &StaticDataPreloader::finished);
    preloader->preload(map_path, border_path);
    // Nothing to take while the files are being read: the caller would read them itself.
    if (!preloader->is_done()) {
        EXPECT_FALSE(preloader->take_country_map(map_path).has_value());
    }
    // If the read ends before the wait begins, wait runs out without a signal, so is_done decides.
    ASSERT_TRUE(finished.wait(30000) || preloader->is_done());
    // A wrong path gets nothing and must leave the result in place for the next call.
    EXPECT_FALSE(preloader->take_country_map(QStringLiteral("/elsewhere/countries.json")).has_value());
    auto map = preloader->take_country_map(map_path);
    ASSERT_TRUE(map.has_value());
    ASSERT_NE(*map, nullptr);
    EXPECT_GT((*map)->size(), 200);
    EXPECT_NE((*map)->index_at(52.52, 13.405), 0); // Berlin
    EXPECT_FALSE(preloader->take_country_map(map_path).has_value()); // taken once
    auto borders = preloader->take_borders(border_path);
    ASSERT_TRUE(borders.has_value());
    EXPECT_TRUE(borders->ok());
}

TEST(StaticDataPreloader, AFailedReadIsHandedOverAsFailed)
{
    // The directory is new and empty, so both reads fail.
    QTemporaryDir dir;
    const QString map_path = dir.filePath(QStringLiteral("countries.json"));
    const QString border_path = dir.filePath(QStringLiteral("borders.bin"));
    StaticDataPreloader* preloader = StaticDataPreloader::instance();
    QSignalSpy finished(preloader, &StaticDataPreloader::finished);
    preloader->preload(map_path, border_path);
    ASSERT_TRUE(finished.wait(30000) || preloader->is_done());
    // Read and failed (and said so): the caller takes the failure instead of trying again.
    auto map = preloader->take_country_map(map_path);
    ASSERT_TRUE(map.has_value());
    EXPECT_EQ(*map, nullptr);
    auto borders = preloader->take_borders(border_path);
    ASSERT_TRUE(borders.has_value());
    EXPECT_FALSE(borders->ok());
}
