#pragma once
// Loading, scaling and writing the texture images, and running a per-row
// function on all cores. Rows are independent, so the result does not depend
// on the number of threads.
#include <QImage>
#include <QString>
#include <functional>

class ImageIo {
public:
    // Nothing (a null image) and *error when the file is missing or unreadable.
    static QImage load(const QString& path, QString* error);
    // Writes a JPEG of the given quality (0..100), creating the folder; false
    // and *error on failure. Grey-scale images stay grey-scale.
    static bool save_jpeg(const QImage& image, const QString& path, int quality, QString* error);
    // Smooth (area-averaging) scaling to an exact size.
    static QImage scaled(const QImage& image, int width, int height);
    // Calls fn(row) for every row 0..rows−1, spread over the cores.
    static void for_each_row(int rows, const std::function<void(int)>& fn);
};
