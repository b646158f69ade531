#pragma once

#include "reports/engine/frame.h"
#include "reports/engine/report_item.h"

#include <QColor>
#include <QString>
#include <QVector>

namespace report {

enum class BandKind {
    Title,         // once, at the top of the first page
    PageHeader,    // at the top of every page
    ColumnHeader,  // under the title; again on every page when repeatOnEachPage
    GroupHeader,   // when the group's break value changes
    Detail,        // once per row
    GroupFooter,   // after the last row of its group, inner groups first
    Summary,       // once, after the last row: the grand totals
    PageFooter,    // at the foot of every page
};

// A horizontal strip of the page. Bands of one kind print in the order the
// layout lists them; group headers are listed outermost first, and a group
// footer finds its header by the same `group` name.
struct Band
{
    BandKind kind = BandKind::Detail;
    double heightMm = 5;
    QVector<Item> items;
    QString group;            // GroupHeader, GroupFooter
    QString groupExpression;  // GroupHeader: the value whose change starts a new group
    // GroupHeader: never leave the header alone at the foot of a page; a new
    // page starts unless the header, the headers inside it and the first
    // detail line all fit.
    bool keepWithDetail = false;
    // ColumnHeader, GroupHeader: print again at the top of each new page
    // (a group header only while its group goes on).
    bool repeatOnEachPage = false;
    QColor background;  // invalid: transparent
    Frame frame;

    static Band title(double heightMm);
    static Band pageHeader(double heightMm);
    static Band columnHeader(double heightMm);
    static Band groupHeader(const QString &group, const QString &groupExpression, double heightMm);
    static Band detail(double heightMm);
    static Band groupFooter(const QString &group, double heightMm);
    static Band summary(double heightMm);
    static Band pageFooter(double heightMm);

    Band &add(const Item &item);
    Band &keepingWithDetail(bool keep = true);
    Band &repeatingOnEachPage(bool repeat = true);
    Band &shaded(const QColor &color);
    Band &framed(const Frame &bandFrame);
};

}  // namespace report
