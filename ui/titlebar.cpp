/*
 * Builds a window's title bar and turns its clicks into window actions. As an event filter it
 * copies the watched widget's title and icon and keeps the Maximize and Restore buttons in step
 * with the window state. A close is put to the content widget first, which can refuse it. The
 * option menu switches the language through UiHost, unless work is running, and opens the skin
 * window, whose destruction reads the skin held by UiHost again.
 */
#include "titlebar.h"

#include "formuiskin.h"
#include "framelesswindow.h"
#include "iconhelper.h"
#include "quiconfig.h"
#include "quihelper.h"
#include "quimessagebox.h"
#include "uihost.h"

#include <QAction>
#include <QCloseEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStyleOption>

namespace {
// The QPointer turns null once the menu is deleted, so activeOptionMenu never returns a dangling
// pointer.
QPointer<QMenu> g_activeMenu;
} // namespace

TitleBar::TitleBar(QWidget* parent)
    : QWidget(parent)
{
    setObjectName("titleBar");
    setFixedHeight(30);

    m_pIconLabel = new QLabel(this);
    m_pTitleLabel = new QLabel(this);
    m_pOptionButton = new QPushButton(this);
    m_pMinimizeButton = new QPushButton(this);
    m_pMaximizeButton = new QPushButton(this);
    m_pRestoreButton = new QPushButton(this);
    m_pCloseButton = new QPushButton(this);

    m_pIconLabel->setFixedSize(20, 20);
    m_pIconLabel->setScaledContents(true);
    m_pTitleLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_pTitleLabel->setObjectName("whiteLabel");

    m_pOptionButton->setObjectName("optionButton");
    m_pMinimizeButton->setObjectName("minimizeButton");
    m_pMaximizeButton->setObjectName("maximizeButton");
    m_pRestoreButton->setObjectName("restoreButton");
    m_pCloseButton->setObjectName("closeButton");
    for (QPushButton* button : {m_pOptionButton, m_pMinimizeButton, m_pMaximizeButton, m_pRestoreButton,
                                m_pCloseButton}) {
        button->setFixedSize(27, 22);
        // Tab reaches the buttons, but a mouse click on one does not take the focus from the
        // content.
        button->setFocusPolicy(Qt::TabFocus);
        button->setFlat(false);
    }
    m_pRestoreButton->setVisible(false);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_pIconLabel);
    layout->addSpacing(5);
    layout->addWidget(m_pTitleLabel, 1);
    layout->addWidget(m_pOptionButton);
    layout->addWidget(m_pMinimizeButton);
    layout->addWidget(m_pMaximizeButton);
    layout->addWidget(m_pRestoreButton);
    layout->addWidget(m_pCloseButton);
    layout->setSpacing(0);
    layout->setContentsMargins(5, 0, 5, 0);
    setLayout(layout);

    for (QPushButton* button : {m_pOptionButton, m_pMinimizeButton, m_pMaximizeButton, m_pRestoreButton,
                                m_pCloseButton})
        connect(button, SIGNAL(clicked(bool)), this, SLOT(onClicked()));

    IconHelper::setIconFontIndex(1);
    IconHelper::initFont();
    IconHelper::setIcon(m_pCloseButton, 0xF00D, 14);
    IconHelper::setIcon(m_pMaximizeButton, 0xF096, 14);
    IconHelper::setIcon(m_pMinimizeButton, 0xF068, 14);
    IconHelper::setIcon(m_pOptionButton, 0xF0C9, 14);
    IconHelper::setIcon(m_pRestoreButton, 0xF2D2, 14);
}

// The disconnect has to be made here: Qt drops this object's connections only in ~QObject, after
// ~QWidget has deleted the children.
TitleBar::~TitleBar()
{
    // The skin window dies with this bar's children: re-applying the skin
    // then would restyle widgets that are being destroyed.
    if (m_pSkinWnd)
        disconnect(m_pSkinWnd, nullptr, this, nullptr);
}

void TitleBar::SetMainWnd(QWidget* mainWnd) { m_pMainWnd = mainWnd; }

void TitleBar::setMinimizeVisible(bool visible)
{
    m_bMinimizeEnabled = visible;
    m_pMinimizeButton->setVisible(visible);
}

void TitleBar::setMaximizeVisible(bool visible)
{
    m_bMaximizeEnabled = visible;
    m_pMaximizeButton->setVisible(visible);
    m_pRestoreButton->setVisible(!visible);
}

