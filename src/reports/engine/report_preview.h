#pragma once

#include "reports/engine/paged_report.h"
#include "reports/engine/rendered_report.h"

#include <QDialog>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QPrinter;
class QScrollArea;
class QTimer;
class QToolBar;

namespace report {

class PageView;

// The on-screen preview of a report: page by page, with zoom, printing and
// saving to PDF. Opens maximised; exec() returns when the user closes it.
// Only the page shown is painted. A report still being laid out shows its
// first page at once and lays out the rest while the window waits for the
// user; a page asked for before its turn (the last one, a print) is laid
// out then, each page once.
class ReportPreview : public QDialog
{
    Q_OBJECT

public:
    enum class ZoomMode { PageWidth, WholePage, Fixed };

    ReportPreview(PagedReport &report, ZoomMode initialZoom = ZoomMode::PageWidth, QWidget *parent = nullptr);
    explicit ReportPreview(RenderedReport report, ZoomMode initialZoom = ZoomMode::PageWidth,
                           QWidget *parent = nullptr);
    ~ReportPreview() override;

    // The pages laid out so far: all of them once isComplete().
    int pageCount() const { return m_report.pageCount(); }
    bool isComplete() const { return m_report.isComplete(); }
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

public:
    // Prints the pages the printer's range names (all, the current page, or from–to), showing
    // progress with a cancel. False when the user cancelled or the printer failed.
    bool printTo(QPrinter &printer);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // `shown`, or else the report owned.
    ReportPreview(std::unique_ptr<PagedReport> owned, PagedReport *shown, ZoomMode initialZoom, QWidget *parent);
    QAction *addToolAction(const QString &text, const QString &toolTip, const QList<QKeySequence> &shortcuts,
                           void (ReportPreview::*slot)());
    void setZoom(ZoomMode mode, double pixelsPerMm);
    void applyZoomMode();
    double realSizePixelsPerMm() const;
    void updateStatus();
    void layOutInTurn();
    // Every page, under the wait cursor; false when the report failed.
    bool layOutAll();
    // Runs a step of the layout; a report that turns out not to fit its data is shown as an
    // error and the window closes.
    bool layingOut(const std::function<void()> &step);

    std::unique_ptr<PagedReport> m_owned;
    PagedReport &m_report;
    QTimer *m_layoutTimer = nullptr;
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
