/*
 * Holds texels in main memory until a texture is first bound, then uploads them into the current
 * context. The factories only record size, format and where the texels come from: a byte array, a
 * shared image or a source of rows. bind() creates the GL name, allocates storage and uploads when
 * something changed. Textures loaded from files are shared through a cache, drop their texels
 * after the upload and read the file again if a new context group needs them.
 */
#include "Texture.h"

#include "GlFunctions.h"
#include "GlSupport.h"
#include "HeapTrim.h"
#include "RenderRevision.h"
#include "TexturePreloader.h"

#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QOpenGLContext>
#include <QOpenGLFunctions_3_3_Core>
#include <QSysInfo>
#include <algorithm>
#include <utility>

namespace {

// Live textures of files, by file and settings.
QHash<QString, std::weak_ptr<Texture>>& loaded()
{
    // Weak pointers, so that the cache does not keep a texture alive that nobody uses.
    static QHash<QString, std::weak_ptr<Texture>> map;
    return map;
}

// The settings are part of the key because they are fixed in the texture object. The path comes
// first, followed by '|', which is_loaded() relies on.
QString cache_key(const QString& path, Texture::Filter filter, Texture::Wrap wrap, Texture::Layout layout)
{
    return QStringLiteral("%1|%2|%3|%4").arg(path).arg(int(filter)).arg(int(wrap)).arg(int(layout));
}

// Applies to the whole process, but only to storage allocated after the change.
bool g_immutable_storage_allowed = true;

using TexStorage2D = void(QOPENGLF_APIENTRYP)(GLenum target, GLsizei levels, GLenum internal_format, GLsizei width,
                                               GLsizei height);

// glTexStorage2D of the current context, or nullptr where it is not offered.
TexStorage2D tex_storage_2d()
{
    QOpenGLContext* context = GlFunctions::current_context();
    if (!g_immutable_storage_allowed || !context)
        return nullptr;
    // glTexStorage2D is core from OpenGL 4.2 on; older contexts may offer it as an extension.
    if (context->format().version() < qMakePair(4, 2) && !context->hasExtension("GL_ARB_texture_storage"))
        return nullptr;
    return reinterpret_cast<TexStorage2D>(context->getProcAddress("glTexStorage2D"));
}

} // namespace

void Texture::set_immutable_storage_allowed(bool allowed)
{
    g_immutable_storage_allowed = allowed;
}

// Counts the halvings of the longer side down to 1: 1000 × 600 goes 1000, 500, 250, 125, 62, 31,
// 15, 7, 3, 1, which is 10 levels.
int Texture::mip_levels(int width, int height)
{
    int levels = 1;
    for (int side = std::max(width, height); side > 1; side /= 2)
        ++levels;
    return levels;
}

int Texture::gpu_channels() const
{
    // Asked first, as a row source always delivers two bytes per cell and the GPU may keep only
    // one of them.
    if (_row_source)
        return _narrow_index ? 1 : 2;
    if (_layout == Layout::AsImage || _channels == 1)
        return _channels;
    return _layout == Layout::Red ? 1 : 2;
}

// Adds up the levels, each side halved but never below 1. A mipmapped 4 × 2 texture with four
// channels has 8 + 2 + 1 = 11 texels, so 44 bytes.
qint64 Texture::gpu_bytes() const
{
    qint64 total = 0;
    int w = _width, h = _height;
    for (int level = 0; level < (mipmapped() ? mip_levels(_width, _height) : 1); ++level) {
        total += static_cast<qint64>(w) * h * gpu_channels();
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
    }
    return total;
}

namespace {

} // namespace

std::shared_ptr<Texture> Texture::from_image(const QImage& image, Filter filter, Wrap wrap, Layout layout)
{
    if (image.isNull())
        return nullptr;
    std::shared_ptr<Texture> t(new Texture());
    t->_width = image.width();
    t->_height = image.height();
    t->_filter = filter;
    t->_wrap = wrap;
    t->_layout = layout;
    if (image.format() == QImage::Format_Grayscale8) {
        // One channel read as grey (r = g = b, a = 1): a quarter of the memory,
        // which a software rasteriser's texture reads feel most.
        t->_channels = 1;
        t->_grey = true;
        t->_adopt(image);
    } else {
        // All four channels stay in main memory whatever the layout; the layout only picks the
        // GPU's format at the upload.
        t->_channels = 4;
        t->_adopt(image.format() == QImage::Format_RGBA8888 ? image : image.convertToFormat(QImage::Format_RGBA8888));
    }
    return t;
}

