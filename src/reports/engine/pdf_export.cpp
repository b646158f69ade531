#include "reports/engine/pdf_export.h"

#include "reports/engine/font_face.h"
#include "reports/engine/text_fit.h"
#include "reports/engine/truetype_subset.h"
#include "reports/engine/whole_file.h"

#include <QPageSize>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <initializer_list>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <tuple>
#include <vector>

namespace report {

namespace {

constexpr double pointsPerMm = 72 / 25.4;
// Content streams are compressed fast rather than small: most of their bytes repeat.
constexpr int streamCompression = 1;
// The file is written in pieces of about this size.
constexpr qsizetype flushBytes = 1 << 20;
// Pages whose contents are being compressed while the next are written.
constexpr int pagesInPacker = 8;

// Appends a number with at most two decimals, which is finer than a hundredth of a point.
// Appends a number given in hundredths.
void appendHundredths(QByteArray &out, long long hundredths)
{
    char text[32];
    char *end = text + sizeof text;
    char *at = end;
    const bool negative = hundredths < 0;
    if (negative)
        hundredths = -hundredths;
    const int fraction = int(hundredths % 100);
    if (fraction != 0) {
        if (fraction % 10 != 0)
            *--at = char('0' + fraction % 10);
        *--at = char('0' + fraction / 10);
        *--at = '.';
    }
    long long whole = hundredths / 100;
    do {
        *--at = char('0' + whole % 10);
        whole /= 10;
    } while (whole > 0);
    if (negative)
        *--at = '-';
    out.append(at, end - at);
}

// Appends a number with at most two decimals, which is finer than a hundredth of a point.
void appendNumber(QByteArray &out, double value)
{
    appendHundredths(out, std::llround(value * 100));
}

// Appends operands separated by spaces, as an operator takes them.
void appendNumbers(QByteArray &out, std::initializer_list<double> values)
{
    const char *separator = "";
    for (const double value : values) {
        out += separator;
        appendNumber(out, value);
        separator = " ";
    }
}

void appendHundredthsPair(QByteArray &out, long long first, long long second)
{
    appendHundredths(out, first);
    out += ' ';
    appendHundredths(out, second);
}

// A glyph number as the two bytes of a literal string, escaped where the syntax needs it.
char *putGlyph(char *at, quint32 glyph)
{
    for (const char byte : {char(glyph >> 8), char(glyph & 0xFF)}) {
        switch (byte) {
        case '(':
        case ')':
        case '\\':
            *at++ = '\\';
            *at++ = byte;
            break;
        case '\r':
            *at++ = '\\';
            *at++ = 'r';
            break;
        case '\n':
            *at++ = '\\';
            *at++ = 'n';
            break;
        default:
            *at++ = byte;
        }
    }
    return at;
}

void appendColor(QByteArray &out, const QColor &color, const char *operatorName)
{
    const auto component = [&out](int value) {
        appendNumber(out, value / 255.0);
        out += ' ';
    };
    component(color.red());
    component(color.green());
    component(color.blue());
    out += operatorName;
    out += '\n';
}

void appendHex(QByteArray &out, quint32 glyph)
{
    static const char hex[] = "0123456789ABCDEF";
    const char text[4] = {hex[(glyph >> 12) & 0xF], hex[(glyph >> 8) & 0xF], hex[(glyph >> 4) & 0xF], hex[glyph & 0xF]};
    out.append(text, 4);
}

QByteArray compressed(const QByteArray &data)
{
    // qCompress puts the length in front of the zlib stream; PDF wants the stream alone.
    return qCompress(data, streamCompression).mid(4);
}

// A face as used in the document: the glyphs drawn with it and the text they stand for.
struct UsedFont
{
    const FontFace *face = nullptr;
    int index = 0;   // its resource name is /F<index>
    int object = 0;  // its Type0 font object
    // The character each glyph drawn stands for, by glyph number; 0 where none is drawn.
    QVector<char16_t> characters;

