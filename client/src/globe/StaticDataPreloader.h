#pragma once
// Reads the game scene's largest static data on worker threads while the
// loading overlay shows, so that the main thread neither inflates the
// country raster nor the border file: the country map (its raster turned
// into runs) and the border file (turned into the meshes' arrays with all
// their levels of detail). The game scene takes what was read and
// reads anything else itself, as it does when nothing was preloaded.

#include "BorderMeshes.h"
#include "CountryMap.h"

#include <QMutex>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

class StaticDataPreloader : public QObject {
    Q_OBJECT
public:
    static StaticDataPreloader* instance();

    // Starts reading both files (absolute paths), unless the same were started already.
    void preload(const QString& country_meta_path, const QString& border_path);
    // Whether everything started has been read (true when nothing was started).
    bool is_done() const;

    // What preload() read from `path`, once: the map, or nullptr when the file
    // failed (its messages were logged then); nothing when that path was not
    // preloaded or is still being read, so that the caller reads it itself.
    std::optional<std::unique_ptr<CountryMap>> take_country_map(const QString& path);
    std::optional<BorderMeshes> take_borders(const QString& path);

Q_SIGNALS:
    // On the main thread, once both files have been read.
    void finished();

private:
    explicit StaticDataPreloader(QObject* parent = nullptr);
    void _one_done();

    mutable QMutex _mutex;
    QString _map_path;
    QString _border_path;
    bool _map_ready = false;
    bool _borders_ready = false;
    std::unique_ptr<CountryMap> _map;
    std::optional<BorderMeshes> _borders;
    int _pending = 0;
};
