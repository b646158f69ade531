#pragma once

#include "reports/engine/frame.h"
#include "reports/engine/report_font.h"

#include <QColor>
#include <QRectF>
#include <QString>

namespace report {

// One thing printed on a band. Positions are millimetres from the band's
// top-left corner. Built with the named constructors and the chained
// setters, e.g. Item::field("summa", {150, 0, 23.5, 5}).aligned(Qt::AlignHCenter).masked("#0.000").
struct Item
{
    enum class Kind { Label, Field, Expression, SystemData };
    enum class System { PageNumber, PageCount, Date };

    Kind kind = Kind::Label;
    // Label: the text. Field: the field name. Expression: its source.
    // SystemData: a prefix printed before the value.
    QString text;
    System system = System::PageNumber;
    QString name;  // lets the program find a label and set its text
    QRectF rectMm;
    Qt::Alignment alignment = Qt::AlignLeft;
    ReportFont font;
    QColor textColor = Qt::black;
    QColor background;  // invalid: transparent
    Frame frame;
    QString mask;  // numeric picture, see NumberMask
    // Zero the item's aggregates once it is printed, so a footer shows
    // its group's subtotal; otherwise they run through the whole report.
    bool resetAfterPrint = false;
    // Appended when the band prints again at the top of a continuation page,
    // e.g. " (продолжение)" after a group's name.
    QString continuationSuffix;

    static Item label(const QString &text, const QRectF &rectMm);
    static Item field(const QString &fieldName, const QRectF &rectMm);
    static Item expression(const QString &source, const QRectF &rectMm);
    static Item systemData(System system, const QRectF &rectMm, const QString &prefix = {});

    Item &named(const QString &itemName);
    Item &aligned(Qt::Alignment itemAlignment);
    Item &withFont(const ReportFont &itemFont);
    Item &bold(bool isBold = true);
    Item &colored(const QColor &color);
    Item &shaded(const QColor &color);
    Item &framed(const Frame &itemFrame);
    Item &masked(const QString &numericMask);
    Item &resettingAfterPrint(bool reset = true);
    Item &continuedWith(const QString &suffix);
};

}  // namespace report