    void use(quint32 glyph, char16_t character)
    {
        if (glyph >= quint32(characters.size()))
            characters.resize(glyph + 1);
        characters[glyph] = character;
    }
    std::map<quint32, char16_t> used() const
    {
        std::map<quint32, char16_t> result;
        for (qsizetype glyph = 0; glyph < characters.size(); ++glyph) {
            if (characters[glyph] != 0)
                result.emplace(quint32(glyph), characters[glyph]);
        }
        return result;
    }
};

// Compresses page contents on a thread of its own while the next pages are laid out and
// written, two cores doing a year's report at once; the results come back in the order given.
class StreamPacker
{
public:
    StreamPacker()
        : m_thread([this] { run(); })
    {}

    ~StreamPacker()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_work.notify_all();
        m_thread.join();
    }

    void submit(QByteArray data)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_jobs.push_back({std::move(data), {}, false});
        }
        m_work.notify_all();
    }

    int pending() const
    {
        const std::lock_guard lock(m_mutex);
        return int(m_jobs.size());
    }

    // The oldest result, waited for.
    QByteArray takeOldest()
    {
        std::unique_lock lock(m_mutex);
        m_done.wait(lock, [this] { return m_jobs.front().ready; });
        QByteArray packed = std::move(m_jobs.front().packed);
        m_jobs.pop_front();
        --m_next;
        return packed;
    }

private:
    struct Job
    {
        QByteArray data;
        QByteArray packed;
        bool ready;
    };

    void run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_work.wait(lock, [this] { return m_stopping || m_next < m_jobs.size(); });
            if (m_next >= m_jobs.size())
                return;
            // Only finished jobs leave the front, so this one stays where it is meanwhile.
            Job &job = m_jobs[m_next++];
            const QByteArray data = std::move(job.data);
            lock.unlock();
            QByteArray packed = compressed(data);
            lock.lock();
            job.packed = std::move(packed);
            job.ready = true;
            m_done.notify_all();
        }
    }

    mutable std::mutex m_mutex;
    std::condition_variable m_work;
    std::condition_variable m_done;
    std::deque<Job> m_jobs;
    size_t m_next = 0;  // the first job not yet taken up by the thread
    bool m_stopping = false;
    std::thread m_thread;
};

}  // namespace

class PdfWriter::Document
{
public:
    Document(const PageSetup &pageSetup, const QString &path)
        : m_file(path)
    {
        const QSizeF paper = pageSetup.paperSizeMm();
        const QSize points = QPageSize(pageSetup.paper).sizePoints();
        const bool landscape = paper.width() > paper.height();
        m_pageWidth = landscape ? std::max(points.width(), points.height()) : std::min(points.width(), points.height());
        m_pageHeight =
            landscape ? std::min(points.width(), points.height()) : std::max(points.width(), points.height());
        m_out.reserve(2 * flushBytes);
        m_out += "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
        m_offsets.resize(3);  // 0 is free; 1 the catalog and 2 the page tree are written last
        m_resources = reserve();
    }

    void addPage(const Page &page)
    {
        m_pageObjects.append(writePage(page));
        // A fixed number of pages in the packer, so the file is the same however fast it works.
        while (m_packer.pending() > pagesInPacker)
            writePackedContent();
        if (m_out.size() >= flushBytes)
            flush();
    }

    bool finish(QString *error)
    {
        while (!m_contentObjects.empty())
            writePackedContent();
        writeFonts();
        writeResources();
        writePageTree(m_pageObjects);
        beginObject(1);
        m_out += "<< /Type /Catalog /Pages 2 0 R >>\nendobj\n";
        const int info = reserve();
        beginObject(info);
        m_out += "<< /Creator (piecework) /Producer (piecework) >>\nendobj\n";
        writeTrailer(info);
        flush();
        return m_file.commit(error);
    }

private:
    int reserve()
    {
        m_offsets.append(0);
        return int(m_offsets.size()) - 1;
    }

    // What is written so far goes to the file, so no more than a page or so is held.
    void flush()
    {
        m_file.write(m_out);
        m_written += m_out.size();
        m_out.resize(0);
    }

