/*
 * Turns a layout and its rows into pages. Pages first compiles each band once: field indexes,
 * parsed expressions, masks and font faces. It then walks the rows, closing the groups whose break
 * key changed, opening the new ones, printing the detail bands and feeding every aggregate; after
 * the last row it closes all groups, prints the summaries and the last page footer. Each
 * layOutPage call runs until at least one more page has gone to the sink. When any band prints the
 * page count, ReportGenerator first lays the whole report out into a PageCounter, then starts
 * again with the count known.
 */
#include "reports/engine/report_generator.h"

#include "numbers/NumberFormat.h"
#include "reports/engine/expression.h"
#include "reports/engine/font_face.h"
#include "reports/engine/report_error.h"
#include "reports/engine/text_fit.h"

#include <QDate>

#include <algorithm>
#include <optional>
#include <vector>

namespace report {

namespace {

// Bands never meet the page edge exactly in floating point; this keeps a
// band that fits to the hundredth of a millimetre on its page.
constexpr double toleranceMm = 0.01;

// field is a column index for Field items and -1 otherwise; expression is set only for Expression
// items, and mask only when the item has one. The expression carries aggregate state from row to
// row, so compiled bands are changed while printing.
struct CompiledItem
{
    // Points into the layout's items, so the layout must outlive the generator and stay unchanged
    // while it runs.
    const Item *item = nullptr;
    int field = -1;
    std::optional<Expression> expression;
    std::optional<NumberMask> mask;
    const FontFace *face = nullptr;  // looked up once: texts are measured on every line
};

struct CompiledBand
{
    const Band *band = nullptr;
    std::vector<CompiledItem> items;
};

// The footer is attached in a second pass, once every header is known.
struct CompiledGroup
{
    CompiledBand header;
    std::optional<Expression> breakExpression;
    std::optional<CompiledBand> footer;
};

QString describe(const Band &band)
{
    return band.group.isEmpty() ? QStringLiteral("бэнд") : QStringLiteral("бэнд группы «%1»").arg(band.group);
}

// An unknown field or an unreadable mask throws here, while the generator is being built, not
// midway through a page.
CompiledBand compileBand(const Band &band, const ReportData &data)
{
    CompiledBand compiled;
    compiled.band = &band;
    for (const Item &item : band.items) {
        CompiledItem compiledItem;
        compiledItem.item = &item;
        compiledItem.face = &FontFace::of(item.font);
        if (item.kind == Item::Kind::Field) {
            compiledItem.field = data.fieldIndex(item.text);
            if (compiledItem.field < 0)
                throw ReportError(QStringLiteral("Поле «%1» не найдено в данных (%2)").arg(item.text, describe(band)));
        } else if (item.kind == Item::Kind::Expression) {
            compiledItem.expression = Expression::parse(item.text, data);
        }
        if (!item.mask.isEmpty()) {
            // An empty mask means none; a mask that does not parse is an error rather than plain
            // output.
            compiledItem.mask = NumberMask::parse(item.mask);
            if (!compiledItem.mask)
                throw ReportError(QStringLiteral("Неверная маска «%1» (%2)").arg(item.mask, describe(band)));
        }
        compiled.items.push_back(std::move(compiledItem));
    }
    return compiled;
}

// An item's printed text and how it gives way in a box too narrow for it.
struct ItemText
{
    QString text;
    TextFit fit = TextFit::Shrink;
};

// Figures shrink, never losing a digit; other values are cut with "…".
ItemText formatted(const Value &value, const std::optional<NumberMask> &mask)
{
    // A masked number goes through the mask. An unmasked number prints as text but still shrinks.
    // A mask on a non-number is ignored, and that text is cut.
    const std::optional<double> number = value.numeric();
    if (mask && number)
        return {mask->format(*number, printedFigures()), TextFit::Shrink};
    return {value.toText(), number ? TextFit::Shrink : TextFit::Elide};
}

}  // namespace

class ReportGenerator::Pages
{
public:
    // The body ends above the page footers, whose total height is kept free on every page. For
    // example, 297 mm paper with a 10 mm bottom margin and one 8 mm footer gives a body bottom of
    // 279.
    Pages(const ReportLayout &layout, const ReportData &data, std::optional<int> pageCount)
        : m_layout(layout)
        , m_data(data)
        , m_pageCount(pageCount)
    {
        compile();
        const QSizeF paper = layout.page.paperSizeMm();
        const QMarginsF &margins = layout.page.marginsMm;
        m_left = margins.left();
        m_width = paper.width() - margins.left() - margins.right();
        m_bodyBottom = paper.height() - margins.bottom() - totalHeight(m_pageFooters);
    }

