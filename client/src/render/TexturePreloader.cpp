/*
 * Decodes image files on the global thread pool and keeps each result until a texture takes it. A
 * path travels from preload(), which adds an entry, to a worker, which stores the image there, and
 * then by a queued call to _decoded(), which counts it and emits the signals. One mutex guards the
 * entries and both counters, and a wait condition wakes take() whenever an entry changes. Signals
 * are emitted with the mutex released, because their receivers may call back into this class.
 */
#include "TexturePreloader.h"

#include "Texture.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMetaObject>
#include <QMutexLocker>
#include <QThreadPool>
#include <memory>

TexturePreloader::TexturePreloader(QObject* parent) : QObject(parent) {}

TexturePreloader* TexturePreloader::instance()
{
    // Created on the first call, which must come after the application object exists: that object
    // becomes the parent and deletes the preloader.
    static TexturePreloader* preloader = [] {
        auto* p = new TexturePreloader(QCoreApplication::instance());
        return p;
    }();
    return preloader;
}

void TexturePreloader::preload(const QStringList& paths)
{
    for (const QString& path : paths) {
        // A map that some view holds already is not decoded a second time.
        if (Texture::is_loaded(path))
            continue;
        {
            QMutexLocker lock(&_mutex);
            if (_entries.contains(path))
                continue;
            _entries.insert(path, Entry{});
            ++_requested;
        }
        // The lock is released by now, as _decoded() takes the same non-recursive mutex.
        if (!QFileInfo(path).isFile()) {
            _decoded(path);
            continue;
        }
        QThreadPool::globalInstance()->start([this, path] {
            // Decoded and converted here, so the main thread only wraps the texels.
            const QImage image = Texture::decode_file(path);
            {
                // The worker sets `done` itself: were it left to the queued _decoded(), a take()
                // blocking the main thread would wait for a call that thread could never run.
                QMutexLocker lock(&_mutex);
                auto it = _entries.find(path);
                if (it != _entries.end()) {
                    it->done = true;
                    it->image = image;
                }
                _changed.wakeAll();
            }
            QMetaObject::invokeMethod(this, [this, path] { _decoded(path); }, Qt::QueuedConnection);
        });
    }
}

void TexturePreloader::_decoded(const QString& path)
{
    double fraction = 1.0;
    bool all = false;
    {
        QMutexLocker lock(&_mutex);
        auto it = _entries.find(path);
        if (it != _entries.end())
            it->done = true;
        ++_decoded_count;
        // A later preload() can lower the fraction: 2 of 2 gives 1.0, and two more requests make
        // it 2 of 4, 0.5.
        fraction = _requested > 0 ? static_cast<double>(_decoded_count) / _requested : 1.0;
        all = _decoded_count >= _requested;
        _changed.wakeAll();
    }
    Q_EMIT progress_changed(fraction);
    if (all)
        Q_EMIT finished();
}

bool TexturePreloader::_all_done(const QStringList& paths) const
{
    QMutexLocker lock(&_mutex);
    for (const QString& path : paths) {
        auto it = _entries.constFind(path);
        // A path without an entry counts as done, since preload() adds none for a file that a live
        // texture holds.
        if (it != _entries.constEnd() && !it->done)
            return false;
    }
    return true;
}

void TexturePreloader::when_decoded(const QStringList& paths, QObject* context, std::function<void()> ready)
{
    preload(paths);
    if (_all_done(paths)) {
        QMetaObject::invokeMethod(context, std::move(ready), Qt::QueuedConnection);
        return;
    }
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(this, &TexturePreloader::progress_changed, context,
                          [this, paths, ready = std::move(ready), connection](double) {
                              if (!_all_done(paths))
                                  return;
                              // Disconnected before the call, so that `ready` runs once even if it
                              // causes further progress signals.
                              disconnect(*connection);
                              ready();
                          });
}

double TexturePreloader::progress() const
{
    QMutexLocker lock(&_mutex);
    return _requested > 0 ? static_cast<double>(_decoded_count) / _requested : 1.0;
}

bool TexturePreloader::is_done() const
{
    QMutexLocker lock(&_mutex);
    return _decoded_count >= _requested;
}

QImage TexturePreloader::take(const QString& path)
{
    QMutexLocker lock(&_mutex);
    auto it = _entries.find(path);
    if (it == _entries.end())
        return {};
    while (!it->done) {
        _changed.wait(&_mutex);
        // The wait releases the mutex, and an insertion meanwhile may rehash the table, so the old
        // iterator cannot be reused.
        it = _entries.find(path);
        if (it == _entries.end())
            return {};
    }
    QImage image = it->image;
    it->image = QImage(); // the texture owns it from now on
    return image;
}