    qsizetype position() const { return m_written + m_out.size(); }

    void beginObject(int object)
    {
        m_offsets[object] = position();
        appendNumber(m_out, object);
        m_out += " 0 obj\n";
    }

    void writeStream(int object, const QByteArray &data, const QByteArray &extraKeys = {})
    {
        writePackedStream(object, compressed(data), extraKeys);
    }

    void writePackedContent()
    {
        writePackedStream(m_contentObjects.front(), m_packer.takeOldest());
        m_contentObjects.pop_front();
    }

    void writePackedStream(int object, const QByteArray &packed, const QByteArray &extraKeys = {})
    {
        beginObject(object);
        m_out += "<< /Length ";
        appendNumber(m_out, double(packed.size()));
        m_out += " /Filter /FlateDecode";
        m_out += extraKeys;
        m_out += " >>\nstream\n";
        m_out += packed;
        m_out += "\nendstream\nendobj\n";
    }

    double x(double mm) const { return mm * pointsPerMm; }
    double y(double mm) const { return m_pageHeight - mm * pointsPerMm; }

    void appendRect(QByteArray &out, const QRectF &rectMm) const
    {
        appendNumbers(
            out, {x(rectMm.left()), y(rectMm.bottom()), rectMm.width() * pointsPerMm, rectMm.height() * pointsPerMm});
        out += " re\n";
    }

    // Fills first, then the rules, then the texts: the order the painter keeps on screen and paper.
    int writePage(const Page &page)
    {
        QByteArray content;
        content.reserve(32 * 1024);
        QColor fill;
        for (const PageElement &element : page.elements) {
            if (!element.background.isValid())
                continue;
            if (element.background != fill) {
                fill = element.background;
                appendColor(content, fill, "rg");
            }
            appendRect(content, element.rectMm);
            content += "f\n";
        }
        writeRules(content, page);
        writeTexts(content, page);

        const int pageObject = reserve();
        const int contentObject = reserve();
        beginObject(pageObject);
        m_out += "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ";
        appendNumbers(m_out, {m_pageWidth, m_pageHeight});
        m_out += "] /Resources ";
        appendNumber(m_out, m_resources);
        m_out += " 0 R /Contents ";
        appendNumber(m_out, contentObject);
        m_out += " 0 R >>\nendobj\n";
        m_contentObjects.push_back(contentObject);
        m_packer.submit(std::move(content));
        return pageObject;
    }

    // Rules of one pen are drawn in one path. Frames of neighbouring items and bands share their
    // edges, and a grid's lines run on from row to row: joined into whole lines, a page of the
    // hours sheet needs a few dozen lines instead of thousands.
    void writeRules(QByteArray &content, const Page &page) const
    {
        struct Pen
        {
            QRgb color;
            double widthMm;
            int style;
            bool operator<(const Pen &other) const
            {
                return std::tie(color, widthMm, style) < std::tie(other.color, other.widthMm, other.style);
            }
        };
        // A line across or down the page: where it lies, where it starts and ends, in hundredths of a point.
        using Segment = std::array<long long, 3>;
        struct Lines
        {
            std::vector<Segment> across;
            std::vector<Segment> down;
        };
        std::map<Pen, Lines> batches;
        const auto hundredths = [](double points) { return std::llround(points * 100); };
        for (const PageElement &element : page.elements) {
            const Frame &frame = element.frame;
            if (!frame.isVisible())
                continue;
            Lines &lines = batches[{frame.color.rgba(), frame.widthMm, int(frame.style)}];
            const QRectF &r = element.rectMm;
            const long long left = hundredths(x(r.left())), right = hundredths(x(r.right()));
            const long long top = hundredths(y(r.top())), bottom = hundredths(y(r.bottom()));
            if (frame.edges.testFlag(Qt::TopEdge))
                lines.across.push_back({top, left, right});
            if (frame.edges.testFlag(Qt::BottomEdge))
                lines.across.push_back({bottom, left, right});
            if (frame.edges.testFlag(Qt::LeftEdge))
                lines.down.push_back({left, bottom, top});
            if (frame.edges.testFlag(Qt::RightEdge))
                lines.down.push_back({right, bottom, top});
        }
        for (auto &[pen, lines] : batches) {
            appendColor(content, QColor::fromRgba(pen.color), "RG");
            const double width = pen.widthMm * pointsPerMm;
            appendNumber(content, width);
            content += " w ";
            if (pen.style == Qt::DotLine) {
                content += '[';
                appendNumbers(content, {width, 2 * width});
                content += "] 0 d\n";
            } else {
                content += "[] 0 d\n";
            }
            for (const Segment &line : joined(lines.across))
                appendPath(content, line[1], line[0], line[2], line[0]);
            for (const Segment &line : joined(lines.down))
                appendPath(content, line[0], line[1], line[0], line[2]);
            content += "S\n";
        }
    }