void TitleBar::setOnlyCloseBtn()
{
    m_pMinimizeButton->setVisible(false);
    m_pMaximizeButton->setVisible(false);
    m_pRestoreButton->setVisible(false);
    m_pOptionButton->setVisible(false);
    // Blocks the double-click on the bar; the two enabled flags keep their values, so they would
    // still allow it.
    m_bOnlyClose = true;
}

void TitleBar::removeOptionBtn() { m_pOptionButton->setVisible(false); }

void TitleBar::updateMaximize()
{
    // With maximising disabled this returns early and leaves both buttons as setMaximizeVisible
    // set them.
    QWidget* window = this->window();
    if (!window->isWindow() || !m_bMaximizeEnabled)
        return;
    const bool maximized = window->isMaximized();
    m_pRestoreButton->setVisible(maximized);
    m_pMaximizeButton->setVisible(!maximized);
}

// Returning true ends the event here: the watched object's own handlers for title, icon, state and
// resize events do not run. Anything that must react to those events has to be called from this
// filter.
bool TitleBar::eventFilter(QObject* obj, QEvent* event)
{
    switch (event->type()) {
    case QEvent::WindowTitleChange:
        if (auto* widget = qobject_cast<QWidget*>(obj)) {
            m_pTitleLabel->setText(widget->windowTitle());
            return true;
        }
        updateMaximize();
        return true;
    case QEvent::WindowIconChange:
        if (auto* widget = qobject_cast<QWidget*>(obj)) {
            const QIcon icon = widget->windowIcon();
            m_pIconLabel->setPixmap(icon.pixmap(m_pIconLabel->size()));
            return true;
        }
        updateMaximize();
        return true;
    case QEvent::WindowStateChange:
    case QEvent::Resize:
        updateMaximize();
        return true;
    default:
        break;
    }
    return QWidget::eventFilter(obj, event);
}

void TitleBar::mouseDoubleClickEvent(QMouseEvent* event)
{
    Q_UNUSED(event)
    if (!window()->isWindow() || !m_bMaximizeEnabled || !m_bMinimizeEnabled || m_bOnlyClose)
        return;
    // Emits the button's own clicked signal, so sender() in onClicked is that button and a
    // double-click takes the same path as a click. The check above wants both minimising and
    // maximising enabled.
    if (window()->isMaximized())
        emit m_pRestoreButton->clicked();
    else
        emit m_pMaximizeButton->clicked();
}

// A plain QWidget subclass does not paint its style sheet background by itself; drawing PE_Widget
// does it.
void TitleBar::paintEvent(QPaintEvent*)
{
    QStyleOption opt;
    opt.initFrom(this);
    QPainter p(this);
    style()->drawPrimitive(QStyle::PE_Widget, &opt, &p, this);
}

bool TitleBar::closeContent()
{
    // A content that refuses to close and stays shown (it asked the user,
    // who chose to go on) keeps its window open. One that refuses but hides
    // itself has done its own closing (the live view stops its streams and
    // hides): its window closes, or it would stay on screen empty.
    return !m_pMainWnd || m_pMainWnd->close() || m_pMainWnd->isHidden();
}

void TitleBar::closeEvent(QCloseEvent* event)
{
    if (!closeContent()) {
        event->ignore();
        return;
    }
    event->accept();
}

void TitleBar::onClicked()
{
    // All five buttons share this slot, and sender() tells them apart. Called directly rather than
    // by a signal, it finds no button and returns.
    auto* button = qobject_cast<QPushButton*>(sender());
    QWidget* window = this->window();
    if (!button || !window->isWindow())
        return;
    if (button == m_pOptionButton) {
        optionMenu(button);
    } else if (button == m_pMinimizeButton) {
        window->showMinimized();
    } else if (button == m_pMaximizeButton) {
        m_pMaximizeButton->setVisible(false);
        m_pRestoreButton->setVisible(true);
        window->showMaximized();
    } else if (button == m_pRestoreButton) {
        m_pMaximizeButton->setVisible(true);
        m_pRestoreButton->setVisible(false);
        window->showNormal();
    } else if (button == m_pCloseButton) {
        // The same close as the desktop's (Alt+F4, the task bar): the window
        // asks its content (closeContent) and keeps open when it refuses.
        window->close();
    }
}

