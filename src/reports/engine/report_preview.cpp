/*
 * Shows a report page by page in a dialog while the rest of it is still being laid out. Layout
 * runs in short slices: up to 100 ms before the window opens, then 30 ms per turn of a
 * zero-interval timer, so the event loop keeps running between slices. Navigation, printing and
 * PDF export first lay out as far as they need. Every layout step goes through layingOut, which on
 * a ReportError stops the timer, shows the message and closes the dialog. Zoom is kept as pixels
 * per millimetre, either fixed or refitted to the viewport on every resize and show.
 */
#include "reports/engine/report_preview.h"

#include "reports/engine/page_output.h"
#include "reports/engine/page_view.h"
#include "reports/engine/pdf_export.h"
#include "reports/engine/report_error.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace report {

namespace {

// Each zoom step multiplies or divides the scale by this; for example, 4.0 px/mm becomes 5.0 on
// zoom in and 3.2 on zoom out.
constexpr double zoomStep = 1.25;
// setZoom clamps every scale, stepped or fitted, into this range, so a viewport narrower than the
// fit margin cannot give a zero or negative scale.
constexpr double minimumPixelsPerMm = 0.5;
constexpr double maximumPixelsPerMm = 40.0;
// Grey border left around the page when it is fitted to the window.
constexpr int fitMarginPixels = 24;
// Layout done before the window opens (so a short report opens whole) and in each turn the
// window leaves it while waiting for the user.
constexpr int openingLayoutMs = 100;
constexpr int layoutTurnMs = 30;

// Lays pages out until the report is complete or the time is up; at least one page.
void layOutFor(PagedReport &report, int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    // The empty body is deliberate: the condition does the work. Time is checked only between
    // pages, so one slow page can overrun the limit.
    while (report.layOutNextPage() && !report.isComplete() && timer.elapsed() < milliseconds) {
    }
}

}  // namespace

// Passes the caller's report as the one shown, with nothing owned.
ReportPreview::ReportPreview(PagedReport &report, ZoomMode initialZoom, QWidget *parent)
    : ReportPreview(nullptr, &report, initialZoom, parent)
{}

// Wraps an already rendered report in a PagedReport that the dialog owns and keeps for its
// lifetime.
ReportPreview::ReportPreview(RenderedReport report, ZoomMode initialZoom, QWidget *parent)
    : ReportPreview(std::make_unique<PagedReport>(std::move(report)), nullptr, initialZoom, parent)
{}