    // Lines on one level that touch or overlap become one.
    static std::vector<std::array<long long, 3>> joined(std::vector<std::array<long long, 3>> lines)
    {
        std::sort(lines.begin(), lines.end());
        std::vector<std::array<long long, 3>> result;
        for (const auto &line : lines) {
            if (!result.empty() && result.back()[0] == line[0] && line[1] <= result.back()[2])
                result.back()[2] = std::max(result.back()[2], line[2]);
            else
                result.push_back(line);
        }
        return result;
    }

    static void appendPath(QByteArray &out, long long x1, long long y1, long long x2, long long y2)
    {
        appendHundredthsPair(out, x1, y1);
        out += " m ";
        appendHundredthsPair(out, x2, y2);
        out += " l\n";
    }

    UsedFont &usedFont(const ReportFont &font)
    {
        // Texts of one font follow each other; the face is looked up when the font changes.
        if (!m_lastFont || !(font == *m_lastFont)) {
            m_lastFont = font;
            m_lastFace = &FontFace::of(font);
        }
        const FontFace *face = m_lastFace;
        auto found = m_fonts.find(face);
        if (found == m_fonts.end()) {
            UsedFont used;
            used.face = face;
            used.index = int(m_fonts.size());
            used.object = reserve();
            found = m_fonts.emplace(face, std::move(used)).first;
        }
        return found->second;
    }

    void writeTexts(QByteArray &content, const Page &page)
    {
        // Grouped by face, size and colour, so each is set once or a few times a page.
        struct Text
        {
            UsedFont *font;
            double size;
            QRgb color;
            const PageElement *element;
        };
        QVector<Text> texts;
        texts.reserve(page.elements.size());
        for (const PageElement &element : page.elements) {
            if (!element.text.isEmpty())
                texts.append({&usedFont(element.font), element.font.pointSize, element.textColor.rgba(), &element});
        }
        if (texts.isEmpty())
            return;
        std::stable_sort(texts.begin(), texts.end(), [](const Text &a, const Text &b) {
            return std::tie(a.font->index, a.size, a.color) < std::tie(b.font->index, b.size, b.color);
        });
        content += "BT\n";
        m_textX = m_textY = 0;
        const Text *previous = nullptr;
        for (const Text &text : texts) {
            if (!previous || text.font != previous->font || text.size != previous->size) {
                content += "/F";
                appendNumbers(content, {double(text.font->index), text.size});
                content += " Tf\n";
            }
            if (!previous || text.color != previous->color)
                appendColor(content, QColor::fromRgba(text.color), "rg");
            writeText(content, *text.element, *text.font);
            previous = &text;
        }
        content += "ET\n";
    }

