/*
 * Wraps Qt's image reader, writer and scaler so that file failures come back as a return value
 * plus a message, and hands row work to Qt's thread pool.
 */
#include "ImageIo.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QtConcurrent/QtConcurrentMap>
#include <numeric>
#include <vector>

QImage ImageIo::load(const QString& path, QString* error)
{
    QImageReader reader(path);
    // The Marble and Natural Earth maps are far above Qt's default limit.
    reader.setAllocationLimit(1024);
    QImage image = reader.read();
    if (image.isNull() && error)
        *error = QStringLiteral("%1: %2").arg(path, reader.errorString());
    return image;
}

bool ImageIo::save_jpeg(const QImage& image, const QString& path, int quality, QString* error)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImageWriter writer(path, "jpg");
    writer.setQuality(quality);
    writer.setOptimizedWrite(true);
    if (!writer.write(image)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, writer.errorString());
        return false;
    }
    return true;
}

QImage ImageIo::scaled(const QImage& image, int width, int height)
{
    // Equal sizes skip the resampling; the returned QImage shares its pixels with the input until
    // one of them is modified.
    if (image.width() == width && image.height() == height)
        return image;
    return image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void ImageIo::for_each_row(int rows, const std::function<void(int)>& fn)
{
    std::vector<int> index(static_cast<size_t>(rows));
    std::iota(index.begin(), index.end(), 0);
    // blockingMap returns only after the last row is done, so fn may capture the caller's locals
    // by reference. Calls run concurrently and in no fixed order, so fn must not write data that
    // other rows use.
    QtConcurrent::blockingMap(index, [&fn](int row) { fn(row); });
}
