/*
 * Rebuilds a zip archive entry by entry into a temporary file that takes the original's place at
 * the end. The central directory is read first; its entries are then written in directory order,
 * either byte for byte or through an editor, and each central header is given the position where
 * its entry now begins. The changed central headers and the end record follow the last entry. An
 * entry's offset points into the source until the new one is stored, so its data has to be read
 * before that.
 */
#include "platform/print/ZipEntryRewriter.h"

#include <QFile>
#include <QSaveFile>
#include <QtEndian>
#include <stdexcept>
#include <zlib.h>

namespace print {

namespace {

constexpr quint32 localHeaderSignature = 0x04034b50;
constexpr quint32 centralHeaderSignature = 0x02014b50;
constexpr quint32 endSignature = 0x06054b50;
constexpr quint32 descriptorSignature = 0x08074b50;
constexpr int localHeaderSize = 30;
constexpr int centralHeaderSize = 46;
constexpr int endSize = 22;
constexpr int longestComment = 0xffff;
constexpr quint16 deflated = 8;
// Bit 3 of the flags: the checksum and sizes stand in a descriptor after the data instead of in
// the local header.
constexpr quint16 sizesInDescriptor = 0x0008;
constexpr qint64 pieceSize = 256 * 1024;

[[noreturn]] void fail(const QString& fileName, const char* what)
{
    throw std::runtime_error(
        QStringLiteral("Excel 文件改写失败 %1: %2").arg(fileName, QString::fromUtf8(what)).toStdString());
}

// Zip fields are little-endian on every platform. The caller makes sure that the bytes read lie
// within the array.
quint16 u16(const QByteArray& bytes, qsizetype at)
{
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

quint32 u32(const QByteArray& bytes, qsizetype at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

void put16(QByteArray& bytes, qsizetype at, quint16 value)
{
    qToLittleEndian(value, bytes.data() + at);
}

void put32(QByteArray& bytes, qsizetype at, quint32 value)
{
    qToLittleEndian(value, bytes.data() + at);
}

// One entry of the central directory, and where its fields are.
struct Entry
{
    // Also the store of the new values: rewrite() and run() change this copy, and run() writes it
    // out as the new directory.
    QByteArray header; // the central header with its name, extra field and comment
    QString name;
    quint16 flags() const { return u16(header, 8); }
    quint16 method() const { return u16(header, 10); }
    quint32 compressedSize() const { return u32(header, 20); }
    quint32 localOffset() const { return u32(header, 42); }
};

class ArchiveRewrite
{
public:
    explicit ArchiveRewrite(const QString& fileName) : m_fileName(fileName), m_in(fileName), m_out(fileName) {}

    void run(const std::function<std::unique_ptr<PieceEditor>(const QString&)>& editorFor)
    {
        if (!m_in.open(QIODevice::ReadOnly))
            fail(m_fileName, "无法读取");
        readDirectory();
        if (!m_out.open(QIODevice::WriteOnly))
            fail(m_fileName, "无法写入");
        QByteArray directory;
        for (Entry& entry : m_entries) {
            // Taken before anything of the entry is written, so it is where the local header will
            // begin.
            const quint32 offset = quint32(m_out.pos());
            std::unique_ptr<PieceEditor> editor = editorFor(entry.name);
            if (editor && entry.method() == deflated)
                rewrite(entry, *editor);
            else
                copy(entry);
            // Only now, because copy() and rewrite() find the source data through the offset that
            // this overwrites.
            put32(entry.header, 42, offset);
            directory += entry.header;
        }
        const quint32 directoryOffset = quint32(m_out.pos());
        // The number of entries stays the same, so only the directory's size and position change
        // in the end record.
        put32(m_end, 12, quint32(directory.size()));
        put32(m_end, 16, directoryOffset);
        write(directory);
        write(m_end);
        // QSaveFile has written to a temporary file so far and renames it here. An exception
        // before this point leaves the original as it was.
        if (!m_out.commit())
            fail(m_fileName, "无法写入");
    }

private:
    QByteArray readAt(qint64 offset, qint64 size)
    {
        if (!m_in.seek(offset))
            fail(m_fileName, "不是完整的压缩包");
        QByteArray bytes = m_in.read(size);
        // A short read means that a header points past the end of the file, so callers can index
        // the result without checking its size.
        if (bytes.size() != size)
            fail(m_fileName, "不是完整的压缩包");
        return bytes;
    }

    void write(QByteArrayView bytes)
    {
        if (m_out.write(bytes.constData(), bytes.size()) != bytes.size())
            fail(m_fileName, "无法写入");
    }

    void readDirectory()
    {
        const qint64 size = m_in.size();
        // The end record is followed by a comment of at most 65535 bytes, so it begins within the
        // last 65557 bytes of the file.
        const qint64 tailSize = std::min<qint64>(size, endSize + longestComment);
        const QByteArray tail = readAt(size - tailSize, tailSize);
        // Searches backwards from the last place where a whole record fits: in a file of 100
        // bytes, from 78 down. A file shorter than 22 bytes starts below zero and is refused.
        qsizetype end = tail.size() - endSize;
        while (end >= 0 && u32(tail, end) != endSignature)
            --end;
        if (end < 0)
            fail(m_fileName, "不是压缩包");
        m_end = tail.mid(end, endSize);
        const quint16 count = u16(m_end, 10);
        const quint32 directorySize = u32(m_end, 12);
        const quint32 directoryOffset = u32(m_end, 16);
        // A field filled with ones says that the real value stands in a ZIP64 record.
        if (count == 0xffff || directorySize == 0xffffffff || directoryOffset == 0xffffffff)
            fail(m_fileName, "ZIP64 压缩包");
        const QByteArray directory = readAt(directoryOffset, directorySize);
        qsizetype at = 0;
        for (int i = 0; i < count; ++i) {
            // The size is checked first, so that the signature and the fixed fields used below can
            // be read.
            if (at + centralHeaderSize > directory.size() || u32(directory, at) != centralHeaderSignature)
                fail(m_fileName, "目录损坏");
            // Name, extra field and comment follow the fixed part: a name of 24 bytes with neither
            // of the others makes 46 + 24 = 70.
            const qsizetype length = centralHeaderSize + u16(directory, at + 28) +
                                     u16(directory, at + 30) + u16(directory, at + 32);
            Entry entry;
            entry.header = directory.mid(at, length);
            entry.name = QString::fromUtf8(directory.mid(at + centralHeaderSize, u16(directory, at + 28)));
            if (entry.compressedSize() == 0xffffffff || u32(entry.header, 24) == 0xffffffff)
                fail(m_fileName, "ZIP64 压缩包");
            m_entries.append(entry);
            at += length;
        }
    }

    // The local header with its name and extra field.
    QByteArray localHeader(const Entry& entry)
    {
        const QByteArray fixed = readAt(entry.localOffset(), localHeaderSize);
        if (u32(fixed, 0) != localHeaderSignature)
            fail(m_fileName, "条目损坏");
        // The lengths come from the local header itself, since its extra field may differ in
        // length from the one in the central directory.
        return fixed + readAt(entry.localOffset() + localHeaderSize, u16(fixed, 26) + u16(fixed, 28));
    }

    // The entry as it is: its header, its data and the descriptor after them.
    void copy(const Entry& entry)
    {
        const QByteArray header = localHeader(entry);
        write(header);
        qint64 at = entry.localOffset() + header.size();
        for (qint64 left = entry.compressedSize(); left > 0;) {
            const QByteArray piece = readAt(at, std::min(left, pieceSize));
            write(piece);
            at += piece.size();
            left -= piece.size();
        }
        // The descriptor's own signature is optional. With it the descriptor has 4 + 12 bytes;
        // without it the first four bytes are already the checksum and 8 bytes of sizes remain.
        if (entry.flags() & sizesInDescriptor) {
            const QByteArray first = readAt(at, 4);
            write(first);
            write(readAt(at + 4, u32(first, 0) == descriptorSignature ? 12 : 8));
        }
    }

    void rewrite(Entry& entry, PieceEditor& editor)
    {
        QByteArray header = localHeader(entry);
        // The new sizes go into the local header, so no descriptor is written and both headers
        // must stop announcing one: flags 0x0808 become 0x0800.
        const quint16 flags = entry.flags() & ~sizesInDescriptor;
        put16(header, 6, flags);
        put16(entry.header, 8, flags);
        const qint64 headerAt = m_out.pos();
        // Holds the place for now: the checksum and sizes are known only after the data has been
        // written.
        write(header);
        const Written written = recompress(entry, header.size(), editor);
        for (QByteArray* fields : {&header, &entry.header}) {
            // Checksum, compressed and uncompressed size stand in the same order in both headers,
            // but from byte 14 in the local and from byte 16 in the central one.
            const qsizetype base = fields == &header ? 14 : 16;
            put32(*fields, base, written.checksum);
            put32(*fields, base + 4, written.compressed);
            put32(*fields, base + 8, written.uncompressed);
        }
        const qint64 end = m_out.pos();
        if (!m_out.seek(headerAt))
            fail(m_fileName, "无法写入");
        // The fixed part is enough, as the name and extra field behind it have not changed. The
        // position then returns to the end of the data, where the next entry begins.
        write(QByteArrayView(header).first(localHeaderSize));
        if (!m_out.seek(end))
            fail(m_fileName, "无法写入");
    }

    // Checksum and uncompressed size are those of the edited text, the compressed size that of the
    // bytes put into the archive.
    struct Written
    {
        quint32 checksum = 0;
        quint32 compressed = 0;
        quint32 uncompressed = 0;
    };

    // Inflates the entry's data piece by piece, edits each piece and deflates it again.
    Written recompress(const Entry& entry, qsizetype headerSize, PieceEditor& editor)
    {
        z_stream in{};
        z_stream out{};
        // Negative window bits select raw deflate data, as zip entries hold it, without a zlib
        // header and trailer.
        if (inflateInit2(&in, -MAX_WBITS) != Z_OK)
            fail(m_fileName, "解压失败");
        if (deflateInit2(&out, Z_BEST_SPEED, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
            // The try block below has not begun, so the first stream is released by hand.
            inflateEnd(&in);
            fail(m_fileName, "压缩失败");
        }
        Written written;
        written.checksum = quint32(crc32(0, nullptr, 0));
        QByteArray inflatedPiece(int(pieceSize), Qt::Uninitialized);
        QByteArray deflatedPiece(int(pieceSize), Qt::Uninitialized);
        // Deflates one edited piece and writes what comes out, keeping the checksum and both sizes
        // in step.
        const auto pass = [&](QByteArrayView text, bool last) {
            written.checksum = quint32(crc32(written.checksum,
                                             reinterpret_cast<const Bytef*>(text.constData()),
                                             uInt(text.size())));
            written.uncompressed += quint32(text.size());
            out.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.constData()));
            out.avail_in = uInt(text.size());
            int status = Z_OK;
            do {
                out.next_out = reinterpret_cast<Bytef*>(deflatedPiece.data());
                out.avail_out = uInt(deflatedPiece.size());
                status = deflate(&out, last ? Z_FINISH : Z_NO_FLUSH);
                const qsizetype made = deflatedPiece.size() - qsizetype(out.avail_out);
                write(QByteArrayView(deflatedPiece).first(made));
                // A full output buffer may mean that more is waiting, so deflate is called again.
                // On the last pass the loop also runs until zlib reports the end of the stream.
                written.compressed += quint32(made);
            } while (out.avail_out == 0 || (last && status != Z_STREAM_END));
        };
        try {
            qint64 at = entry.localOffset() + headerSize;
            qint64 left = entry.compressedSize();
            int status = Z_OK;
            while (status != Z_STREAM_END) {
                if (in.avail_in == 0) {
                    if (left == 0)
                        fail(m_fileName, "压缩数据不完整");
                    // Kept in a member because zlib reads from this buffer over several rounds: a
                    // small compressed piece can inflate to many output pieces. It is replaced
                    // only when used up.
                    m_compressedPiece = readAt(at, std::min(left, pieceSize));
                    at += m_compressedPiece.size();
                    left -= m_compressedPiece.size();
                    in.next_in = reinterpret_cast<Bytef*>(m_compressedPiece.data());
                    in.avail_in = uInt(m_compressedPiece.size());
                }
                in.next_out = reinterpret_cast<Bytef*>(inflatedPiece.data());
                in.avail_out = uInt(inflatedPiece.size());
                status = inflate(&in, Z_NO_FLUSH);
                if (status != Z_OK && status != Z_STREAM_END)
                    fail(m_fileName, "压缩数据损坏");
                const qsizetype made = inflatedPiece.size() - qsizetype(in.avail_out);
                // The editor may return nothing for a piece it holds back; the empty pass then
                // adds nothing to the checksum or the size.
                pass(editor.edit(QByteArrayView(inflatedPiece).first(made)), false);
            }
            // Needed even when the editor has nothing left, since this pass ends the deflate
            // stream.
            pass(editor.finish(), true);
        } catch (...) {
            // Reading, writing and the editor can all throw, and zlib's streams have no destructor
            // to free them.
            inflateEnd(&in);
            deflateEnd(&out);
            throw;
        }
        inflateEnd(&in);
        deflateEnd(&out);
        return written;
    }

    QString m_fileName;
    QFile m_in;
    QSaveFile m_out;
    QByteArray m_end;
    QList<Entry> m_entries;
    QByteArray m_compressedPiece;
};

} // namespace

void rewriteZipEntries(const QString& fileName,
                       const std::function<std::unique_ptr<PieceEditor>(const QString& entry)>&
                           editorFor)
{
    ArchiveRewrite(fileName).run(editorFor);
}

} // namespace print