    void writeText(QByteArray &content, const PageElement &element, UsedFont &used)
    {
        const FontFace &face = *used.face;
        const double size = element.font.pointSize;
        const double width = face.widthMm(element.text, size);
        const double emMm = size / pointsPerMm;
        const double ascent = face.ascentEm() * emMm;
        const QPointF topLeft =
            textTopLeft(element.rectMm, element.alignment, width, ascent + face.descentEm() * emMm, textPaddingMm);
        // Td moves from where the previous text started; kept in whole hundredths of a point, the
        // moves add up exactly.
        const long long textX = std::llround(x(topLeft.x()) * 100);
        const long long textY = std::llround(y(topLeft.y() + ascent) * 100);
        appendHundredthsPair(content, textX - m_textX, textY - m_textY);
        m_textX = textX;
        m_textY = textY;
        // Each glyph takes two bytes, four when both need escaping.
        QVarLengthArray<char, 256> glyphs(element.text.size() * 4 + 8);
        char *at = glyphs.data();
        for (const char c : {' ', 'T', 'd', ' ', '('})
            *at++ = c;
        for (const QChar c : element.text) {
            const quint32 glyph = face.glyph(c);
            used.use(glyph, c.unicode());
            at = putGlyph(at, glyph);
        }
        *at++ = ')';
        content.append(glyphs.data(), at - glyphs.data());
        content += "Tj\n";
    }

    void writeFonts()
    {
        for (const auto &[face, used] : m_fonts)
            writeFont(used);
    }

    void writeFont(const UsedFont &used)
    {
        const QRawFont &raw = used.face->rawFont();
        const std::map<quint32, char16_t> characters = used.used();
        QSet<quint32> glyphs;
        for (const auto &[glyph, character] : characters)
            glyphs.insert(glyph);
        const QByteArray file = subsetTrueType(raw, glyphs);

        QByteArray name = raw.familyName().toLatin1();
        name.replace(' ', "");
        const QByteArray style = raw.styleName().toLatin1().replace(' ', "");
        if (!style.isEmpty() && style != "Regular")
            name += '-' + style;
        // A subset's name starts with six capitals of its own.
        QByteArray tag;
        size_t hash = size_t(used.index) + 1;
        for (const auto &[glyph, character] : characters)
            hash = hash * 31 + glyph;
        for (int i = 0; i < 6; ++i, hash /= 26)
            tag += char('A' + hash % 26);
        const QByteArray baseFont = '/' + tag + '+' + name;

        const int cidFont = reserve();
        const int descriptor = reserve();
        // A face without TrueType outlines to read is named but not embedded.
        const int fontFile = file.isEmpty() ? 0 : reserve();
        const int toUnicode = reserve();

        beginObject(used.object);
        m_out += "<< /Type /Font /Subtype /Type0 /BaseFont " + baseFont + " /Encoding /Identity-H /DescendantFonts [" +
                 QByteArray::number(cidFont) + " 0 R] /ToUnicode " + QByteArray::number(toUnicode) +
                 " 0 R >>\nendobj\n";

        beginObject(cidFont);
        m_out += "<< /Type /Font /Subtype /CIDFontType2 /BaseFont " + baseFont +
                 " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor " +
                 QByteArray::number(descriptor) + " 0 R /CIDToGIDMap /Identity /W [";
        for (const auto &[glyph, character] : characters) {
            appendNumber(m_out, glyph);
            m_out += " [";
            appendNumber(m_out, used.face->advanceEm(QChar(character)) * 1000);
            m_out += "] ";
        }
        m_out += "] >>\nendobj\n";

        const QByteArray head = raw.fontTable("head");
        const auto fontUnits = [&head](int at) {
            const qint16 value = head.size() >= 54 ? qint16((quint8(head[at]) << 8) | quint8(head[at + 1])) : 0;
            const int unitsPerEm = head.size() >= 54 ? (quint8(head[18]) << 8) | quint8(head[19]) : 1000;
            return QByteArray::number(qRound(value * 1000.0 / std::max(unitsPerEm, 1)));
        };
        beginObject(descriptor);
        m_out += "<< /Type /FontDescriptor /FontName " + baseFont + " /Flags 32 /FontBBox [" + fontUnits(36) + ' ' +
                 fontUnits(38) + ' ' + fontUnits(40) + ' ' + fontUnits(42) + "] /ItalicAngle 0 /Ascent " +
                 QByteArray::number(qRound(used.face->ascentEm() * 1000)) + " /Descent " +
                 QByteArray::number(-qRound(used.face->descentEm() * 1000)) + " /CapHeight " +
                 QByteArray::number(qRound(used.face->ascentEm() * 1000)) + " /StemV 80" +
                 (fontFile ? " /FontFile2 " + QByteArray::number(fontFile) + " 0 R" : QByteArray()) + " >>\nendobj\n";

        if (fontFile)
            writeStream(fontFile, file, " /Length1 " + QByteArray::number(file.size()));
        writeStream(toUnicode, toUnicodeMap(characters));
    }

