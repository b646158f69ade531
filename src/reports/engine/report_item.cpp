/*
 * Builds report items. Each named constructor fills the kind, the shared text slot and the
 * millimetre box through makeItem, and leaves every other field at its default. Each chained
 * setter changes one field and returns the same item by reference, so calls can be strung after a
 * constructor. What the text slot means depends on the kind: a label's text, a field name, an
 * expression source or a system-data prefix.
 */
#include "reports/engine/report_item.h"

namespace report {

namespace {

// Shared by all four named constructors, so they differ from a default-built Item only in kind,
// text and box.
Item makeItem(Item::Kind kind, const QString &text, const QRectF &rectMm)
{
    Item item;
    item.kind = kind;
    item.text = text;
    item.rectMm = rectMm;
    return item;
}

}  // namespace

Item Item::label(const QString &text, const QRectF &rectMm)
{
    return makeItem(Kind::Label, text, rectMm);
}

Item Item::field(const QString &fieldName, const QRectF &rectMm)
{
    return makeItem(Kind::Field, fieldName, rectMm);
}

Item Item::expression(const QString &source, const QRectF &rectMm)
{
    return makeItem(Kind::Expression, source, rectMm);
}

Item Item::systemData(System system, const QRectF &rectMm, const QString &prefix)
{
    // The prefix goes into text, and system is set afterwards because makeItem does not take it.
    Item item = makeItem(Kind::SystemData, prefix, rectMm);
    item.system = system;
    return item;
}

Item &Item::named(const QString &itemName)
{
    name = itemName;
    return *this;
}

Item &Item::aligned(Qt::Alignment itemAlignment)
{
    alignment = itemAlignment;
    return *this;
}

Item &Item::withFont(const ReportFont &itemFont)
{
    font = itemFont;
    return *this;
}

// Changes only the bold flag of the current font: a later withFont replaces it, while an earlier
// withFont keeps its other settings.
Item &Item::bold(bool isBold)
{
    font.bold = isBold;
    return *this;
}

Item &Item::colored(const QColor &color)
{
    textColor = color;
    return *this;
}

Item &Item::shaded(const QColor &color)
{
    background = color;
    return *this;
}

Item &Item::framed(const Frame &itemFrame)
{
    frame = itemFrame;
    return *this;
}

Item &Item::masked(const QString &numericMask)
{
    mask = numericMask;
    return *this;
}

Item &Item::resettingAfterPrint(bool reset)
{
    resetAfterPrint = reset;
    return *this;
}

Item &Item::continuedWith(const QString &suffix)
{
    continuationSuffix = suffix;
    return *this;
}

}  // namespace report
