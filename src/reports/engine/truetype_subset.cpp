/*
 * Builds a smaller TrueType font for embedding. It collects the glyphs asked for, plus glyph 0 and
 * every part of a composite glyph, copies only their outlines into a new glyf table, and rewrites
 * loca with long offsets. Other tables needed for drawing are copied as they are. The pieces are
 * then joined behind a table directory with checksums. Reads past the end of a table return 0
 * instead of touching memory beyond it.
 */
#include "reports/engine/truetype_subset.h"

#include <QtEndian>

#include <map>
#include <vector>

namespace report {

namespace {

quint16 read16(const QByteArray &data, qsizetype at)
{
    return at + 2 <= data.size() ? qFromBigEndian<quint16>(data.constData() + at) : 0;
}

quint32 read32(const QByteArray &data, qsizetype at)
{
    return at + 4 <= data.size() ? qFromBigEndian<quint32>(data.constData() + at) : 0;
}

void append16(QByteArray &out, quint16 value)
{
    char bytes[2];
    qToBigEndian(value, bytes);
    out.append(bytes, 2);
}

void append32(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    out.append(bytes, 4);
}

// Sums the table as big-endian 32-bit words, padding the last word with zeros: a 5-byte table adds
// its first four bytes as one word, and its fifth byte followed by three zeros as another.
quint32 checksum(const QByteArray &table)
{
    quint32 sum = 0;
    for (qsizetype at = 0; at < table.size(); at += 4) {
        quint32 word = 0;
        for (int b = 0; b < 4; ++b)
            word = (word << 8) | quint8(at + b < table.size() ? table[at + b] : 0);
        sum += word;
    }
    return sum;
}

// Composite glyphs name their parts; those must be kept too.
void addComponents(const QByteArray &glyph, std::vector<quint32> &pending)
{
    // A glyph of fewer than 10 bytes, or with a non-negative contour count, is simple and names no
    // other glyph.
    if (glyph.size() < 10 || qint16(read16(glyph, 0)) >= 0)
        return;
    constexpr quint16 argsAreWords = 0x0001, haveScale = 0x0008, moreComponents = 0x0020, haveXYScale = 0x0040,
                      haveTwoByTwo = 0x0080;
    qsizetype at = 10;
    quint16 flags = moreComponents;
    while ((flags & moreComponents) && at + 4 <= glyph.size()) {
        flags = read16(glyph, at);
        pending.push_back(read16(glyph, at + 2));
        // Each component is its flags and glyph number, then two arguments of one or two bytes
        // each, then an optional scale of one, two or four 2-byte numbers.
        at += 4 + ((flags & argsAreWords) ? 4 : 2);
        if (flags & haveScale)
            at += 2;
        else if (flags & haveXYScale)
            at += 4;
        else if (flags & haveTwoByTwo)
            at += 8;
    }
}

}  // namespace

QByteArray subsetTrueType(const QRawFont &font, const QSet<quint32> &glyphs)
{
    QByteArray head = font.fontTable("head");
    const QByteArray maxp = font.fontTable("maxp");
    const QByteArray loca = font.fontTable("loca");
    const QByteArray glyf = font.fontTable("glyf");
    if (head.size() < 54 || maxp.size() < 6 || loca.isEmpty() || glyf.isEmpty())
        return {};
    const int glyphCount = read16(maxp, 4);
    const bool longOffsets = read16(head, 50) != 0;
    const auto offset = [&](int glyph) -> quint32 {
        return longOffsets ? read32(loca, glyph * 4) : quint32(read16(loca, glyph * 2)) * 2;
    };
    const auto outline = [&](quint32 glyph) {
        if (int(glyph) >= glyphCount)
            return QByteArray();
        const quint32 start = offset(int(glyph));
        const quint32 end = offset(int(glyph) + 1);
        return end > start && end <= quint32(glyf.size()) ? glyf.mid(start, end - start) : QByteArray();
    };

    QSet<quint32> kept;
    // This is a work list. Each glyph is taken once, so duplicates and composites that name each
    // other still end, and numbers beyond the font's glyph count are dropped.
    std::vector<quint32> pending(glyphs.cbegin(), glyphs.cend());
    pending.push_back(0);
    while (!pending.empty()) {
        const quint32 glyph = pending.back();
        pending.pop_back();
        if (kept.contains(glyph) || int(glyph) >= glyphCount)
            continue;
        kept.insert(glyph);
        addComponents(outline(glyph), pending);
    }

    QByteArray newGlyf;
    QByteArray newLoca;
    for (int glyph = 0; glyph < glyphCount; ++glyph) {
        // Every glyph gets an offset whether kept or not. A dropped glyph's offset equals the next
        // one, so its outline is empty while its number stays valid.
        append32(newLoca, quint32(newGlyf.size()));
        if (kept.contains(quint32(glyph))) {
            newGlyf += outline(quint32(glyph));
            while (newGlyf.size() % 4)
                newGlyf.append('\0');
        }
    }
    append32(newLoca, quint32(newGlyf.size()));
    // Offsets are written long; the checksum adjustment is left for readers that want it.
    head[50] = 0;
    head[51] = 1;
    head[8] = head[9] = head[10] = head[11] = 0;

    // Tables in tag order, as the format asks.
    std::map<QByteArray, QByteArray> tables{{"glyf", newGlyf}, {"head", head}, {"loca", newLoca}, {"maxp", maxp}};
    for (const char *tag : {"cvt ", "fpgm", "hhea", "hmtx", "prep"}) {
        const QByteArray data = font.fontTable(tag);
        if (!data.isEmpty())
            tables[QByteArray(tag)] = data;
    }

    const quint16 count = quint16(tables.size());
    quint16 power = 1, log2 = 0;
    while (power * 2 <= count) {
        power *= 2;
        ++log2;
    }
    QByteArray file;
    append32(file, 0x00010000);
    append16(file, count);
    // Directory search fields: with 9 tables the largest power of two not above the count is 8,
    // which gives 128, log2 3, and 144 - 128 = 16.
    append16(file, quint16(power * 16));
    append16(file, log2);
    append16(file, quint16(count * 16 - power * 16));
    quint32 at = 12 + 16 * count;
    QByteArray body;
    for (const auto &[tag, data] : tables) {
        file += tag;
        append32(file, checksum(data));
        append32(file, at + quint32(body.size()));
        append32(file, quint32(data.size()));
        body += data;
        while (body.size() % 4)
            body.append('\0');
    }
    return file + body;
}

}  // namespace report
