/*
 * Describes each period report as data: its columns, its nested groups and the columns it totals.
 * buildPeriodLayout turns that into bands in print order: the title, a thin spacer, group headers
 * from outermost to innermost, the detail line, group footers from innermost to outermost, the
 * summary and the page footer. The hours sheet is built directly, in landscape, with a name
 * column, 31 day columns and a row total. Sizes are in millimetres. Titles and the month label are
 * empty labels here; their texts are computed by the functions at the end and set before
 * generating.
 */
#include "reports/ReportLayouts.h"

#include "data/Domain.h"

#include <QLocale>

using report::Band;
using report::Frame;
using report::Item;
using report::ReportFont;
using report::ReportLayout;

namespace {

const QColor TitleShade(0xF4, 0xF4, 0xF4);
const QColor GroupShade(0xE0, 0xE0, 0xE0);
const QColor TotalShade(0xEF, 0xEF, 0xEF);
const QColor SummaryShade(0xDC, 0xDC, 0xDC);
const QColor InnerGroupShade(0x80, 0x80, 0x80);

const ReportFont Arial10{QStringLiteral("Arial"), 10};
const ReportFont ArialBold10{QStringLiteral("Arial"), 10, true};
const ReportFont ArialBold9{QStringLiteral("Arial"), 9, true};
const ReportFont Arial9{QStringLiteral("Arial"), 9};
const ReportFont Sans8{QStringLiteral("MS Sans Serif"), 8};
const ReportFont SansBold9{QStringLiteral("MS Sans Serif"), 9, true};
const ReportFont SansBold11{QStringLiteral("MS Sans Serif"), 11, true};

constexpr double PrintableWidth = 190;  // A4 portrait less 10 mm margins
constexpr double LineHeight = 5;
// The widest the title may be, where no column caption stands beside it.
constexpr double TitleWidth = 130;
// Subtotals and totals stand a little inside their columns, so neighbouring shaded fields
// stay apart.
constexpr double TotalInset = 0.3;

// One printed column of a period report's detail line.
struct Column
{
    QString source;  // a field name, or an expression when `isExpression`
    bool isExpression = false;
    double width = 0;
    Qt::Alignment alignment = Qt::AlignLeft;
    QString mask = {};
    QString caption = {};  // printed over the column in the report header
};

// A subtotal or total: the column it stands under and its mask.
struct Total
{
    // An index into PeriodLayout::columns. The item prints the sum of that column's field or
    // expression.
    int column;
    QString mask = {};
};

// Every group header stays with its first detail line and prints again, marked
// " (продолжение)", at the top of each page its group runs onto.
struct Group
{
    QString name;
    QString expression;       // what starts a new group: a worker's code, a product group's name
    QString shownField;       // the group's caption
    bool innerStyle = false;  // white on dark grey instead of the first level's grey band
    // Summed in the group's footer and reset after each group.
    QVector<Total> subtotals = {};
    // Draws a line under this group's footer.
    bool ruleUnderFooter = false;
};

struct PeriodLayout
{
    ReportFont titleFont = ArialBold10;
    ReportFont captionFont = ArialBold10;
    ReportFont detailFont{QStringLiteral("MS Sans Serif"), 10};
    // The x position of the first column. The columns follow each other left to right with no gaps
    // between them.
    double detailLeft = 0;
    QVector<Column> columns;
    QVector<Group> groups;  // outermost first
    QVector<Total> totals;
};

// The detail left edge plus the widths of all earlier columns. In workersLayout, column 3 starts
// at 27.5 + 40 + 40 + 32 = 139.5.
double columnLeft(const PeriodLayout &layout, int column)
{
    double left = layout.detailLeft;
    for (int i = 0; i < column; ++i)
        left += layout.columns.at(i).width;
    return left;
}

QString sumOf(const Column &column)
{
    // Wraps the column's field name, or its whole expression, in sum(): the kolvo column gives
    // "sum(kolvo)".
    return QStringLiteral("sum(%1)").arg(column.source);
}

Band titleBand(const PeriodLayout &layout)
{
    Band title = Band::title(8).shaded(TitleShade);
    // The title ends at 130, or earlier if a captioned column starts before that. In
    // productsLayout the first caption starts at 32.5 + 38 + 34 + 33 = 137.5, so the title keeps
    // 130. In workersDetailLayout it starts at 20 + 37 + 29 + 12 + 29 = 127, so the title width is
    // 127. In productsDetailLayout it starts at 113.
    double titleWidth = TitleWidth;
    for (int i = 0; i < layout.columns.size(); ++i) {
        if (!layout.columns.at(i).caption.isEmpty())
            titleWidth = std::min(titleWidth, columnLeft(layout, i));
    }
    title.add(
        Item::label(QString(), {0, 1, titleWidth, 6}).named(QStringLiteral("QRLabel1")).withFont(layout.titleFont));
    for (int i = 0; i < layout.columns.size(); ++i) {
        const Column &column = layout.columns.at(i);
        if (column.caption.isEmpty())
            continue;
        title.add(Item::label(column.caption, {columnLeft(layout, i), 1.5, column.width, 5})
                      .aligned(Qt::AlignHCenter)
                      .withFont(layout.captionFont));
    }
    return title;
}

Band totalsBand(Band band, const PeriodLayout &layout, const QVector<Total> &totals, const ReportFont &font,
                double height, bool reset)
{
    for (const Total &total : totals) {
        const Column &column = layout.columns.at(total.column);
        // Each sum is kept 0.3 inside its column on each side and 0.5 inside the band from top and
        // bottom: a column 28.5 wide gets a field 27.9 wide.
        const QRectF rect(columnLeft(layout, total.column) + TotalInset, 0.5, column.width - 2 * TotalInset,
                          height - 1);
        Item item = Item::expression(sumOf(column), rect)
                        .aligned(Qt::AlignHCenter)
                        .withFont(font)
                        .shaded(TotalShade)
                        .resettingAfterPrint(reset);
        if (!total.mask.isEmpty())
            item.masked(total.mask);
        band.add(item);
    }
    return band;
}

ReportLayout buildPeriodLayout(const PeriodLayout &layout)
{
    ReportLayout result;
    result.add(titleBand(layout));
    // A 0.5 high title band with no items, leaving a gap under the shaded title.
    result.add(Band::title(0.5));

    for (const Group &group : layout.groups) {
        Band header = Band::groupHeader(group.name, group.expression, 6).keepingWithDetail().repeatingOnEachPage();
        Item shown = Item::field(group.shownField, {0, 0.5, PrintableWidth, 5})
                         .withFont(ArialBold10)
                         .continuedWith(QStringLiteral(" (продолжение)"));
        // The inner level shades only its caption field, dark grey with white text; the first
        // level shades the whole header band.
        if (group.innerStyle)
            shown.colored(Qt::white).shaded(InnerGroupShade);
        else
            header.shaded(GroupShade);
        result.add(header.add(shown));
    }

    Band detail = Band::detail(LineHeight);
    for (int i = 0; i < layout.columns.size(); ++i) {
        const Column &column = layout.columns.at(i);
        const QRectF rect(columnLeft(layout, i), 0, column.width, LineHeight);
        // An expression column prints a computed value; any other column prints its field as it
        // is.
        Item item = column.isExpression ? Item::expression(column.source, rect) : Item::field(column.source, rect);
        item.aligned(column.alignment).withFont(layout.detailFont);
        if (!column.mask.isEmpty())
            item.masked(column.mask);
        detail.add(item);
    }
    result.add(detail);

    // Footers are added in reverse order, so the innermost group closes before the group that
    // holds it.
    for (auto group = layout.groups.crbegin(); group != layout.groups.crend(); ++group) {
        Band footer = totalsBand(Band::groupFooter(group->name, 5.5), layout, group->subtotals, SansBold9, 5.5, true);
        if (group->ruleUnderFooter)
            footer.framed(Frame::lines(Qt::BottomEdge));
        result.add(footer);
    }

    // The grand totals, boxed and shaded, with "Итого:" at the left in the same bold 11 point font
    // as the totals.
    Band summary = Band::summary(8).shaded(SummaryShade).framed(Frame::box());
    summary.add(Item::label(QStringLiteral("Итого:"), {1, 1, 40, 6}).withFont(SansBold11));
    result.add(totalsBand(summary, layout, layout.totals, SansBold11, 8, false));

    // The page number is right-aligned in the last 30 mm of the printable width.
    result.add(Band::pageFooter(6).add(Item::systemData(Item::System::PageNumber, {PrintableWidth - 30, 1, 30, 5})
                                           .aligned(Qt::AlignRight)
                                           .withFont(Arial9)));
    return result;
}

// Prints the product kind's text.
QString kindExpression()
{
    // naimen 0 prints the finished-products text; any other value prints the blanks text.
    return QStringLiteral("IF(naimen=0,'%1','%2')")
        .arg(QString::fromUtf8(FinishedProductsText), QString::fromUtf8(BlanksText));
}

Column kindColumn(double width)
{
    // Left-aligned, with no mask and no caption.
    return {kindExpression(), true, width};
}

Column colourColumn(double width)
{
    return {QString::fromUtf8(ColourExpression), true, width};
}

// A centred field, with its caption over the column and its mask, where it has them.
Column centred(const QString &field, double width, const QString &caption = {}, const QString &mask = {})
{
    return {field, false, width, Qt::AlignHCenter, mask, caption};
}

// One group a worker, headed by the worker's name.
Group workerGroup(const QString &key, const QVector<Total> &subtotals)
{
    // The group is named "worker", starts anew whenever `key` changes, and shows the fio field.
    return {QStringLiteral("worker"), key, QStringLiteral("fio"), false, subtotals};
}

// One group a product group, headed by its name.
Group productGroupOf(const QString &key, const QVector<Total> &subtotals)
{
    return {QStringLiteral("group"), key, QStringLiteral("nom"), false, subtotals};
}

PeriodLayout workersLayout()
{
    PeriodLayout layout;
    // The columns fill the printable width exactly: 27.5 + 40 + 40 + 32 + 22 + 28.5 = 190. Each of
    // the other three layouts also comes to 190.
    layout.detailLeft = 27.5;
    layout.columns = {kindColumn(40), centred(QStringLiteral("vid"), 40), colourColumn(32),
                      centred(QStringLiteral("kolvo"), 22),
                      centred(QStringLiteral("summa"), 28.5, {}, QStringLiteral("#0.000"))};
    // Workers form the outer level and product groups the inner, dark level. A worker's footer
    // sums only summa (column 4); a product group's footer sums kolvo (3) and summa (4).
    Group workers = workerGroup(QStringLiteral("t_Report.w_id"), {{4, QStringLiteral("#0.00")}});
    workers.ruleUnderFooter = true;
    Group groups = productGroupOf(QStringLiteral("t_Report.nom"), {{3}, {4, QStringLiteral("#0.000")}});
    groups.innerStyle = true;
    layout.groups = {workers, groups};
    // The grand total is summa alone, with two decimals, while the detail lines show three.
    layout.totals = {{4, QStringLiteral("#0.00")}};
    return layout;
}

PeriodLayout productsLayout()
{
    PeriodLayout layout;
    layout.detailLeft = 32.5;
    layout.columns = {kindColumn(38), centred(QStringLiteral("vid"), 34), colourColumn(33),
                      centred(QStringLiteral("mass"), 25, QStringLiteral("Коробки")),
                      centred(QStringLiteral("kolvo"), 27.5, QStringLiteral("Количество"))};
    // One level of grouping. Boxes (3) and quantity (4) are subtotalled per group and totalled at
    // the end, the total of boxes with no decimals.
    layout.groups = {productGroupOf(QStringLiteral("nom"), {{3}, {4}})};
    layout.totals = {{3, QStringLiteral("#0")}, {4}};
    return layout;
}

PeriodLayout workersDetailLayout()
{
    PeriodLayout layout;
    layout.captionFont = ArialBold9;
    layout.detailFont = Sans8;
    layout.detailLeft = 20;
    layout.columns = {{QStringLiteral("marka"), false, 37},
                      centred(QStringLiteral("vid"), 29),
                      centred(QStringLiteral("color"), 12),
                      kindColumn(29),
                      centred(QStringLiteral("brk"), 14, QStringLiteral("Брак")),
                      centred(QStringLiteral("kolvo"), 22, QStringLiteral("Количество")),
                      centred(QStringLiteral("summa"), 27, QStringLiteral("Сумма"), QStringLiteral("#0.00"))};
    // Per worker and in the grand total: defects (4), quantity (5) and amount (6).
    layout.groups = {workerGroup(QStringLiteral("w_id"), {{4}, {5}, {6, QStringLiteral("#0.00")}})};
    layout.totals = {{4}, {5}, {6, QStringLiteral("#0.00")}};
    return layout;
}

PeriodLayout productsDetailLayout()
{
    PeriodLayout layout;
    layout.titleFont = ArialBold9;
    layout.detailFont = Sans8;
    layout.detailLeft = 4;
    layout.columns = {{QStringLiteral("marka"), false, 41},
                      {QStringLiteral("vid"), false, 28},
                      centred(QStringLiteral("color"), 12),
                      kindColumn(28),
                      centred(QStringLiteral("brk"), 14, QStringLiteral("Брак")),
                      centred(QStringLiteral("mass"), 21, QStringLiteral("Коробки")),
                      centred(QStringLiteral("kolvo"), 19, QStringLiteral("Кол-во")),
                      centred(QStringLiteral("summa"), 23, QStringLiteral("Сумма"), QStringLiteral("#0.000"))};
    // Subtotals cover defects (4), boxes (5, two decimals), quantity (6) and amount (7, two
    // decimals); detail amounts show three decimals.
    layout.groups = {
        productGroupOf(QStringLiteral("nom"), {{4}, {5, QStringLiteral("#0.00")}, {6}, {7, QStringLiteral("#0.00")}})};
    layout.totals = {{4}, {5}, {6}, {7, QStringLiteral("#0.00")}};
    return layout;
}

}  // namespace

