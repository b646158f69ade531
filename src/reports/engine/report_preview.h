#pragma once

#include "reports/engine/rendered_report.h"

#include <QDialog>

class QAction;
class QLabel;
class QScrollArea;
class QToolBar;

namespace report {

class PageView;

// The on-screen preview of a generated report: page by page, with zoom,
// printing and saving to PDF. Opens maximised; exec() returns when the
// user closes it.
class ReportPreview : public QDialog
{
    Q_OBJECT

public:
    enum class ZoomMode { PageWidth, WholePage, Fixed };

    explicit ReportPreview(RenderedReport report, ZoomMode initialZoom = ZoomMode::PageWidth,
                           QWidget *parent = nullptr);
    ~ReportPreview() override;

    int pageCount() const { return int(m_report.pages.size()); }
    int currentPage() const { return m_currentPage; }
    ZoomMode zoomMode() const { return m_zoomMode; }
    // 100 is the paper at its real size on this screen.
    int zoomPercent() const;

public slots:
    void showPage(int pageIndex);
    void firstPage();
    void previousPage();
    void nextPage();
    void lastPage();
    void zoomIn();
    void zoomOut();
    void fitPageWidth();
    void fitWholePage();
    void print();
    void saveAsPdf();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QAction *addToolAction(const QString &text, const QString &toolTip, const QList<QKeySequence> &shortcuts,
                           void (ReportPreview::*slot)());
    void setZoom(ZoomMode mode, double pixelsPerMm);
    void applyZoomMode();
    double realSizePixelsPerMm() const;
    void updateStatus();

    RenderedReport m_report;
    ZoomMode m_zoomMode;
    int m_currentPage = 0;
    QScrollArea *m_scrollArea = nullptr;
    PageView *m_pageView = nullptr;
    QLabel *m_pageLabel = nullptr;
    QLabel *m_zoomLabel = nullptr;
    QAction *m_firstAction = nullptr;
    QAction *m_previousAction = nullptr;
    QAction *m_nextAction = nullptr;
    QAction *m_lastAction = nullptr;
    QToolBar *m_toolBar = nullptr;
};

}  // namespace report
