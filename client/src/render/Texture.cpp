#include "Texture.h"

#include "GlFunctions.h"
#include "GlSupport.h"
#include "RenderRevision.h"
#include "TexturePreloader.h"

#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QOpenGLContext>
#include <QOpenGLFunctions_3_3_Core>
#include <QSysInfo>
#include <utility>

namespace {

// Live textures of files, by file and settings.
QHash<QString, std::weak_ptr<Texture>>& loaded()
{
    static QHash<QString, std::weak_ptr<Texture>> map;
    return map;
}

QString cache_key(const QString& path, Texture::Filter filter, Texture::Wrap wrap)
{
    return QStringLiteral("%1|%2|%3").arg(path).arg(int(filter)).arg(int(wrap));
}

} // namespace

std::shared_ptr<Texture> Texture::from_image(const QImage& image, Filter filter, Wrap wrap)
{
    if (image.isNull())
        return nullptr;
    std::shared_ptr<Texture> t(new Texture());
    t->_width = image.width();
    t->_height = image.height();
    t->_filter = filter;
    t->_wrap = wrap;
    if (image.format() == QImage::Format_Grayscale8) {
        // One channel read as grey (r = g = b, a = 1): a quarter of the memory,
        // which a software rasteriser's texture reads feel most.
        t->_channels = 1;
        t->_grey = true;
        t->_adopt(image);
    } else {
        t->_channels = 4;
        t->_adopt(image.format() == QImage::Format_RGBA8888 ? image : image.convertToFormat(QImage::Format_RGBA8888));
    }
    return t;
}

void Texture::_adopt(QImage image)
{
    const qsizetype row = static_cast<qsizetype>(_width) * _channels;
    if (image.bytesPerLine() == row) {
        // Shared with the image, not copied: one copy of a large map.
        _shared_image = std::move(image);
        _bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(_shared_image.constBits()),
                                         row * _height);
        return;
    }
    _shared_image = QImage();
    _bytes = QByteArray(row * _height, Qt::Uninitialized);
    for (int y = 0; y < _height; ++y)
        memcpy(_bytes.data() + y * row, image.constScanLine(y), static_cast<size_t>(row));
}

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

std::shared_ptr<Texture> Texture::from_index_image(const QImage& image)
{
    if (image.isNull())
        return nullptr;
    const int w = image.width();
    const int h = image.height();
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

std::shared_ptr<Texture> Texture::from_index_rows(int width, int height, RowSource source)
{
    if (width <= 0 || height <= 0 || !source)
        return nullptr;
    std::shared_ptr<Texture> t(new Texture());
    t->_width = width;
    t->_height = height;
    t->_channels = 2;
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
    if (!image.isNull() && image.format() != QImage::Format_Grayscale8 && image.format() != QImage::Format_RGBA8888)
        image.convertTo(QImage::Format_RGBA8888); // in place for 32-bit images
    return image;
}

std::shared_ptr<Texture> Texture::load(const QString& path, Filter filter, Wrap wrap)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return nullptr;
    auto& cache = loaded();
    const QString key = cache_key(path, filter, wrap);
    if (auto it = cache.constFind(key); it != cache.constEnd())
        if (auto alive = it->lock())
            return alive;
    QImage image = TexturePreloader::instance()->take(path);
    if (image.isNull())
        image = decode_file(path);
    if (image.isNull())
        return nullptr;
    auto t = from_image(std::exchange(image, QImage()), filter, wrap);
    if (!t)
        return nullptr;
    t->_keep_bytes = false;
    t->_source_path = path;
    for (auto it = cache.begin(); it != cache.end();)
        it = it->expired() ? cache.erase(it) : std::next(it);
    cache.insert(key, t);
    return t;
}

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
    if (bytes.size() != _bytes.size() && !_bytes.isEmpty())
        return;
    RenderRevision::bump();
    _bytes = bytes;
    _shared_image = QImage();
    _dirty = true;
}

bool Texture::bind(int unit)
{
    auto* f = GlFunctions::get();
    if (!f)
        return false;
    if (!_handle.valid_here()) {
        if (_bytes.isEmpty() && _shared_image.isNull() && !_source_path.isEmpty()) {
            // Dropped after an upload into a context group that no longer exists: read the file again.
            const QImage again = decode_file(_source_path);
            if (again.size() == size() && (again.format() == QImage::Format_Grayscale8) == _grey)
                _adopt(again);
        }
        if (_bytes.isEmpty() && _shared_image.isNull() && !_row_source)
            return false;
        GLuint name = 0;
        f->glGenTextures(1, &name);
        _handle.reset(GpuHandle::Kind::Texture, name);
        _dirty = true;
    }
    f->glActiveTexture(GL_TEXTURE0 + unit);
    f->glBindTexture(GL_TEXTURE_2D, _handle.name());
    if (_dirty)
        _upload();
    return true;
}

void Texture::_upload()
{
    auto* f = GlFunctions::get();
    GLenum internal = GL_RGBA8;
    GLenum format = GL_RGBA;
    if (_channels == 1) {
        internal = GL_R8;
        format = GL_RED;
    } else if (_channels == 2) {
        internal = GL_RG8;
        format = GL_RG;
    }
    f->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (_row_source) {
        f->glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internal), _width, _height, 0, format, GL_UNSIGNED_BYTE,
                        nullptr);
        const int band = std::min(_height, UPLOAD_BAND_ROWS);
        QByteArray rows(static_cast<qsizetype>(_width) * _channels * band, Qt::Uninitialized);
        for (int y = 0; y < _height; y += band) {
            const int count = std::min(band, _height - y);
            _row_source(y, count, reinterpret_cast<uchar*>(rows.data()));
            f->glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, _width, count, format, GL_UNSIGNED_BYTE, rows.constData());
        }
    } else if (!_shared_image.isNull()) {
        f->glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(_shared_image.bytesPerLine() / _channels));
        f->glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internal), _width, _height, 0, format, GL_UNSIGNED_BYTE,
                        _shared_image.constBits());
        f->glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    } else {
        f->glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internal), _width, _height, 0, format,
                        GL_UNSIGNED_BYTE, _bytes.constData());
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
        min_filter = _filter == Filter::LinearMipmap ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST;
        mag_filter = GL_LINEAR;
        f->glGenerateMipmap(GL_TEXTURE_2D);
    }
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min_filter);
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag_filter);
    const bool mipmapped = _filter == Filter::LinearMipmap || _filter == Filter::LinearMipmapNearest;
    if (!mipmapped)
        f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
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
        _bytes = QByteArray();
        _shared_image = QImage();
    }
}
