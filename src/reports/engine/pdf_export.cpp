#include "reports/engine/pdf_export.h"

#include "reports/engine/page_output.h"
#include "reports/engine/whole_file.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPdfWriter>

namespace report {

namespace {

// Fine enough for hairlines and small type, yet keeps the files small.
constexpr int pdfResolutionDpi = 600;

}  // namespace

bool savePdf(const RenderedReport &report, const QString &path, QString *error)
{
    QBuffer document;
    document.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&document);
        writer.setResolution(pdfResolutionDpi);
        writer.setCreator(QStringLiteral("piecework"));
        writer.setPageLayout(report.pageSetup.pageLayout());
        QString painting;
        if (!paintPages(report, writer, 0, int(report.pages.size()) - 1, &painting)) {
            if (error)
                *error = QStringLiteral("Не удалось записать файл «%1»: %2")
                             .arg(QFileInfo(path).absoluteFilePath(), painting);
            return false;
        }
    }
    return writeWholeFile(path, document.data(), error);
}

}  // namespace report
