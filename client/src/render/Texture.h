#pragma once
// A 2D texture: an image in main memory that is uploaded on first use.
//
// A file's texture exists once per process: loading a file that is loaded
// already (same filter and wrap) returns the same texture, so that the menu's
// Earth maps serve the game scene without a second copy, in main memory or
// on the GPU. Its texels leave main memory once they have been uploaded.
//
// Textures that are read as indices (the country id raster, palettes) use
// Filter::Nearest without mipmaps so that a shader never sees a blend of two
// neighbouring texels; their shaders fetch whole texels (texelFetch).

#include "GpuHandle.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>

class Texture {
public:
    // LinearMipmapNearest reads one mip level (bilinear): cheaper, for maps that only modulate.
    enum class Filter { Nearest, Linear, LinearMipmap, LinearMipmapNearest };
    enum class Wrap { Repeat, Clamp, RepeatXClampY };
    // What the GPU keeps of an RGBA image: every channel, red and green only
    // (a unit normal map whose shader rebuilds z from x and y: half the
    // memory), or red only (a map whose other channels follow from red: a
    // quarter). The channels not kept read as 0.
    enum class Layout { AsImage, RedGreen, Red };

    // An RGBA image (any QImage format; converted to 8-bit RGBA). An 8-bit
    // greyscale image keeps its one channel, which shaders read as (g, g, g, 1).
    static std::shared_ptr<Texture> from_image(const QImage& image, Filter filter = Filter::LinearMipmap,
                                               Wrap wrap = Wrap::RepeatXClampY, Layout layout = Layout::AsImage);
    // Raw 8-bit texels with 1, 2 or 4 channels, rows top-down, tightly packed.
    // Returns nullptr when the byte count does not match.
    static std::shared_ptr<Texture> from_bytes(int width, int height, int channels, const QByteArray& bytes,
                                               Filter filter = Filter::Nearest, Wrap wrap = Wrap::Clamp);
    // A two-channel index raster (low byte, high byte) from an image: a
    // Format_Grayscale16 image (16-bit indices; shared, not copied, on
    // little-endian hosts) or any colour image whose red and green channels
    // carry the low and high byte. Never filtered.
    static std::shared_ptr<Texture> from_index_image(const QImage& image);
    // A two-channel index raster whose rows `source` writes on demand ([low,
    // high] pairs, width × 2 bytes per row), a band at a time: the upload never
    // holds the whole raster in main memory, and nothing is kept after it.
    // When no index exceeds 255 (`max_index`) the GPU keeps the low bytes
    // only, read back as (index, 0): half the memory. Never filtered.
    using RowSource = std::function<void(int first_row, int count, uchar* out)>;
    static std::shared_ptr<Texture> from_index_rows(int width, int height, RowSource source, int max_index = 65535);
    // Rows per band of such an upload.
    static constexpr int UPLOAD_BAND_ROWS = 256;
    // An image file; nullptr when it is missing or cannot be decoded. The
    // same texture while an earlier load of the file with these settings lives.
    static std::shared_ptr<Texture> load(const QString& path, Filter filter = Filter::LinearMipmap,
                                         Wrap wrap = Wrap::RepeatXClampY, Layout layout = Layout::AsImage);
    // Whether a texture of that file lives (with any settings).
    static bool is_loaded(const QString& path);
    // Decodes an image file as the textures take it: 8-bit grey stays grey,
    // everything else becomes RGBA8888. Safe on any thread; null on failure.
    static QImage decode_file(const QString& path);

    int width() const { return _width; }
    int height() const { return _height; }
    QSize size() const { return {_width, _height}; }
    int channels() const { return _channels; }
    // Channels the GPU copy keeps per texel (1, 2 or 4).
    int gpu_channels() const;
    // Bytes the GPU copy takes with all its mip levels.
    qint64 gpu_bytes() const;
    Filter filter() const { return _filter; }
    bool mipmapped() const { return _filter == Filter::LinearMipmap || _filter == Filter::LinearMipmapNearest; }
    // Mip levels of a full chain down to 1 × 1.
    static int mip_levels(int width, int height);

    // Whether uploads may allocate immutable storage (every level at once,
    // no reallocation when the mip levels are made). On by default where the
    // context offers it; off makes uploads take the mutable path.
    static void set_immutable_storage_allowed(bool allowed);
    // The texels as uploaded (top row first); empty for a shared index image
    // and after an upload that dropped them.
    const QByteArray& bytes() const { return _bytes; }

    // Replaces the texels; the GPU copy is refreshed on the next use.
    void set_bytes(const QByteArray& bytes);
    // Whether the texels in main memory may be dropped after the upload. A
    // texture loaded from a file reads it again should a new context need it.
    void set_keep_bytes(bool keep) { _keep_bytes = keep; }

    // Binds the texture to `unit` in the current context, uploading it first
    // when needed. Returns false when it cannot be used.
    bool bind(int unit);

private:
    Texture() = default;
    // Takes the texels of a grey or RGBA8888 image without copying them when its rows are packed.
    void _adopt(QImage image);
    void _upload();
    // Allocates the GPU storage of the bound texture unless it exists already.
    void _allocate_storage(unsigned internal_format, unsigned source_format);

    int _width = 0;
    int _height = 0;
    int _channels = 4;
    Filter _filter = Filter::Linear;
    Wrap _wrap = Wrap::Clamp;
    QByteArray _bytes;    // may point into _shared_image
    QImage _shared_image; // texels read in place (an index raster, a decoded file)
    RowSource _row_source; // texels written band by band at the upload
    QString _source_path;
    bool _keep_bytes = true;
    bool _grey = false; // one channel, read as (r, r, r, 1)
    bool _narrow_index = false; // an index raster kept as its low bytes
    Layout _layout = Layout::AsImage;
    bool _dirty = true;
    bool _storage_ready = false; // immutable storage allocated for the current handle
    GpuHandle _handle;
};