// Needs width, height and channels set beforehand. QImage pads its lines to 4 bytes, so a grey
// image 5 pixels wide has lines of 8 bytes and is copied row by row, while lines without padding
// are shared.
void Texture::_adopt(QImage image)
{
    const qsizetype row = static_cast<qsizetype>(_width) * _channels;
    if (image.bytesPerLine() == row) {
        // Shared with the image, not copied: one copy of a large map.
        _shared_image = std::move(image);
        // fromRawData() only points at the pixels, so _shared_image has to live as long as _bytes
        // refers to it.
        _bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(_shared_image.constBits()),
                                         row * _height);
        return;
    }
    // _upload() prefers a shared image to _bytes, so an old one must not remain.
    _shared_image = QImage();
    _bytes = QByteArray(row * _height, Qt::Uninitialized);
    for (int y = 0; y < _height; ++y)
        memcpy(_bytes.data() + y * row, image.constScanLine(y), static_cast<size_t>(row));
}

// Expects rows without padding and exactly width · height · channels bytes; anything else gives
// nullptr. Three channels are not accepted.
std::shared_ptr<Texture> Texture::from_bytes(int width, int height, int channels, const QByteArray& bytes,
                                             Filter filter, Wrap wrap)
{
    if (width <= 0 || height <= 0 || (channels != 1 && channels != 2 && channels != 4))
        return nullptr;
    if (bytes.size() != static_cast<qsizetype>(width) * height * channels)
        return nullptr;
    std::shared_ptr<Texture> t(new Texture());
    t->_width = width;
    t->_height = height;
    t->_channels = channels;
    t->_filter = filter;
    t->_wrap = wrap;
    t->_bytes = bytes;
    return t;
}

// Yields two bytes per cell, low byte first: index 258 becomes 2, 1. Images that are not 16-bit
// grey supply the two bytes from red and green. Filtering is Nearest, because a blend of two
// indices would be a third, unrelated one.
std::shared_ptr<Texture> Texture::from_index_image(const QImage& image)
{
    if (image.isNull())
        return nullptr;
    const int w = image.width();
    const int h = image.height();
    // The line length must be a whole number of cells, since the upload gives it to GL in texels:
    // a width of 3 has lines of 8 bytes, hence a row length of 4.
    if (image.format() == QImage::Format_Grayscale16 && QSysInfo::ByteOrder == QSysInfo::LittleEndian &&
        image.bytesPerLine() % 2 == 0) {
        // The 16-bit cells are [low, high] in memory already: upload them where they are.
        std::shared_ptr<Texture> t(new Texture());
        t->_width = w;
        t->_height = h;
        t->_channels = 2;
        t->_filter = Filter::Nearest;
        t->_wrap = Wrap::Clamp;
        t->_shared_image = image;
        return t;
    }
    QByteArray bytes(static_cast<qsizetype>(w) * h * 2, Qt::Uninitialized);
    char* out = bytes.data();
    if (image.format() == QImage::Format_Grayscale16) {
        for (int y = 0; y < h; ++y) {
            const auto* row = reinterpret_cast<const quint16*>(image.constScanLine(y));
            for (int x = 0; x < w; ++x) {
                *out++ = static_cast<char>(row[x] & 0xff);
                *out++ = static_cast<char>(row[x] >> 8);
            }
        }
    } else {
        const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
        for (int y = 0; y < h; ++y) {
            const uchar* row = rgba.constScanLine(y);
            for (int x = 0; x < w; ++x) {
                *out++ = static_cast<char>(row[x * 4 + 0]);
                *out++ = static_cast<char>(row[x * 4 + 1]);
            }
        }
    }
    return from_bytes(w, h, 2, bytes, Filter::Nearest, Wrap::Clamp);
}

// Keeps no texels: the source is asked for its rows at every upload, so it must stay callable as
// long as the texture lives.
std::shared_ptr<Texture> Texture::from_index_rows(int width, int height, RowSource source, int max_index)
{
    if (width <= 0 || height <= 0 || !source)
        return nullptr;
    std::shared_ptr<Texture> t(new Texture());
    t->_width = width;
    t->_height = height;
    t->_channels = 2;
    // Indices up to 255 fit the low byte, which halves the GPU memory. A negative max_index keeps
    // both bytes.
    t->_narrow_index = max_index >= 0 && max_index < 256;
    t->_filter = Filter::Nearest;
    t->_wrap = Wrap::Clamp;
    t->_row_source = std::move(source);
    return t;
}

