#include "reports/engine/pdf_export.h"

#include "reports/engine/page_output.h"

#include <QFileInfo>
#include <QPdfWriter>

namespace report {

namespace {

// Fine enough for hairlines and small type, yet keeps the files small.
constexpr int pdfResolutionDpi = 600;

}  // namespace

bool savePdf(const RenderedReport &report, const QString &path, QString *error)
{
    QPdfWriter writer(path);
    writer.setResolution(pdfResolutionDpi);
    writer.setCreator(QStringLiteral("piecework"));
    writer.setPageLayout(report.pageSetup.pageLayout());
    const int lastPage = int(report.pages.size()) - 1;
    if (!paintPages(report, writer, 0, lastPage, nullptr)) {
        if (error)
            *error = QStringLiteral("Не удалось записать файл «%1»").arg(QFileInfo(path).absoluteFilePath());
        return false;
    }
    return true;
}

}  // namespace report