    // Lets readers turn the glyphs back into the text they print.
    static QByteArray toUnicodeMap(const std::map<quint32, char16_t> &characters)
    {
        QByteArray map = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                         "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                         "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                         "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
        auto entry = characters.cbegin();
        while (entry != characters.cend()) {
            const int count = int(std::min<size_t>(100, std::distance(entry, characters.cend())));
            map += QByteArray::number(count) + " beginbfchar\n";
            for (int i = 0; i < count; ++i, ++entry) {
                map += '<';
                appendHex(map, entry->first);
                map += "> <";
                appendHex(map, entry->second);
                map += ">\n";
            }
            map += "endbfchar\n";
        }
        map += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
        return map;
    }

    void writeResources()
    {
        beginObject(m_resources);
        m_out += "<< /ProcSet [/PDF /Text] /Font <<";
        for (const auto &[face, used] : m_fonts)
            m_out += " /F" + QByteArray::number(used.index) + ' ' + QByteArray::number(used.object) + " 0 R";
        m_out += " >> >>\nendobj\n";
    }

    void writePageTree(const QVector<int> &pages)
    {
        beginObject(2);
        m_out += "<< /Type /Pages /Kids [";
        for (int page : pages) {
            appendNumber(m_out, page);
            m_out += " 0 R ";
        }
        m_out += "] /Count " + QByteArray::number(pages.size()) + " >>\nendobj\n";
    }

    void writeTrailer(int info)
    {
        const qsizetype xref = position();
        m_out += "xref\n0 " + QByteArray::number(m_offsets.size()) + "\n0000000000 65535 f \n";
        for (qsizetype object = 1; object < m_offsets.size(); ++object)
            m_out += QByteArray::number(m_offsets[object]).rightJustified(10, '0') + " 00000 n \n";
        m_out += "trailer\n<< /Size " + QByteArray::number(m_offsets.size()) + " /Root 1 0 R /Info " +
                 QByteArray::number(info) + " 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    }

    WholeFile m_file;
    double m_pageWidth = 0;
    double m_pageHeight = 0;
    QByteArray m_out;  // not yet in the file
    qsizetype m_written = 0;
    QVector<qsizetype> m_offsets;
    QVector<int> m_pageObjects;
    std::deque<int> m_contentObjects;  // in the packer, oldest first
    StreamPacker m_packer;
    int m_resources = 0;
    // Nodes stay where they are while fonts are added, so a page may hold on to one.
    std::map<const FontFace *, UsedFont> m_fonts;
    std::optional<ReportFont> m_lastFont;
    long long m_textX = 0;
    long long m_textY = 0;
    const FontFace *m_lastFace = nullptr;
};

PdfWriter::PdfWriter(const PageSetup &pageSetup, const QString &path)
    : m_document(std::make_unique<Document>(pageSetup, path))
{}

PdfWriter::~PdfWriter() = default;

void PdfWriter::addPage(Page &&page)
{
    m_document->addPage(page);
}

void PdfWriter::write(const Page &page)
{
    m_document->addPage(page);
}

bool PdfWriter::finish(QString *error)
{
    return m_document->finish(error);
}

bool savePdf(const RenderedReport &report, const QString &path, QString *error)
{
    PdfWriter writer(report.pageSetup, path);
    for (const Page &page : report.pages)
        writer.write(page);
    return writer.finish(error);
}

}  // namespace report
