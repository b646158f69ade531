/*
 * Builds layout bands. Each static factory fills a default Band with its kind, its height and, for
 * the two group kinds, the group name. Each chainable setter changes one field and returns the
 * same band, so calls can be strung together, as in Band::groupHeader("g", "expr",
 * 6).keepingWithDetail().shaded(color).
 */
#include "reports/engine/report_band.h"

namespace report {

namespace {

// Other bands get an empty group, which the generator's error messages read as a band without a
// group. Only groupHeader sets groupExpression afterwards; every other field keeps its default.
Band makeBand(BandKind kind, double heightMm, const QString &group = {})
{
    Band band;
    band.kind = kind;
    band.heightMm = heightMm;
    band.group = group;
    return band;
}

}  // namespace

Band Band::title(double heightMm)
{
    return makeBand(BandKind::Title, heightMm);
}

Band Band::pageHeader(double heightMm)
{
    return makeBand(BandKind::PageHeader, heightMm);
}

Band Band::columnHeader(double heightMm)
{
    return makeBand(BandKind::ColumnHeader, heightMm);
}

Band Band::groupHeader(const QString &group, const QString &groupExpression, double heightMm)
{
    Band band = makeBand(BandKind::GroupHeader, heightMm, group);
    band.groupExpression = groupExpression;
    return band;
}

Band Band::detail(double heightMm)
{
    return makeBand(BandKind::Detail, heightMm);
}

Band Band::groupFooter(const QString &group, double heightMm)
{
    return makeBand(BandKind::GroupFooter, heightMm, group);
}

Band Band::summary(double heightMm)
{
    return makeBand(BandKind::Summary, heightMm);
}

Band Band::pageFooter(double heightMm)
{
    return makeBand(BandKind::PageFooter, heightMm);
}

// Items keep the order they were added in, which is the order the generator emits them and so
// their drawing order.
Band &Band::add(const Item &item)
{
    items.append(item);
    return *this;
}

Band &Band::keepingWithDetail(bool keep)
{
    keepWithDetail = keep;
    return *this;
}

Band &Band::repeatingOnEachPage(bool repeat)
{
    repeatOnEachPage = repeat;
    return *this;
}

Band &Band::shaded(const QColor &color)
{
    background = color;
    return *this;
}

Band &Band::framed(const Frame &bandFrame)
{
    frame = bandFrame;
    return *this;
}

}  // namespace report
