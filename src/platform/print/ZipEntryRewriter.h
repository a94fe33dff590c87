#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>
#include <memory>

namespace print {

// Edits a text that comes piece by piece: each piece in turn, then the end.
class PieceEditor
{
public:
    virtual ~PieceEditor() = default;
    // What to write for this piece (an edit may hold back the end of a piece until the
    // next one shows how it goes on).
    virtual QByteArray edit(QByteArrayView piece) = 0;
    // What is left to write after the last piece.
    virtual QByteArray finish() = 0;
};

// Rewrites a zip archive in place. Each deflated entry that `editorFor` gives an editor
// for is inflated, passed through its editor piece by piece and deflated again, with its
// sizes and checksum anew; every other entry is copied as it is. The archive is replaced
// only once it is written whole. Throws std::runtime_error when the file is no archive of
// the classic zip format (no ZIP64) or cannot be read or written.
void rewriteZipEntries(const QString& fileName,
                       const std::function<std::unique_ptr<PieceEditor>(const QString& entry)>&
                           editorFor);

} // namespace print