// One of owned and shown must be non-null, because the report shown is *shown when given and
// *m_owned otherwise.
ReportPreview::ReportPreview(std::unique_ptr<PagedReport> owned, PagedReport *shown, ZoomMode initialZoom,
                             QWidget *parent)
    : QDialog(parent)
    , m_owned(std::move(owned))
    , m_report(shown ? *shown : *m_owned)
    , m_zoomMode(initialZoom)
{
    setWindowTitle(QStringLiteral("Предварительный просмотр"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setWindowFlag(Qt::WindowMinimizeButtonHint);

    m_toolBar = new QToolBar(this);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

    QAction *printAction = addToolAction(QStringLiteral("Печать"), QStringLiteral("Напечатать отчёт (Ctrl+P)"),
                                         {QKeySequence::Print}, &ReportPreview::print);
    printAction->setIcon(QIcon::fromTheme(QStringLiteral("document-print")));
    QAction *saveAction =
        addToolAction(QStringLiteral("Сохранить PDF"), QStringLiteral("Сохранить отчёт в файл PDF (Ctrl+S)"),
                      {QKeySequence::Save}, &ReportPreview::saveAsPdf);
    saveAction->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    m_toolBar->addSeparator();

    m_firstAction = addToolAction(QStringLiteral("Первая"), QStringLiteral("Первая страница (Ctrl+Home)"),
                                  {QKeySequence(Qt::CTRL | Qt::Key_Home)}, &ReportPreview::firstPage);
    m_firstAction->setIcon(style()->standardIcon(QStyle::SP_MediaSkipBackward));
    m_previousAction = addToolAction(QStringLiteral("Назад"), QStringLiteral("Предыдущая страница (PgUp)"),
                                     {QKeySequence(Qt::Key_PageUp)}, &ReportPreview::previousPage);
    m_previousAction->setIcon(style()->standardIcon(QStyle::SP_MediaSeekBackward));
    m_pageLabel = new QLabel(this);
    m_pageLabel->setContentsMargins(8, 0, 8, 0);
    m_toolBar->addWidget(m_pageLabel);
    m_nextAction = addToolAction(QStringLiteral("Вперёд"), QStringLiteral("Следующая страница (PgDn)"),
                                 {QKeySequence(Qt::Key_PageDown)}, &ReportPreview::nextPage);
    m_nextAction->setIcon(style()->standardIcon(QStyle::SP_MediaSeekForward));
    m_lastAction = addToolAction(QStringLiteral("Последняя"), QStringLiteral("Последняя страница (Ctrl+End)"),
                                 {QKeySequence(Qt::CTRL | Qt::Key_End)}, &ReportPreview::lastPage);
    m_lastAction->setIcon(style()->standardIcon(QStyle::SP_MediaSkipForward));
    // The arrows speak for themselves; their captions stay in the tooltips.
    for (QAction *action : {m_firstAction, m_previousAction, m_nextAction, m_lastAction}) {
        // The cast skips the change if the toolbar made no tool button for the action.
        if (auto *button = qobject_cast<QToolButton *>(m_toolBar->widgetForAction(action)))
            button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }
    m_toolBar->addSeparator();

    // Bound both to the plain key and to the platform's standard zoom sequence.
    addToolAction(QStringLiteral("Крупнее"), QStringLiteral("Увеличить масштаб (+)"),
                  {QKeySequence(Qt::Key_Plus), QKeySequence::ZoomIn}, &ReportPreview::zoomIn);
    addToolAction(QStringLiteral("Мельче"), QStringLiteral("Уменьшить масштаб (−)"),
                  {QKeySequence(Qt::Key_Minus), QKeySequence::ZoomOut}, &ReportPreview::zoomOut);
    addToolAction(QStringLiteral("По ширине"), QStringLiteral("Масштаб по ширине страницы (Ctrl+1)"),
                  {QKeySequence(Qt::CTRL | Qt::Key_1)}, &ReportPreview::fitPageWidth);
    addToolAction(QStringLiteral("Страница целиком"), QStringLiteral("Показать страницу целиком (Ctrl+2)"),
                  {QKeySequence(Qt::CTRL | Qt::Key_2)}, &ReportPreview::fitWholePage);
    m_zoomLabel = new QLabel(this);
    m_zoomLabel->setContentsMargins(8, 0, 8, 0);
    m_toolBar->addWidget(m_zoomLabel);
    m_toolBar->addSeparator();
    // No shortcut is given here; Esc reaches reject through QDialog itself.
    addToolAction(QStringLiteral("Закрыть"), QStringLiteral("Закрыть просмотр (Esc)"), {}, &ReportPreview::reject);

    m_pageView = new PageView(m_report.pages());
    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setAlignment(Qt::AlignCenter);
    m_scrollArea->setBackgroundRole(QPalette::Dark);
    m_scrollArea->setWidget(m_pageView);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_scrollArea, 1);

    setWindowState(windowState() | Qt::WindowMaximized);
    resize(1024, 768);
    m_layoutTimer = new QTimer(this);
    // With a zero interval the slot runs whenever the event queue is empty, so layout continues
    // between user events.
    m_layoutTimer->setInterval(0);
    connect(m_layoutTimer, &QTimer::timeout, this, &ReportPreview::layOutInTurn);
    // The timer starts only if the opening slice succeeded and left pages to lay out; after an
    // error, layingOut has already scheduled the dialog to close.
    if (layingOut([this] { layOutFor(m_report, openingLayoutMs); }) && !m_report.isComplete())
        m_layoutTimer->start();
    // This fit uses the viewport before the dialog is shown; showEvent and resizeEvent refit it
    // once the real size is known.
    applyZoomMode();
    showPage(0);
}

ReportPreview::~ReportPreview() = default;

QAction *ReportPreview::addToolAction(const QString &text, const QString &toolTip, const QList<QKeySequence> &shortcuts,
                                      void (ReportPreview::*slot)())
{
    QAction *action = m_toolBar->addAction(text);
    action->setToolTip(toolTip);
    action->setShortcuts(shortcuts);
    // WindowShortcut makes the keys work anywhere in the dialog, including while the scroll area
    // has focus.
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, slot);
    return action;
}

int ReportPreview::zoomPercent() const
{
    // Percent of real size. On a 96 dpi screen real size is 96 / 25.4 = 3.78 px/mm, so 7.87 px/mm
    // shows as 208%.
    return qRound(m_pageView->pixelsPerMm() / realSizePixelsPerMm() * 100);
}

