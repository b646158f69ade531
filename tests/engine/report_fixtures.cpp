/*
 * Test fixtures for the report engine. They provide a ReportData over the seven worker-report
 * columns and a layout with worker and product groups carrying subtotals and a grand total. A
 * reader flattens rendered pages into text lines that tests can compare.
 */
#include "engine/report_fixtures.h"

using namespace report;

namespace fixtures {

ReportData workerRows(const QVector<QVector<QVariant>> &rows)
{
    // Each row must give its values in this column order.
    return ReportData({"fio", "nom", "naimen", "vid", "color", "kolvo", "summa"}, rows);
}

ReportLayout workerReportLayout()
{
    // A colour of 0 or below gives a single space, 1 gives " (грунт)", and any other positive
    // value gives its number, so 9005 gives " (RAL: 9005)".
    const QString colour = "if(color>0,if(color=1,' (грунт)',' (RAL: '+STR(color)+')'),' ')";
    const QString kind = "IF(naimen=0,'Готовая продукция','Заготовки')";
    ReportLayout layout;
    // Rectangles are in millimetres as {left, top, width, height}. The detail columns touch end to
    // end, from 0 to 139 + 23.5 = 162.5.
    layout
        .add(
            Band::title(8).shaded(QColor("#F4F4F4")).add(Item::label("Отчет", {0, 0, 120, 8}).named("QRLabel1").bold()))
        .add(Band::groupHeader("worker", "t_Report.fio", 6)
                 .shaded(QColor("#E0E0E0"))
                 .add(Item::field("t_Report.fio", {0, 0, 100, 6}).bold()))
        .add(Band::groupHeader("product", "t_Report.nom", 6)
                 .keepingWithDetail()
                 .add(Item::field("nom", {5, 0, 100, 6}).bold()))
        .add(Band::detail(5)
                 .add(Item::expression(kind, {0, 0, 42, 5}))
                 .add(Item::field("vid", {42, 0, 43, 5}).aligned(Qt::AlignHCenter))
                 .add(Item::expression(colour, {85, 0, 35, 5}))
                 .add(Item::field("kolvo", {120, 0, 19, 5}).aligned(Qt::AlignHCenter))
                 .add(Item::field("summa", {139, 0, 23.5, 5}).aligned(Qt::AlignHCenter).masked("#0.000")))
        .add(Band::groupFooter("product", 5)
                 .add(Item::label("по группе", {0, 0, 40, 5}))
                 .add(Item::expression("sum(kolvo)", {120, 0, 19, 5}).resettingAfterPrint())
                 .add(Item::expression("sum(summa)", {139, 0, 23.5, 5}).masked("#0.000").resettingAfterPrint()))
        .add(Band::groupFooter("worker", 5)
                 .framed(report::Frame::lines(Qt::BottomEdge))
                 .add(Item::label("по рабочему", {0, 0, 40, 5}))
                 .add(Item::expression("sum(kolvo)", {120, 0, 19, 5}))
                 .add(Item::expression("sum(summa)", {139, 0, 23.5, 5}).masked("#0.00").resettingAfterPrint()))
        .add(Band::summary(7)
                 .shaded(QColor("#DCDCDC"))
                 .framed(report::Frame::box())
                 .add(Item::label("Итого:", {0, 0, 40, 7}).bold())
                 .add(Item::expression("sum(summa)", {139, 0, 23.5, 7}).masked("#0.00").bold()))
        .add(Band::pageFooter(5).add(
            Item::systemData(Item::System::PageNumber, {150, 0, 40, 5}, "Стр. ").aligned(Qt::AlignRight)));
    return layout;
}

QStringList lines(const RenderedReport &report, int page)
{
    QStringList result;
    for (int p = 0; p < report.pages.size(); ++p) {
        // A negative page reads every page; otherwise only that page is read.
        if (page >= 0 && p != page)
            continue;
        double lineTop = -1;
        QStringList current;
        for (const PageElement &element : report.pages[p].elements) {
            if (element.text.isEmpty())
                continue;
            // Elements that share a top edge join into one line with " | ", and empty texts are
            // skipped without breaking the line. For example, texts at tops 10, 10 and 15 give "a
            // | b" and then "c".
            if (element.rectMm.top() != lineTop && !current.isEmpty()) {
                result << current.join(" | ");
                current.clear();
            }
            lineTop = element.rectMm.top();
            current << element.text;
        }
        // The last line of each page is flushed here, so lines never join across pages.
        if (!current.isEmpty())
            result << current.join(" | ");
    }
    return result;
}

}  // namespace fixtures
