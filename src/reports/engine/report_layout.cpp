/*
 * Bands are appended in call order, and label texts are rewritten in place across every band.
 */
#include "reports/engine/report_layout.h"

namespace report {

ReportLayout &ReportLayout::add(const Band &band)
{
    bands.append(band);
    return *this;
}

bool ReportLayout::setLabelText(const QString &name, const QString &text)
{
    bool found = false;
    for (Band &band : bands) {
        for (Item &item : band.items) {
            // The scan continues after a match, so every label with this name is updated; fields
            // or expressions with the same name are left alone.
            if (item.kind == Item::Kind::Label && item.name == name) {
                item.text = text;
                found = true;
            }
        }
    }
    return found;
}

}  // namespace report