    // Checks every compiled band, group headers and footers included, for a PageCount item; only
    // then does the constructor pay for a counting pass.
    bool printsPageCount() const
    {
        const auto counts = [](const CompiledBand &band) {
            return std::any_of(band.items.begin(), band.items.end(), [](const CompiledItem &item) {
                return item.item->kind == Item::Kind::SystemData && item.item->system == Item::System::PageCount;
            });
        };
        for (const std::vector<CompiledBand> *bands :
             {&m_titles, &m_pageHeaders, &m_columnHeaders, &m_details, &m_summaries, &m_pageFooters}) {
            if (std::any_of(bands->begin(), bands->end(), counts))
                return true;
        }
        return std::any_of(m_groups.begin(), m_groups.end(), [&](const CompiledGroup &group) {
            return counts(group.header) || (group.footer && counts(*group.footer));
        });
    }

    bool isFinished() const { return m_finished; }

    // Returns false once the report is finished. The first call opens page 1. Later calls resume
    // on the page that finishPage/startPage already began. The sink is held only during the call,
    // because finishPage hands pages to it.
    bool layOutPage(PageSink &sink)
    {
        if (m_finished)
            return false;
        m_sink = &sink;
        const int handedOn = m_pagesHandedOn;
        if (m_pageNumber == 0)
            startPage();
        // The loop checks only after a whole row, so the bands of the row that broke the page are
        // already on the next page when the call returns.
        while (m_pagesHandedOn == handedOn) {
            if (m_nextRow < m_data.rowCount())
                layOutRow(m_nextRow++);
            else
                finishReport();
        }
        m_sink = nullptr;
        return true;
    }

private:
    // Break keys are compared outermost first; the first group whose key differs, and every group
    // inside it, closes and reopens. With groups region and city and keys (N, A) then (N, B),
    // changedLevel is 1, so only the city group turns over. On row 0 nothing closes and every
    // group opens.
    void layOutRow(int row)
    {
        const int groupCount = int(m_groups.size());
        std::vector<Value> keys = breakKeys(row);
        int changedLevel = 0;
        if (row > 0) {
            while (changedLevel < groupCount && keys[changedLevel].equals(m_previousKeys[changedLevel]))
                ++changedLevel;
            // Footers print against the previous row, so the fields in them show their group's
            // last row.
            m_row = row - 1;
            closeGroups(changedLevel);
        }
        m_row = row;
        openGroups(changedLevel);
        for (CompiledBand &detail : m_details)
            printBand(detail);
        // Aggregates take the row only after its bands have printed, so the footers closed by the
        // next row include it.
        accumulate();
        m_previousKeys = std::move(keys);
    }

    // With no rows no group was ever opened, so group bands never print; the summaries and the
    // last page still do.
    void finishReport()
    {
        if (m_data.rowCount() > 0)
            closeGroups(0);
        for (CompiledBand &summary : m_summaries)
            printBand(summary);
        finishPage();
        m_finished = true;
    }

    // Footers are attached after all headers, so a footer may come before its header in the
    // layout. Groups nest in the order their headers are listed.
    void compile()
    {
        for (const Band &band : m_layout.bands) {
            switch (band.kind) {
            case BandKind::Title:
                m_titles.push_back(compileBand(band, m_data));
                break;
            case BandKind::PageHeader:
                m_pageHeaders.push_back(compileBand(band, m_data));
                break;
            case BandKind::ColumnHeader:
                m_columnHeaders.push_back(compileBand(band, m_data));
                break;
            case BandKind::GroupHeader:
                addGroup(band);
                break;
            case BandKind::Detail:
                m_details.push_back(compileBand(band, m_data));
                break;
            case BandKind::GroupFooter:
                break;  // attached to their headers below, once all headers are known
            case BandKind::Summary:
                m_summaries.push_back(compileBand(band, m_data));
                break;
            case BandKind::PageFooter:
                m_pageFooters.push_back(compileBand(band, m_data));
                break;
            }
        }
        for (const Band &band : m_layout.bands) {
            if (band.kind == BandKind::GroupFooter)
                attachFooter(band);
        }
    }

