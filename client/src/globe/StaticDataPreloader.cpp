/*
 * Runs one pool job per file and holds the results under a single mutex until they are taken. The
 * path identifies a request: a job stores its result only while its path is still the wanted one,
 * and a caller must name that path to take it. _pending counts jobs, not results, so finished also
 * waits for outdated ones.
 */
#include "StaticDataPreloader.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QMutexLocker>
#include <QThreadPool>

StaticDataPreloader::StaticDataPreloader(QObject* parent) : QObject(parent) {}

StaticDataPreloader* StaticDataPreloader::instance()
{
    // Parented to the application object, which therefore has to exist before the first call.
    static StaticDataPreloader* preloader = new StaticDataPreloader(QCoreApplication::instance());
    return preloader;
}

void StaticDataPreloader::preload(const QString& country_meta_path, const QString& border_path)
{
    {
        QMutexLocker lock(&_mutex);
        if (_map_path == country_meta_path && _border_path == border_path)
            return;
        _map_path = country_meta_path;
        _border_path = border_path;
        _map_ready = _borders_ready = false;
        _map.reset();
        _borders.reset();
        // Added rather than set, because jobs of an earlier request may still be running and will
        // each count down once.
        _pending += 2;
    }
    // Each result is handed back under the lock and announced on the main thread.
    QThreadPool::globalInstance()->start([this, country_meta_path] {
        auto map = CountryMap::load_from(country_meta_path);
        {
            QMutexLocker lock(&_mutex);
            if (_map_path == country_meta_path) {
                _map = std::move(map);
                _map_ready = true;
            }
        }
        // Posted even if the result was dropped, otherwise _pending would never return to zero.
        QMetaObject::invokeMethod(this, [this] { _one_done(); }, Qt::QueuedConnection);
    });
    QThreadPool::globalInstance()->start([this, border_path] {
        BorderMeshes meshes = BorderMeshes::build(BorderFile::read(border_path));
        {
            QMutexLocker lock(&_mutex);
            if (_border_path == border_path) {
                _borders = std::move(meshes);
                _borders_ready = true;
            }
        }
        QMetaObject::invokeMethod(this, [this] { _one_done(); }, Qt::QueuedConnection);
    });
}

void StaticDataPreloader::_one_done()
{
    bool all = false;
    {
        QMutexLocker lock(&_mutex);
        _pending = std::max(0, _pending - 1);
        all = _pending == 0;
    }
    // Emitted after the lock is released: a directly connected slot may call the take methods,
    // which lock the same non-recursive mutex.
    if (all)
        Q_EMIT finished();
}

bool StaticDataPreloader::is_done() const
{
    QMutexLocker lock(&_mutex);
    return _pending == 0;
}

std::optional<std::unique_ptr<CountryMap>> StaticDataPreloader::take_country_map(const QString& path)
{
    QMutexLocker lock(&_mutex);
    if (path != _map_path || !_map_ready)
        return std::nullopt;
    _map_ready = false;
    // With the path forgotten, a second take returns nothing and a later preload of the same files
    // starts again.
    _map_path.clear();
    return std::move(_map);
}

std::optional<BorderMeshes> StaticDataPreloader::take_borders(const QString& path)
{
    QMutexLocker lock(&_mutex);
    if (path != _border_path || !_borders_ready)
        return std::nullopt;
    _borders_ready = false;
    _border_path.clear();
    std::optional<BorderMeshes> meshes = std::move(_borders);
    // An optional that was moved from still counts as holding a value, so it is emptied
    // explicitly.
    _borders.reset();
    return meshes;
}
