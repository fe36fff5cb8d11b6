#include "closeprogress.h"

#include "ui/framelesswindow.h"
#include "ui/quihelper.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// One pass of the close's wait: long enough to serve what came, short
// enough to see a save's end at once.
constexpr int kPassMs = 25;
// A headless pass: the queued calls, then a short sleep.
constexpr unsigned long kHeadlessPassMs = 5;
const QSize kContentSize(360, 220);

}  // namespace

CloseProgress::CloseProgress(int budgetMs, int showAfterMs)
    : m_budgetMs(std::max(budgetMs, 0)), m_showAfterMs(std::max(showAfterMs, 0)), m_deadline(m_budgetMs)
{
    m_elapsed.start();
}

CloseProgress::~CloseProgress()
{
    dismiss();
}

void CloseProgress::dismiss()
{
    m_dismissed = true;
    m_finishing = true;
    // The filter is taken off first: the window's destruction sends it
    // events while the window is no FramelessWindow any more.
    if (FramelessWindow* window = m_window.data()) {
        window->removeEventFilter(this);
        delete window;
    }
}

FramelessWindow* CloseProgress::window() const
{
    return m_window.data();
}

void CloseProgress::setWaitingFor(std::function<QStringList()> lines)
{
    m_lines = std::move(lines);
    update();
}

int CloseProgress::remainingMs() const
{
    return int(std::max<qint64>(0, m_deadline.remainingTime()));
}

bool CloseProgress::waitUntil(const std::function<bool()>& done, int capMs)
{
    QDeadlineTimer cap = m_deadline;
    if (capMs >= 0 && QDeadlineTimer(capMs).deadline() < cap.deadline())
        cap = QDeadlineTimer(capMs);
    while (!done()) {
        if (cap.hasExpired())
            return false;
        serve();
    }
    return true;
}

void CloseProgress::serve()
{
    update();
    if (m_headless) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        QThread::msleep(kHeadlessPassMs);
        return;
    }
    // The user's input waits: nothing they click acts while the program
    // closes.
    QEventLoop loop;
    QTimer::singleShot(kPassMs, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void CloseProgress::update()
{
    if (m_headless || m_dismissed)
        return;
    if (!m_window) {
        if (m_elapsed.elapsed() < m_showAfterMs)
            return;
        makeWindow();
    }
    const QStringList lines = m_lines ? m_lines() : QStringList();
    if (m_list->count() != lines.size()) {
        m_list->clear();
        m_list->addItems(lines);
    } else {
        for (int i = 0; i < lines.size(); ++i) {
            if (m_list->item(i)->text() != lines.at(i))
                m_list->item(i)->setText(lines.at(i));
        }
    }
    const qint64 used = std::min<qint64>(m_elapsed.elapsed(), m_budgetMs);
    m_bar->setValue(int(used));
}

void CloseProgress::makeWindow()
{
    auto* host = new FramelessWindow(nullptr);
    host->setObjectName(QStringLiteral("CloseProgress"));
    host->setWindowModality(Qt::ApplicationModal);
    host->setWindowFlags(host->windowFlags() | Qt::Dialog);
    host->setWindowTitle(tr("Closing"));
    auto* content = new QWidget(host->contentParent());
    content->setObjectName(QStringLiteral("closeProgressContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(12, 10, 12, 12);
    column->setSpacing(8);
    m_label = new QLabel(tr("Waiting for the cameras before the program closes:"), content);
    m_label->setObjectName(QStringLiteral("label_closeWaiting"));
    m_label->setWordWrap(true);
    column->addWidget(m_label);
    m_list = new QListWidget(content);
    m_list->setObjectName(QStringLiteral("listWidget_closeWaiting"));
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setFocusPolicy(Qt::NoFocus);
    column->addWidget(m_list, 1);
    m_bar = new QProgressBar(content);
    m_bar->setObjectName(QStringLiteral("progressBar_close"));
    m_bar->setRange(0, std::max(m_budgetMs, 1));
    m_bar->setTextVisible(false);
    column->addWidget(m_bar);
    host->setContent(content);
    content->setFixedSize(kContentSize);
    host->resize(content->size());
    QUIHelper::setFormInCenter(host);
    host->installEventFilter(this);
    m_window = host;
    host->show();
    // After show(), which may show the title bar's buttons again. Nothing
    // closes it but the end of the close: no button, no Close.
    host->setOnlyCloseBtn();
    for (QAbstractButton* button : host->findChildren<QAbstractButton*>())
        button->hide();
}

bool CloseProgress::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_finishing && event->type() == QEvent::Close && watched == m_window) {
        event->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