QImage Texture::decode_file(const QString& path)
{
    QImageReader reader(path);
    // Earth maps are large; the default allocation limit of 256 MB is too tight for 16k images.
    reader.setAllocationLimit(1024);
    QImage image = reader.read();
    // These two formats are the ones from_image() takes without converting again.
    if (!image.isNull() && image.format() != QImage::Format_Grayscale8 && image.format() != QImage::Format_RGBA8888)
        image.convertTo(QImage::Format_RGBA8888); // in place for 32-bit images
    return image;
}

// Returns the living texture of the same file and settings if there is one. Otherwise it takes the
// preloader's image, or decodes the file here when there is none. A missing or unreadable file
// gives nullptr and leaves no cache entry.
std::shared_ptr<Texture> Texture::load(const QString& path, Filter filter, Wrap wrap, Layout layout)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return nullptr;
    auto& cache = loaded();
    const QString key = cache_key(path, filter, wrap, layout);
    if (auto it = cache.constFind(key); it != cache.constEnd())
        if (auto alive = it->lock())
            return alive;
    QImage image = TexturePreloader::instance()->take(path);
    if (image.isNull())
        image = decode_file(path);
    if (image.isNull())
        return nullptr;
    // Handing the image over leaves no further reference to its pixels in this function.
    auto t = from_image(std::exchange(image, QImage()), filter, wrap, layout);
    if (!t)
        return nullptr;
    // These two belong together: the texels may be dropped after the upload only because the path
    // allows bind() to read them again.
    t->_keep_bytes = false;
    t->_source_path = path;
    // Sweeps out entries of dead textures, so the map does not grow with every file ever loaded.
    for (auto it = cache.begin(); it != cache.end();)
        it = it->expired() ? cache.erase(it) : std::next(it);
    cache.insert(key, t);
    return t;
}

// True for any settings. The '|' in the prefix keeps a longer path that begins with this one from
// matching.
bool Texture::is_loaded(const QString& path)
{
    const QString prefix = path + QLatin1Char('|');
    const auto& cache = loaded();
    for (auto it = cache.constBegin(); it != cache.constEnd(); ++it)
        if (it.key().startsWith(prefix) && !it->expired())
            return true;
    return false;
}

void Texture::set_bytes(const QByteArray& bytes)
{
    // Bytes of another size than those held are ignored without notice.
    if (bytes.size() != _bytes.size() && !_bytes.isEmpty())
        return;
    RenderRevision::bump();
    // Touches no GL state, so no context is needed; the dirty flag leaves the upload to the next
    // bind(). The shared image has to go, or _upload() would send it instead.
    _bytes = bytes;
    _shared_image = QImage();
    _dirty = true;
}

// Returns false without a context or without anything to upload. Otherwise the texture is left
// bound to the unit, and that unit active.
bool Texture::bind(int unit)
{
    auto* f = GlFunctions::get();
    if (!f)
        return false;
    if (!_handle.valid_here()) {
        if (_bytes.isEmpty() && _shared_image.isNull() && !_source_path.isEmpty()) {
            // Dropped after an upload into a context group that no longer exists: read the file again.
            const QImage again = decode_file(_source_path);
            // The file may have changed since. Texels of another size or kind would not fit the
            // recorded settings, so they are not taken.
            if (again.size() == size() && (again.format() == QImage::Format_Grayscale8) == _grey)
                _adopt(again);
        }
        if (_bytes.isEmpty() && _shared_image.isNull() && !_row_source)
            return false;
        GLuint name = 0;
        f->glGenTextures(1, &name);
        _handle.reset(GpuHandle::Kind::Texture, name);
        // A new GL name has neither storage nor content, whatever the previous one had.
        _storage_ready = false;
        _dirty = true;
    }
    f->glActiveTexture(GL_TEXTURE0 + unit);
    f->glBindTexture(GL_TEXTURE_2D, _handle.name());
    if (_dirty)
        _upload();
    return true;
}

void Texture::_allocate_storage(unsigned internal_format, unsigned source_format)
{
    if (_storage_ready)
        return;
    auto* f = GlFunctions::get();
    // Storage made this way can't be specified a second time for the same name, hence the flag.
    // The other way sets no flag and specifies level 0 anew at each upload.
    if (const TexStorage2D storage = tex_storage_2d()) {
        // Every level at once: making the mip levels later allocates nothing more.
        storage(GL_TEXTURE_2D, mipmapped() ? mip_levels(_width, _height) : 1, internal_format, _width, _height);
        _storage_ready = true;
        return;
    }
    f->glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internal_format), _width, _height, 0, source_format,
                    GL_UNSIGNED_BYTE, nullptr);
}