ReportLayout periodReportLayout(PeriodReport report)
{
    switch (report) {
    case PeriodReport::Workers:
        return buildPeriodLayout(workersLayout());
    case PeriodReport::Products:
        return buildPeriodLayout(productsLayout());
    case PeriodReport::WorkersDetail:
        return buildPeriodLayout(workersDetailLayout());
    case PeriodReport::ProductsDetail:
        return buildPeriodLayout(productsDetailLayout());
    }
    // Reached only for a value outside the four enumerators, and gives an empty layout.
    return {};
}

QString periodReportTitle(PeriodReport report, const QDate &from, const QDate &to)
{
    // Each prefix starts with three spaces. A report missing from the table gets an empty prefix
    // through value().
    static const QHash<PeriodReport, QString> prefixes{
        {PeriodReport::Workers, QStringLiteral("   Отчет по рабочим за период с ")},
        {PeriodReport::Products, QStringLiteral("   Отчет по продукции за период с ")},
        {PeriodReport::WorkersDetail, QStringLiteral("   Детальный отчет по рабочим за период с ")},
        {PeriodReport::ProductsDetail, QStringLiteral("   Детальный отчет по продукции за период с ")},
    };
    const QString format = QStringLiteral("dd.MM.yyyy");
    // Both dates are printed as given, in dd.MM.yyyy.
    return prefixes.value(report) + from.toString(format) + QStringLiteral(" по ") + to.toString(format);
}

