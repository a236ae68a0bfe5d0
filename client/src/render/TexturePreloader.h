#pragma once
// Decodes image files on worker threads ahead of their use, so that the game
// scene's Earth textures load in the background while the loading overlay
// shows the progress. A later Texture::load of a preloaded path takes the
// decoded image instead of reading the file again (it waits when the image
// is still being decoded). Decoding is the only work done off the main
// thread; textures themselves are made and uploaded on the main thread.

#include <QHash>
#include <QImage>
#include <QMutex>
#include <QObject>
#include <QStringList>
#include <QWaitCondition>
#include <functional>

class TexturePreloader : public QObject {
    Q_OBJECT
public:
    static TexturePreloader* instance();

    // Starts decoding the files (absolute paths) that are not queued yet and
    // that no live texture holds (Texture::load returns that one); missing
    // files count as done at once.
    void preload(const QStringList& paths);
    // Fraction of the requested files decoded so far (1 when nothing was requested).
    double progress() const;
    bool is_done() const;

    // The decoded image of `path`, waiting for it if it is being decoded, and
    // forgetting it; a null image when the path was never preloaded.
    QImage take(const QString& path);

    // Preloads the files and calls `ready` on the main thread once all of
    // them are decoded (or held by a live texture, or missing), so that
    // Texture::load of each no longer waits. Dropped when `context` goes first.
    void when_decoded(const QStringList& paths, QObject* context, std::function<void()> ready);

Q_SIGNALS:
    // On the main thread, after each decoded file.
    void progress_changed(double fraction);
    void finished();

private:
    explicit TexturePreloader(QObject* parent = nullptr);
    void _decoded(const QString& path);
    bool _all_done(const QStringList& paths) const;

    struct Entry {
        bool done = false;
        QImage image;
    };
    mutable QMutex _mutex;
    QWaitCondition _changed;
    QHash<QString, Entry> _entries;
    int _requested = 0;
    int _decoded_count = 0;
};