// Works on the texture bound to the active unit, so bind() has to come first. Storage is allocated
// before any texels are sent, and mip levels are made after the base level is filled.
void Texture::_upload()
{
    auto* f = GlFunctions::get();
    // The texels' layout in main memory ...
    GLenum format = GL_RGBA;
    if (_channels == 1)
        format = GL_RED;
    else if (_channels == 2)
        format = GL_RG;
    // ... and what the GPU keeps of them (GL drops the channels it does not keep).
    const int kept = gpu_channels();
    const GLenum internal = kept == 1 ? GL_R8 : kept == 2 ? GL_RG8 : GL_RGBA8;
    // GL assumes rows aligned to 4 bytes by default, which would skew one- and two-channel
    // textures of odd widths.
    f->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    _allocate_storage(internal, format);
    if (_row_source) {
        // Only one band of rows is in memory at a time. With 600 rows and bands of 256 the source
        // is asked for 256, 256 and 88.
        const int band = std::min(_height, UPLOAD_BAND_ROWS);
        QByteArray rows(static_cast<qsizetype>(_width) * _channels * band, Qt::Uninitialized);
        auto* texels = reinterpret_cast<uchar*>(rows.data());
        for (int y = 0; y < _height; y += band) {
            const int count = std::min(band, _height - y);
            _row_source(y, count, texels);
            if (_narrow_index) {
                // Only the low bytes go up; in place, front to back.
                const qsizetype cells = static_cast<qsizetype>(_width) * count;
                // Cell i is read from byte 2i, which is never before the byte written, so no
                // unread cell is overwritten. Going backwards would destroy them.
                for (qsizetype i = 0; i < cells; ++i)
                    texels[i] = texels[2 * i];
            }
            f->glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, _width, count, _narrow_index ? GL_RED : format,
                               GL_UNSIGNED_BYTE, texels);
        }
    } else if (!_shared_image.isNull()) {
        // The row length counts texels, not bytes, and lets GL skip the padding. It is context
        // state, so it goes back to 0 for later uploads.
        f->glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(_shared_image.bytesPerLine() / _channels));
        f->glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, _width, _height, format, GL_UNSIGNED_BYTE,
                           _shared_image.constBits());
        f->glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    } else {
        f->glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, _width, _height, format, GL_UNSIGNED_BYTE, _bytes.constData());
    }
    if (_grey) {
        const GLint swizzle[4] = {GL_RED, GL_RED, GL_RED, GL_ONE};
        f->glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    }
    GLint min_filter = GL_NEAREST;
    GLint mag_filter = GL_NEAREST;
    if (_filter == Filter::Linear) {
        min_filter = GL_LINEAR;
        mag_filter = GL_LINEAR;
    } else if (_filter == Filter::LinearMipmap || _filter == Filter::LinearMipmapNearest) {
        // The two mipmap filters differ only in blending between levels or taking the nearest one.
        // The levels are made again at each upload, as they derive from the new base level.
        min_filter = _filter == Filter::LinearMipmap ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST;
        mag_filter = GL_LINEAR;
        f->glGenerateMipmap(GL_TEXTURE_2D);
    }
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min_filter);
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag_filter);
    if (!mipmapped())
        f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    // A wrap mode other than Clamp and Repeat repeats horizontally and clamps vertically, which
    // suits a map that closes around the globe but ends at the poles.
    const GLint ws = _wrap == Wrap::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    const GLint wt = _wrap == Wrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, ws);
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wt);
    // Anisotropic filtering only on a GPU. A software rasteriser sizes its
    // anisotropic work by the pixel's footprint in the texture, which grows
    // without bound where the globe's limb is seen edge-on: one such pixel
    // kept a frame from ever finishing.
    QOpenGLContext* context = GlFunctions::current_context();
    if (_filter == Filter::LinearMipmap && context->hasExtension("GL_EXT_texture_filter_anisotropic")
        && !GlSupport::is_software(context))
        f->glTexParameterf(GL_TEXTURE_2D, 0x84FE /* GL_TEXTURE_MAX_ANISOTROPY */, 8.0f);
    _dirty = false;
    if (!_keep_bytes) {
        // The GPU has them now; a shared index raster stays (its owner keeps it anyway).
        const bool large = _bytes.size() >= HeapTrim::OWN_PAGES_FROM_BYTES / 4
                           || _shared_image.sizeInBytes() >= HeapTrim::OWN_PAGES_FROM_BYTES / 4;
        // The sizes had to be compared before this point, since both buffers are empty from here
        // on.
        _bytes = QByteArray();
        _shared_image = QImage();
        if (large)
            HeapTrim::release_soon();
    }
}