void ReportPreview::showPage(int pageIndex)
{
    // The report is laid out up to the requested page first, so Next can go past what was laid out
    // so far. On an error nothing changes and the dialog closes.
    if (!layingOut([&] { m_report.layOutTo(pageIndex); }))
        return;
    // Clamped to the pages that exist after layout: with 5 pages, index 7 shows index 4 and -1
    // shows 0; with no pages it is 0.
    m_currentPage = std::clamp(pageIndex, 0, std::max(0, pageCount() - 1));
    m_pageView->setPageIndex(m_currentPage);
    // Each newly shown page starts scrolled to its top.
    m_scrollArea->verticalScrollBar()->setValue(0);
    updateStatus();
}

void ReportPreview::firstPage()
{
    showPage(0);
}

void ReportPreview::previousPage()
{
    showPage(m_currentPage - 1);
}

void ReportPreview::nextPage()
{
    showPage(m_currentPage + 1);
}

void ReportPreview::lastPage()
{
    // The last page is known only once the whole report is laid out.
    if (layOutAll())
        showPage(pageCount() - 1);
}

void ReportPreview::zoomIn()
{
    // Stepping switches to a fixed scale, so later resizes no longer refit the page.
    setZoom(ZoomMode::Fixed, m_pageView->pixelsPerMm() * zoomStep);
}

void ReportPreview::zoomOut()
{
    setZoom(ZoomMode::Fixed, m_pageView->pixelsPerMm() / zoomStep);
}

void ReportPreview::fitPageWidth()
{
    // The fitted mode stays in force, refitting on each resize, until a zoom step sets a fixed
    // scale.
    m_zoomMode = ZoomMode::PageWidth;
    applyZoomMode();
}

void ReportPreview::fitWholePage()
{
    m_zoomMode = ZoomMode::WholePage;
    applyZoomMode();
}

void ReportPreview::print()
{
    // The dialog offers the range of every page.
    if (!layOutAll())
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(m_report.pageSetup().pageLayout());
    printer.setFullPage(true);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Печать"));
    // Offers the current-page choice, which printTo turns into a one-page range.
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage);
    // The maximum is kept at least 1 so the dialog's range stays valid even with no pages.
    dialog.setMinMax(1, std::max(1, pageCount()));
    if (dialog.exec() != QDialog::Accepted)
        return;
    printTo(printer);
}

// Lays out everything again so it can be called without print(); page indexes below are 0-based,
// while the printer's are 1-based.
bool ReportPreview::printTo(QPrinter &printer)
{
    if (!layOutAll())
        return false;
    // The dialog may have changed the paper; the report keeps its own.
    printer.setPageLayout(m_report.pageSetup().pageLayout());
    printer.setFullPage(true);
    int first = 0;
    int last = pageCount() - 1;
    if (printer.printRange() == QPrinter::CurrentPage) {
        first = last = m_currentPage;
    } else if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        // With 5 pages, from 2 to 9 gives first 1 and last 4; a "to" below "from" is raised to it,
        // so from 4 to 2 prints only index 3.
        first = std::clamp(printer.fromPage(), 1, pageCount()) - 1;
        last = std::clamp(printer.toPage(), first + 1, pageCount()) - 1;
    }
    const int count = last - first + 1;
    QProgressDialog progress(QStringLiteral("Печать…"), QStringLiteral("Отмена"), 0, count, this);
    progress.setWindowTitle(QStringLiteral("Печать"));
    progress.setWindowModality(Qt::WindowModal);
    // Shown at once: window-modal, it keeps the preview's keys away while the pages print.
    progress.setMinimumDuration(0);
    QString error;
    // The callback shows how many pages are done and returns false once the user cancels.
    const PaintOutcome outcome = paintPages(m_report.pages(), printer, first, last, &error, [&](int done) {
        progress.setLabelText(QStringLiteral("Печать страницы %1 из %2…").arg(done + 1).arg(count));
        progress.setValue(done);
        return !progress.wasCanceled();
    });
    // Setting the maximum hides the progress dialog even after a cancel or a failure.
    progress.setValue(count);
    switch (outcome) {
    case PaintOutcome::Painted:
        return true;
    case PaintOutcome::Cancelled:
        // Drops the partly sent print job.
        printer.abort();
        return false;
    case PaintOutcome::Failed:
        QMessageBox::critical(this, QStringLiteral("Ошибка"), error);
        return false;
    }
    // Not reached for the three outcomes; it gives the function a return on every path.
    return false;
}