    void addGroup(const Band &band)
    {
        if (findGroup(band.group))
            throw ReportError(QStringLiteral("Группа «%1» объявлена дважды").arg(band.group));
        CompiledGroup group;
        group.header = compileBand(band, m_data);
        // A blank expression leaves breakExpression unset, and breakKeys gives that group a
        // default Value on every row.
        if (!band.groupExpression.trimmed().isEmpty())
            group.breakExpression = Expression::parse(band.groupExpression, m_data);
        m_groups.push_back(std::move(group));
    }

    void attachFooter(const Band &band)
    {
        CompiledGroup *group = findGroup(band.group);
        if (!group)
            throw ReportError(QStringLiteral("У подвала группы «%1» нет заголовка группы").arg(band.group));
        if (group->footer)
            throw ReportError(QStringLiteral("У группы «%1» два подвала").arg(band.group));
        group->footer = compileBand(band, m_data);
    }

    // Exact, case-sensitive match on the header's group name.
    CompiledGroup *findGroup(const QString &name)
    {
        for (CompiledGroup &group : m_groups) {
            if (group.header.band->group == name)
                return &group;
        }
        return nullptr;
    }

    static double totalHeight(const std::vector<CompiledBand> &bands)
    {
        double height = 0;
        for (const CompiledBand &band : bands)
            height += band.band->heightMm;
        return height;
    }

    EvaluationContext context() const { return {&m_data, m_row, m_pageNumber}; }

    std::vector<Value> breakKeys(int row) const
    {
        // Uses the given row rather than m_row, because the next row's keys are needed before
        // m_row moves to it.
        const EvaluationContext rowContext{&m_data, row, m_pageNumber};
        std::vector<Value> keys;
        for (const CompiledGroup &group : m_groups)
            keys.push_back(group.breakExpression ? group.breakExpression->evaluate(rowContext) : Value());
        return keys;
    }

    // Footers of the groups from the innermost down to `level`, while the
    // current row is still the last row of those groups.
    void closeGroups(int level)
    {
        for (int k = int(m_groups.size()) - 1; k >= level; --k) {
            // While the footer prints, group k still counts as open, so a page break inside it
            // repeats that group's header on the new page.
            m_openGroups = k + 1;
            if (m_groups[k].footer)
                printBand(*m_groups[k].footer);
            m_openGroups = k;
        }
    }

    void openGroups(int level)
    {
        for (int k = level; k < int(m_groups.size()); ++k) {
            // While its own header prints the group is not yet open, so a page break here does not
            // print the header twice.
            m_openGroups = k;
            const CompiledBand &header = m_groups[k].header;
            // For example, a 6 mm header, a 5 mm inner header and a 4 mm detail make 15 mm; with
            // less room left, the page breaks before the outer header.
            if (header.band->keepWithDetail)
                ensureRoom(chainHeight(k));
            printBand(m_groups[k].header);
            m_openGroups = k + 1;
        }
    }

    // The header of group `level`, the headers inside it and the first
    // detail line: what must share a page with a header kept with its detail.
    double chainHeight(int level) const
    {
        // Every detail band prints for each row, so all of them count as the first detail line.
        double height = totalHeight(m_details);
        for (int k = level; k < int(m_groups.size()); ++k)
            height += m_groups[k].header.band->heightMm;
        return height;
    }

    // Every band takes every row, even one not yet printed; only resetAfterPrint items clear their
    // totals.
    static void accumulateBand(CompiledBand &band, const EvaluationContext &rowContext)
    {
        for (CompiledItem &item : band.items) {
            if (item.expression && item.expression->hasAggregates())
                item.expression->accumulate(rowContext);
        }
    }