QString monthName(int month)
{
    // The Russian standalone (nominative) month name, with its first letter made upper case: month
    // 3 gives "Март".
    const QString name = QLocale(QLocale::Russian).standaloneMonthName(month, QLocale::LongFormat);
    return name.left(1).toUpper() + name.mid(1);
}

QString hoursSheetMonthLabel(int month, int year)
{
    return monthName(month) + u' ' + QString::number(year) + QStringLiteral(" г.");
}

ReportLayout hoursSheetLayout()
{
    // A4 landscape is 297 mm wide; less two 10 mm margins this gives 277.
    constexpr double Width = 277;  // A4 landscape less 10 mm margins
    constexpr double NameWidth = 80;
    constexpr double DayWidth = 5.3;
    // 80 + 31 × 5.3 = 244.3, so the total column is 277 − 244.3 = 32.7 wide.
    constexpr double TotalLeft = NameWidth + 31 * DayWidth;
    // Dotted grey side lines between the day cells; the detail band uses the same style on its top
    // and bottom.
    const Frame dotted{Qt::LeftEdge | Qt::RightEdge, QColor(0x80, 0x80, 0x80), 0.1, Qt::DotLine};

    ReportLayout layout;
    layout.page.orientation = QPageLayout::Landscape;

    // The column header is repeated at the top of every page and ruled above and below.
    Band header = Band::columnHeader(6).repeatingOnEachPage().framed(Frame::lines(Qt::TopEdge | Qt::BottomEdge));
    // An empty label over the name column named "QRLabel33", whose month text is set before
    // generating.
    header.add(Item::label(QString(), {1, 0.5, NameWidth - 2, 5}).named(QStringLiteral("QRLabel33")).bold());
    Band detail = Band::detail(5).framed({Qt::TopEdge | Qt::BottomEdge, QColor(0x80, 0x80, 0x80), 0.1, Qt::DotLine});
    detail.add(Item::field(QStringLiteral("fio"), {1, 0, NameWidth - 2, 5}));
    QStringList days;
    // Always 31 day columns, whatever the month's length, so every row needs the fields sd1 to
    // sd31. Day 1 starts at 80 and day 31 at 80 + 30 × 5.3 = 239.
    for (int day = 1; day <= 31; ++day) {
        const double left = NameWidth + (day - 1) * DayWidth;
        header.add(Item::label(QString::number(day), {left, 0.5, DayWidth, 5})
                       .aligned(Qt::AlignHCenter)
                       .bold()
                       .framed(dotted));
        detail.add(Item::field(QStringLiteral("sd%1").arg(day), {left, 0, DayWidth, 5})
                       .aligned(Qt::AlignHCenter)
                       .withFont({QStringLiteral("Arial"), 9})
                       .framed(dotted));
        days << QStringLiteral("sd%1").arg(day);
    }
    header.add(
        Item::label(QStringLiteral("Итого"), {TotalLeft, 0.5, Width - TotalLeft, 5}).aligned(Qt::AlignHCenter).bold());
    // The row total is the expression "sd1+sd2+…+sd31".
    detail.add(
        Item::expression(days.join(u'+'), {TotalLeft, 0, Width - TotalLeft, 5}).aligned(Qt::AlignHCenter).bold());

    layout.add(header);
    layout.add(detail);
    layout.add(Band::pageFooter(6).add(
        Item::systemData(Item::System::PageNumber, {Width - 30, 1, 30, 5}).aligned(Qt::AlignRight).withFont(Arial9)));
    return layout;
}