void ReportPreview::saveAsPdf()
{
    QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("Сохранить PDF"), QDir::home().filePath(QStringLiteral("отчёт.pdf")),
        QStringLiteral("Документ PDF (*.pdf)"), nullptr, QFileDialog::DontUseNativeDialog);
    if (path.isEmpty())
        return;
    // The extension is added only when missing, so a name ending in .PDF is kept as it is.
    if (!path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        path += QLatin1String(".pdf");
    QString error;
    // Layout runs only after a name is chosen. A layout failure has already been reported by
    // layingOut, so only a save failure is shown here.
    if (layOutAll() && !savePdf(m_report.pages(), path, &error))
        QMessageBox::critical(this, QStringLiteral("Ошибка"), error);
}

void ReportPreview::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // Refits in the fitted modes; a fixed scale is left alone.
    applyZoomMode();
}

void ReportPreview::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    applyZoomMode();
}

void ReportPreview::setZoom(ZoomMode mode, double pixelsPerMm)
{
    m_zoomMode = mode;
    m_pageView->setPixelsPerMm(std::clamp(pixelsPerMm, minimumPixelsPerMm, maximumPixelsPerMm));
    updateStatus();
}

void ReportPreview::applyZoomMode()
{
    const QSizeF paper = m_report.pageSetup().paperSizeMm();
    const QSize viewport = m_scrollArea->viewport()->size();
    // Fitted scale in px/mm: a 210 mm wide page in an 818 px viewport gives (818 − 24) / 210 =
    // 3.78.
    const double widthScale = (viewport.width() - fitMarginPixels) / paper.width();
    switch (m_zoomMode) {
    case ZoomMode::PageWidth:
        setZoom(m_zoomMode, widthScale);
        break;
    case ZoomMode::WholePage:
        // The smaller of the two scales makes both the width and the height fit.
        setZoom(m_zoomMode, std::min(widthScale, (viewport.height() - fitMarginPixels) / paper.height()));
        break;
    case ZoomMode::Fixed:
        break;
    }
}

double ReportPreview::realSizePixelsPerMm() const
{
    constexpr double mmPerInch = 25.4;
    // Uses the dialog's logical DPI, so 100% is the paper's nominal size at the screen's logical
    // resolution.
    return logicalDpiX() / mmPerInch;
}

void ReportPreview::layOutInTurn()
{
    // The timer stops on an error or once the report is complete. The status is refreshed every
    // turn, so the page count grows as pages arrive.
    if (!layingOut([this] { layOutFor(m_report, layoutTurnMs); }) || m_report.isComplete())
        m_layoutTimer->stop();
    updateStatus();
}

bool ReportPreview::layOutAll()
{
    // A full layout blocks the event loop, hence the wait cursor. layingOut catches ReportError,
    // so the cursor is restored on that failure too.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool laidOut = layingOut([this] { m_report.layOutAll(); });
    QApplication::restoreOverrideCursor();
    if (laidOut)
        updateStatus();
    return laidOut;
}

// The reject is queued so that it runs from the event loop, including when the error happens
// inside the constructor. A false result tells callers to skip whatever depended on the pages.
bool ReportPreview::layingOut(const std::function<void()> &step)
{
    try {
        step();
        return true;
    } catch (const ReportError &error) {
        m_layoutTimer->stop();
        QMessageBox::critical(this, QStringLiteral("Ошибка"),
                              QStringLiteral("Отчет не построен: %1").arg(error.message()));
        QTimer::singleShot(0, this, &ReportPreview::reject);
        return false;
    }
}

void ReportPreview::updateStatus()
{
    // While the rest is laid out the count so far is shown as such.
    m_pageLabel->setText(QStringLiteral("Страница %1 из %2%3")
                             .arg(m_currentPage + 1)
                             .arg(pageCount())
                             .arg(isComplete() ? QString() : QStringLiteral("…")));
    m_zoomLabel->setText(QStringLiteral("Масштаб: %1%").arg(zoomPercent()));
    m_firstAction->setEnabled(m_currentPage > 0);
    m_previousAction->setEnabled(m_currentPage > 0);
    // Next and Last stay enabled while layout is unfinished, because more pages may still follow.
    const bool morePages = m_currentPage < pageCount() - 1 || !isComplete();
    m_nextAction->setEnabled(morePages);
    m_lastAction->setEnabled(morePages);
}

}  // namespace report