    void accumulate()
    {
        const EvaluationContext rowContext = context();
        for (std::vector<CompiledBand> *bands :
             {&m_titles, &m_pageHeaders, &m_columnHeaders, &m_details, &m_summaries, &m_pageFooters}) {
            for (CompiledBand &band : *bands)
                accumulateBand(band, rowContext);
        }
        for (CompiledGroup &group : m_groups) {
            accumulateBand(group.header, rowContext);
            if (group.footer)
                accumulateBand(*group.footer, rowContext);
        }
    }

    // Bands here go through emitBand, not printBand, so they never trigger a page break
    // themselves. The title prints only on page 1; column headers print on later pages only when
    // they repeat. Repeating headers of the groups still open are marked as continuations.
    void startPage()
    {
        const bool firstPage = m_pageNumber == 0;
        ++m_pageNumber;
        m_page = Page();
        // Pages of one report hold about as many elements each.
        m_page.elements.reserve(m_previousPageSize);
        m_y = m_layout.page.marginsMm.top();
        for (CompiledBand &band : m_pageHeaders)
            emitBand(band);
        if (firstPage) {
            for (CompiledBand &band : m_titles)
                emitBand(band);
        }
        for (CompiledBand &band : m_columnHeaders) {
            if (firstPage || band.band->repeatOnEachPage)
                emitBand(band);
        }
        for (int k = 0; k < m_openGroups; ++k) {
            if (m_groups[k].header.band->repeatOnEachPage)
                emitBand(m_groups[k].header, true);
        }
        // m_contentTop marks where the body begins, so ensureRoom can tell an empty page.
        m_contentTop = m_y;
    }

    void finishPage()
    {
        // Footers sit at the body bottom however full the page is.
        m_y = m_bodyBottom;
        for (CompiledBand &band : m_pageFooters)
            emitBand(band);
        m_previousPageSize = m_page.elements.size();
        ++m_pagesHandedOn;
        // The page is moved to the sink; startPage builds a fresh one.
        m_sink->addPage(std::move(m_page));
    }

    // Starts a new page unless `height` more fits on this one. A page that
    // holds nothing yet keeps the band even when it is too tall, or the
    // report would never end.
    void ensureRoom(double height)
    {
        // With body bottom 279, m_y 275 and a 5 mm band, 280 exceeds 279.01 and the page breaks; a
        // band ending at 279.005 stays. On an empty page m_y equals m_contentTop, so an oversized
        // band is emitted and overflows.
        if (m_y + height > m_bodyBottom + toleranceMm && m_y > m_contentTop + toleranceMm) {
            finishPage();
            startPage();
        }
    }

    void printBand(CompiledBand &band)
    {
        ensureRoom(band.band->heightMm);
        emitBand(band);
    }

    // `continuation`: a group header printed again on a page its group runs onto.
    void emitBand(CompiledBand &compiled, bool continuation = false)
    {
        const Band &band = *compiled.band;
        Page &page = m_page;
        // A strip behind the whole printable width is added only when it would show.
        if (band.background.isValid() || band.frame.isVisible()) {
            PageElement strip;
            strip.rectMm = QRectF(m_left, m_y, m_width, band.heightMm);
            strip.background = band.background;
            strip.frame = band.frame;
            page.elements.append(std::move(strip));
        }
        for (CompiledItem &compiledItem : compiled.items) {
            const Item &item = *compiledItem.item;
            PageElement element;
            // Item rectangles are relative to the band's top-left corner within the margins.
            element.rectMm = item.rectMm.translated(m_left, m_y);
            element.font = item.font;
            ItemText text = itemText(compiledItem);
            element.text = std::move(text.text);
            // The continuation suffix is passed only for a repeated group header.
            fitText(element, *compiledItem.face, text.fit, continuation ? item.continuationSuffix : QString());
            element.alignment = item.alignment;
            element.textColor = item.textColor;
            element.background = item.background;
            element.frame = item.frame;
            page.elements.append(std::move(element));
            // Clearing right after printing makes, for example, a group footer's sum start again
            // for the next group.
            if (item.resetAfterPrint && compiledItem.expression)
                compiledItem.expression->resetAggregates();
        }
        // The band advances by its declared height, whatever its items' rectangles are.
        m_y += band.heightMm;
    }

