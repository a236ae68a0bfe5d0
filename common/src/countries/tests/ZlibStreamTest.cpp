/*
 * Checks chunked inflation against a buffer packed with zlib itself. A table varies chunk size,
 * declared size and stream damage, and a collecting sink rebuilds the bytes for comparison. A last
 * case stops the sink early.
 */
#include "ZlibStream.h"

#include <gtest/gtest.h>
#include <zlib.h>

namespace {

QByteArray pack(const QByteArray& raw)
{
    // compress2 takes the buffer's capacity in this variable and overwrites it with the packed
    // length, which the resize below relies on.
    uLongf bound = compressBound(static_cast<uLong>(raw.size()));
    QByteArray out(static_cast<qsizetype>(bound), Qt::Uninitialized);
    compress2(reinterpret_cast<Bytef*>(out.data()), &bound, reinterpret_cast<const Bytef*>(raw.constData()),
              static_cast<uLong>(raw.size()), 6);
    out.resize(static_cast<qsizetype>(bound));
    return out;
}

} // namespace

TEST(ZlibStreamTest, ChunksArriveWholeInOrderAndTheSizeMustMatch)
{
    QByteArray raw(10000, Qt::Uninitialized);
    // The pattern repeats every 251 bytes and no chunk size here is a multiple of that, so swapped
    // or lost chunks change the result.
    for (int i = 0; i < raw.size(); ++i)
        raw[i] = static_cast<char>((i * 7) % 251);
    const QByteArray packed = pack(raw);
    // A declared size one byte too small gives 0, but one byte too large gives the 10000 bytes
    // that arrived.
    const struct {
        const char* name;
        QByteArray stream;
        qint64 size, chunk, result;
    } rows[] = {
        {"chunks that divide the size", packed, 10000, 1000, 10000},
        {"a short last chunk", packed, 10000, 3000, 10000},
        {"one chunk larger than all", packed, 10000, 1 << 20, 10000},
        {"stream longer than the size", packed, 9999, 1000, 0},
        {"stream shorter than the size", packed, 10001, 1000, 10000},
        {"truncated stream", packed.left(packed.size() / 2), 10000, 1000, 0},
        {"not zlib", QByteArray("plain text, not deflated"), 24, 8, 0},
        {"empty input", QByteArray(), 0, 8, 0},
    };
    for (const auto& row : rows) {
        QByteArray seen;
        bool pieces_whole = true;
        const qint64 result = ZlibStream::inflate_chunks(row.stream, row.size, row.chunk,
                                                         [&](const uchar* bytes, qint64 count) {
                                                             // Only the piece that reaches byte 10000 may differ
                                                             // in size: with chunk 3000 the last one holds 1000.
                                                             if (count != row.chunk && seen.size() + count < 10000)
                                                                 pieces_whole = false;
                                                             seen.append(reinterpret_cast<const char*>(bytes), count);
                                                             return true;
                                                         });
        EXPECT_EQ(result, row.result) << row.name;
        if (row.result > 0) {
            EXPECT_EQ(seen, raw.left(row.result)) << row.name;
            EXPECT_TRUE(pieces_whole) << row.name;
        }
    }
    // A sink that stops ends the inflation.
    int calls = 0;
    // The third call returns false, so the sink sees three of ten pieces and the result is 0.
    EXPECT_EQ(ZlibStream::inflate_chunks(packed, 10000, 1000, [&calls](const uchar*, qint64) { return ++calls < 3; }), 0);
    EXPECT_EQ(calls, 3);
}
