#pragma once

#include <QColor>

namespace report {

// Lines drawn along some edges of an item or a band.
struct Frame
{
    Qt::Edges edges;
    QColor color = Qt::black;
    double widthMm = 0.2;
    Qt::PenStyle style = Qt::SolidLine;

    bool isVisible() const { return edges != Qt::Edges(); }

    static Frame box() { return {Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge}; }
    static Frame lines(Qt::Edges edges) { return {edges}; }

    bool operator==(const Frame &) const = default;
};

}  // namespace report
