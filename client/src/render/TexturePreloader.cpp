#include "TexturePreloader.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImageReader>
#include <QMetaObject>
#include <QMutexLocker>
#include <QThreadPool>

TexturePreloader::TexturePreloader(QObject* parent) : QObject(parent) {}

TexturePreloader* TexturePreloader::instance()
{
    static TexturePreloader* preloader = [] {
        auto* p = new TexturePreloader(QCoreApplication::instance());
        return p;
    }();
    return preloader;
}

void TexturePreloader::preload(const QStringList& paths)
{
    for (const QString& path : paths) {
        {
            QMutexLocker lock(&_mutex);
            if (_entries.contains(path))
                continue;
            _entries.insert(path, Entry{});
            ++_requested;
        }
        if (!QFileInfo(path).isFile()) {
            _decoded(path);
            continue;
        }
        QThreadPool::globalInstance()->start([this, path] {
            QImageReader reader(path);
            reader.setAllocationLimit(1024);
            const QImage image = reader.read();
            {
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
        fraction = _requested > 0 ? static_cast<double>(_decoded_count) / _requested : 1.0;
        all = _decoded_count >= _requested;
        _changed.wakeAll();
    }
    Q_EMIT progress_changed(fraction);
    if (all)
        Q_EMIT finished();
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
        it = _entries.find(path);
        if (it == _entries.end())
            return {};
    }
    QImage image = it->image;
    it->image = QImage(); // the texture owns it from now on
    return image;
}
