/*
 * For example, exportCaption(3, 10) gives "Excel (3 из 10)".
 */
#include "spreadsheet/ExportProgress.h"

QString exportCaption(int written, int total)
{
    return QStringLiteral("Excel (%1 из %2)").arg(written).arg(total);
}