    ItemText itemText(const CompiledItem &compiled)
    {
        const Item &item = *compiled.item;
        switch (item.kind) {
        case Item::Kind::Label:
            return {item.text, TextFit::Shrink};
        case Item::Kind::Field:
            return formatted(Value::fromVariant(m_data.value(m_row, compiled.field)), compiled.mask);
        case Item::Kind::Expression:
            return formatted(compiled.expression->evaluate(context()), compiled.mask);
        case Item::Kind::SystemData:
            return {systemText(item), TextFit::Shrink};
        }
        return {};
    }

    QString systemText(const Item &item) const
    {
        switch (item.system) {
        case Item::System::PageNumber:
            return item.text + QString::number(m_pageNumber);
        case Item::System::PageCount:
            // Without a known count only the item's own text prints. Page breaks depend on band
            // heights, not on texts, so the counting pass breaks pages where the second pass does.
            return item.text + (m_pageCount ? QString::number(*m_pageCount) : QString());
        case Item::System::Date:
            // The date at generation time, as day.month.year.
            return item.text + QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
        }
        return {};
    }

    const ReportLayout &m_layout;
    const ReportData &m_data;
    std::vector<CompiledBand> m_titles;
    std::vector<CompiledBand> m_pageHeaders;
    std::vector<CompiledBand> m_columnHeaders;
    std::vector<CompiledGroup> m_groups;
    std::vector<CompiledBand> m_details;
    std::vector<CompiledBand> m_summaries;
    std::vector<CompiledBand> m_pageFooters;

    const std::optional<int> m_pageCount;  // known beforehand, or not printed
    PageSink *m_sink = nullptr;
    Page m_page;
    // Used to reserve room for the next page's elements.
    qsizetype m_previousPageSize = 0;
    int m_pageNumber = 0;  // of the page being laid out, from 1
    // layOutPage compares this against its starting value to know when a page has gone to the
    // sink.
    int m_pagesHandedOn = 0;
    int m_nextRow = 0;
    // Break keys of the last row laid out; empty before row 0.
    std::vector<Value> m_previousKeys;
    bool m_finished = false;
    double m_left = 0;
    double m_width = 0;
    double m_bodyBottom = 0;
    double m_y = 0;
    double m_contentTop = 0;
    // The row whose values fields and expressions read; it lags one row while footers close.
    int m_row = -1;
    // How many outer groups are open; startPage repeats headers only for these.
    int m_openGroups = 0;
};

namespace {

// Discards pages and only counts them.
class PageCounter final : public PageSink
{
public:
    void addPage(Page &&) override { ++count; }
    int count = 0;
};

}  // namespace

ReportGenerator::ReportGenerator(const ReportLayout &layout, const ReportData &data)
    : m_pages(std::make_unique<Pages>(layout, data, std::nullopt))
{
    if (!m_pages->printsPageCount())
        return;
    PageCounter counter;
    while (m_pages->layOutPage(counter)) {
    }
    // The counting pass used up rows, aggregates and positions, so a fresh Pages starts over with
    // the count.
    m_pages = std::make_unique<Pages>(layout, data, counter.count);
}

ReportGenerator::~ReportGenerator() = default;

bool ReportGenerator::layOutPage(PageSink &sink)
{
    return m_pages->layOutPage(sink);
}

bool ReportGenerator::hasMorePages() const
{
    return !m_pages->isFinished();
}

void generateReport(const ReportLayout &layout, const ReportData &data, PageSink &sink)
{
    ReportGenerator generator(layout, data);
    // Each call adds at least one page; the loop ends once the report is finished.
    while (generator.layOutPage(sink)) {
    }
}

RenderedReport generateReport(const ReportLayout &layout, const ReportData &data)
{
    RenderedReport report;
    report.pageSetup = layout.page;
    // The collector is the sink for the pages of the report.
    PageCollector collector(report);
    generateReport(layout, data, collector);
    return report;
}

}  // namespace report
