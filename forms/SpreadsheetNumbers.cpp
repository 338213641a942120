/*
 * Copies an xlsx archive entry by entry through minizip, inflating each part and compressing it
 * again into a new archive. Worksheet parts pass through a ValueRewriter on the way, which finds
 * the cell values in the byte stream and hands each to shortest(); other parts go across with
 * their bytes unchanged. Data moves in pieces of up to 65536 bytes, so a sheet is not held whole
 * in memory. A failed step throws Error, and the closers then shut whichever archives are open.
 */
#include "forms/SpreadsheetNumbers.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include <QFile>

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include "db/Errors.h"

namespace pcp063 {

namespace {

struct UnzipCloser {
    void operator()(void* archive) const { unzClose(archive); }
};
struct ZipCloser {
    // Drops the result of zipClose, which suits only the way out through an exception; the normal
    // path closes by hand and checks.
    void operator()(void* archive) const { zipClose(archive, nullptr); }
};

// The text of one `<v>` value read back as a double and written shortest
// (fixed notation, as the module writes numbers everywhere); anything that
// is not a finite number (none in a sheet the writer made) is kept.
QByteArray shortest(const QByteArray& value)
{
    double number = 0;
    const char* end = value.constData() + value.size();
    const auto read = std::from_chars(value.constData(), end, number);
    // The whole text must parse: "1.5x" stops at the x, read.ptr differs from end, and the
    // original bytes are kept.
    if (read.ec != std::errc() || read.ptr != end || !std::isfinite(number))
        return value;
    // Takes in minus zero as well, which compares equal to 0.0 and would otherwise come out as
    // "-0".
    if (number == 0.0)
        return QByteArrayLiteral("0");
    char text[1100]; // fixed notation of the extreme doubles runs to ~1080 characters
    // Without a precision, to_chars picks the fewest digits that still read back as the same
    // double: "2.50" becomes "2.5", and "1e+20" becomes a 1 with twenty zeros.
    const auto written = std::to_chars(text, text + sizeof text, number, std::chars_format::fixed);
    return QByteArray(text, written.ptr - text);
}

// Rewrites the values of a sheet's cells as the sheet's bytes stream by:
// what lies between "<v>" and the next "<" is a cell's value, wherever the
// pieces of the stream cut it. Runs of other bytes are copied whole.
class ValueRewriter {
public:
    // Returns what can be written so far. A tag cut between two pieces is carried in m_matched, an
    // unfinished value in m_value: after "<v>1." the tag has gone out but "1." is held back, and
    // when "50</v>" arrives, "1.5" goes out before the closing tag.
    QByteArray feed(const char* data, qsizetype size)
    {
        QByteArray out;
        out.reserve(size + size / 8);
        const char* at = data;
        const char* const end = data + size;
        while (at < end) {
            if (m_inValue) {
                const char* close = static_cast<const char*>(std::memchr(at, '<', end - at));
                if (!close) {
                    m_value.append(at, end - at);
                    break;
                }
                m_value.append(at, close - at);
                out += shortest(m_value);
                m_value.clear();
                m_inValue = false;
                at = close; // the '<' that ends the value is copied as any other
            }
            if (m_matched == 0) {
                const char* open = static_cast<const char*>(std::memchr(at, '<', end - at));
                if (!open) {
                    out.append(at, end - at);
                    break;
                }
                out.append(at, open - at + 1);
                at = open + 1;
                m_matched = 1;
                continue;
            }
            const char c = *at++;
            out += c;
            if (c == kOpen[m_matched]) {
                if (++m_matched == 3) {
                    m_inValue = true;
                    m_matched = 0;
                }
            } else {
                // A '<' that breaks a match may itself begin the next one. In "</v>" the slash
                // sets the count back to 0, so a closing tag never opens a value.
                m_matched = c == '<' ? 1 : 0;
            }
        }
        return out;
    }

private:
    static constexpr char kOpen[] = "<v>";
    int m_matched = 0; // characters of "<v>" seen last
    bool m_inValue = false;
    QByteArray m_value;
};

bool isSheet(const QByteArray& name)
{
    return name.startsWith("xl/worksheets/") && name.endsWith(".xml");
}

[[noreturn]] void fail(const QString& what, const QString& path)
{
    // Both texts go in through one arg() call, so a "%2" inside the path is not taken for a
    // placeholder.
    throw Error(QStringLiteral("Não foi possível gravar %1: %2").arg(path, what));
}

} // namespace

void copyWithShortestNumbers(const QString& from, const QString& to)
{
    const std::unique_ptr<void, UnzipCloser> in(unzOpen64(QFile::encodeName(from).constData()));
    if (!in)
        fail(QStringLiteral("a planilha gravada não pôde ser relida"), to);
    std::unique_ptr<void, ZipCloser> out(zipOpen64(QFile::encodeName(to).constData(), APPEND_STATUS_CREATE));
    if (!out)
        fail(QStringLiteral("o arquivo não pôde ser aberto"), to);
    std::vector<char> buffer(1 << 16);
    int at = unzGoToFirstFile(in.get());
    for (; at == UNZ_OK; at = unzGoToNextFile(in.get())) {
        unz_file_info64 info{};
        char name[1024];
        if (unzGetCurrentFileInfo64(in.get(), &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK ||
            unzOpenCurrentFile(in.get()) != UNZ_OK)
            fail(QStringLiteral("uma parte da planilha não pôde ser relida"), to);
        zip_fileinfo entry{};
        entry.tmz_date = {info.tmu_date.tm_sec,  info.tmu_date.tm_min, info.tmu_date.tm_hour,
                          info.tmu_date.tm_mday, info.tmu_date.tm_mon, info.tmu_date.tm_year};
        // minizip uses dosDate when it is not zero and turns to tmz_date otherwise; with both
        // filled in, the entry keeps its time.
        entry.dosDate = info.dosDate;
        entry.internal_fa = info.internal_fa;
        entry.external_fa = info.external_fa;
        if (zipOpenNewFileInZip64(out.get(), name, &entry, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                  Z_DEFAULT_COMPRESSION, 1) != ZIP_OK)
            fail(QStringLiteral("uma parte da planilha não pôde ser iniciada"), to);
        const bool sheet = isSheet(QByteArray(name));
        // New for each entry, so no match or value left from one part reaches the next.
        ValueRewriter rewriter;
        for (;;) {
            const int read = unzReadCurrentFile(in.get(), buffer.data(), static_cast<unsigned>(buffer.size()));
            if (read < 0)
                fail(QStringLiteral("uma parte da planilha não pôde ser relida"), to);
            if (read == 0)
                break;
            // fromRawData does not copy: the piece points into `buffer`, which stays untouched
            // until the write below is done.
            const QByteArray piece =
                sheet ? rewriter.feed(buffer.data(), read) : QByteArray::fromRawData(buffer.data(), read);
            if (zipWriteInFileInZip(out.get(), piece.constData(), static_cast<unsigned>(piece.size())) != ZIP_OK)
                fail(QStringLiteral("uma parte da planilha não pôde ser gravada"), to);
        }
        // minizip reports a checksum mismatch here, and only once the entry has been read to its
        // end, as the loop above does.
        if (unzCloseCurrentFile(in.get()) != UNZ_OK)
            fail(QStringLiteral("uma parte da planilha relida está danificada"), to);
        if (zipCloseFileInZip(out.get()) != ZIP_OK)
            fail(QStringLiteral("uma parte da planilha não pôde ser gravada"), to);
    }
    // The loop also stops when moving to the next entry fails; only this code means that all
    // entries were seen.
    if (at != UNZ_END_OF_LIST_OF_FILE)
        fail(QStringLiteral("a planilha gravada não pôde ser relida inteira"), to);
    // The archive's directory is written by this call, so its result decides whether the copy is
    // whole. release() keeps the closer from closing the handle a second time.
    if (zipClose(out.release(), nullptr) != ZIP_OK)
        fail(QStringLiteral("o arquivo compactado não pôde ser fechado"), to);
}

} // namespace pcp063