// --- option menu: language and skin ---------------------------------------------

void TitleBar::optionMenu(QPushButton* button)
{
    // The menu has no parent, so nothing else would delete it: the deleteLater after exec frees it
    // together with its submenu and actions.
    auto* menu = new QMenu();
    QMenu* languageMenu = menu->addMenu(tr("Language"));
    const int language = UiHost::instance()->language();
    const struct
    {
        const char* text;
        int value;
    } entries[] = {{QT_TR_NOOP("English"), UiHost::LanguageEnglish}, {QT_TR_NOOP("Chinese"), UiHost::LanguageChinese}};
    for (const auto& entry : entries) {
        QAction* action = languageMenu->addAction(tr(entry.text));
        action->setData(entry.value);
        // Only the language in force gets a check mark. Choosing it again still triggers
        // changeLanguage, which returns because nothing would change.
        if (entry.value == language) {
            action->setCheckable(true);
            action->setChecked(true);
        }
    }
    auto* skinAction = new QAction(tr("Skin"), menu);
    menu->addAction(skinAction);
    connect(skinAction, SIGNAL(triggered()), this, SLOT(changeSkin()));
    connect(languageMenu, SIGNAL(triggered(QAction*)), this, SLOT(changeLanguage(QAction*)));

    menu->setWindowFlags(Qt::Popup | Qt::WindowStaysOnTopHint);
    // Set before exec, which does not return until the menu closes; later, activeOptionMenu would
    // have nothing to report while it is open.
    g_activeMenu = menu;
    // The point (0, height) is the button's lower left corner, so the menu opens directly below
    // it.
    menu->exec(button->mapToGlobal(QPoint(0, button->height())));
    menu->deleteLater();
}

QWidget* TitleBar::activeOptionMenu()
{
    return (g_activeMenu && g_activeMenu->isVisible()) ? g_activeMenu.data() : nullptr;
}

FormUiSkin* TitleBar::skinWindow() const { return m_pSkinWnd; }

void TitleBar::changeLanguage(QAction* action)
{
    const int language = action->data().toInt();
    if (language != UiHost::LanguageEnglish && language != UiHost::LanguageChinese)
        return;
    UiHost* host = UiHost::instance();
    if (host->language() == language)
        return;
    // A change would tear down the forms whose jobs run now: it is refused,
    // naming what runs, and nothing is stored, so choosing the language
    // again once the work has ended switches it.
    if (host->isUpgrading()) {
        QStringList work = host->busyWork();
        // Keeps the warning a full sentence when busyWork names nothing; several names are joined
        // as "A, B".
        if (work.isEmpty())
            work.append(tr("A task of the devices"));
        QUIMessageBox::showMessage(
            tr("Warning"),
            tr("The language was not changed: %1 is running. Choose the language again when it has finished.")
                .arg(work.join(QStringLiteral(", "))),
            QUIMessageBox::Warning, this);
        return;
    }
    host->setLanguage(language);
    host->writeConfig();
    host->reTranslate(language);
}

void TitleBar::changeSkin()
{
    // One skin window at a time: while it exists, choosing the entry again does nothing.
    if (m_pSkinWnd)
        return;
    auto* skin = new FormUiSkin();
    m_pSkinWnd = skin;
    // Runs however the skin window ends. It clears the pointer, so that changeSkin can open
    // another, and reads the skin UiHost now holds, replacing whatever was in force until then.
    connect(skin, &QObject::destroyed, this, [this]() {
        m_pSkinWnd = nullptr;
        QUIConfig::ReadUIConfig(UiHost::instance()->skinType());
    });

    auto* host = new FramelessWindow(this);
    // Closing must delete and not just hide: the skin window's destroyed signal is what clears
    // m_pSkinWnd, and a merely hidden window would block every later changeSkin.
    host->setAttribute(Qt::WA_DeleteOnClose);
    // Changed before show, because setWindowFlags hides a widget that is already visible.
    host->setWindowFlags(host->windowFlags() | Qt::Dialog);
    host->setWindowTitle(tr("Skin"));
    host->setContent(skin);
    // The order carries the size: the host takes 700 x 500 from the skin, and only then is it
    // centred.
    skin->setFixedSize(700, 500);
    host->resize(skin->size());
    QUIHelper::setFormInCenter(host);
    host->show();
    host->setOnlyCloseBtn();
}
