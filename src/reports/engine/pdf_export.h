#pragma once

#include "reports/engine/page_sink.h"
#include "reports/engine/rendered_report.h"

#include <QString>

#include <memory>

namespace report {

// Writes a report's pages to a PDF file on its paper and orientation, page by page as they come,
// placed as the painter places them on screen and paper, with the used glyphs of each font
// embedded and the text extractable. Each page is let go once written; the file appears whole,
// or not at all, when finish() succeeds.
class PdfWriter final : public PageSink
{
public:
    PdfWriter(const PageSetup &pageSetup, const QString &path);
    ~PdfWriter() override;
    PdfWriter(const PdfWriter &) = delete;
    PdfWriter &operator=(const PdfWriter &) = delete;

    void addPage(Page &&page) override;
    void write(const Page &page);
    // Writes the fonts and the page tree and puts the file in place. Returns false and a message
    // on failure.
    bool finish(QString *error = nullptr);

private:
    class Document;
    std::unique_ptr<Document> m_document;
};

// Every page of a report laid out already.
bool savePdf(const RenderedReport &report, const QString &path, QString *error = nullptr);

}  // namespace report
