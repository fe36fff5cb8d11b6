#include "quihelper.h"

#include "backingstorewarmup.h"
#include "firstpicturehold.h"
#include "uihost.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QHash>
#include <QIconEngine>
#include <QImageReader>
#include <QNetworkProxyFactory>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QStandardPaths>
#include <QStyleFactory>
#include <QTextCodec>
#include <QTime>
#include <QTranslator>

#include <cstdlib>
#include <mutex>

static void vantrelInitResourcesOnce()
{
    Q_INIT_RESOURCE(vantrel);
}

void VantrelInitResources()
{
    static std::once_flag once;
    std::call_once(once, vantrelInitResourcesOnce);
}

namespace {

const char* const kFontFamily = "MicroSoft Yahei";
const char* const kCjkSubstitute = "WenQuanYi Micro Hei";

// Translators that follow the chosen language; owned by the application.
QList<QPointer<QTranslator>> g_qtTranslators;
QPointer<QTranslator> g_programTranslator;

QTranslator* loadTranslator(const QString& file)
{
    if (!QFile::exists(file))
        return nullptr;
    auto* translator = new QTranslator(qApp);
    if (!translator->load(file)) {
        delete translator;
        return nullptr;
    }
    return translator;
}

} // namespace

// --- start-up ----------------------------------------------------------------

void QUIHelper::initMain(bool desktopSettingsAware)
{
    QGuiApplication::setDesktopSettingsAware(desktopSettingsAware);
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

void QUIHelper::initAll(bool utf8, bool style, int fontSize)
{
    VantrelInitResources();
    initRand();
    setCode(utf8);
    if (style)
        setStyle();
    setFont(fontSize);
    // Qt's Chinese catalogues follow the chosen language instead of being
    // installed whatever it is: the application core calls setQtLanguage
    // again once the settings have been read.
    setQtLanguage(UiHost::instance()->language());
    QNetworkProxyFactory::setUseSystemConfiguration(false);
}

void QUIHelper::setCode(bool utf8)
{
    if (utf8)
        QTextCodec::setCodecForLocale(QTextCodec::codecForName("utf-8"));
}

void QUIHelper::setStyle()
{
    qApp->setStyle(QStyleFactory::create("Fusion"));
    QPalette palette = QApplication::palette();
    palette.setBrush(QPalette::Window, QColor("#F0F0F0"));
    qApp->setPalette(palette);
}

void QUIHelper::setFont(int fontSize)
{
    QFont::insertSubstitution(kFontFamily, kCjkSubstitute);
    const QStringList families = QFontDatabase().families();
    // Where fontconfig does not know the substitute, load the packaged file.
    bool substitute = families.contains(kCjkSubstitute, Qt::CaseInsensitive);
    if (!substitute) {
        const QString file = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
        if (QFile::exists(file))
            substitute = QFontDatabase::addApplicationFont(file) >= 0;
    }
    QFont font;
    // The family where it is installed, else its substitute by name: asked
    // for a family it does not have, Qt looks it up in vain for every font it
    // loads (fontconfig sorting the fallbacks of the missing family each
    // time) before it takes the substitute and draws the same glyphs. That
    // search was a thirtieth of the program's start-up.
    const bool installed = families.contains(kFontFamily, Qt::CaseInsensitive);
    font.setFamily(installed || !substitute ? kFontFamily : kCjkSubstitute);
    font.setPixelSize(fontSize);
    // Unhinted: FreeType's light hinting (fontconfig's usual default) runs
    // its auto-hinter, which first scans the substitute's 30,000 characters
    // and then hints every glyph Qt measures or draws: a tenth of the
    // program's start-up. At the interface's sizes the light hinting only
    // moved glyphs vertically by fractions of a pixel; the widths and the
    // layout stay the same.
    font.setHintingPreference(QFont::PreferNoHinting);
    qApp->setFont(font);
}

void QUIHelper::setQtLanguage(int language)
{
    VantrelInitResources();
    for (const QPointer<QTranslator>& translator : qAsConst(g_qtTranslators)) {
        if (translator) {
            qApp->removeTranslator(translator);
            delete translator;
        }
    }
    g_qtTranslators.clear();
    if (language != UiHost::LanguageChinese)
        return;
    for (const char* file : {":/qm/widgets.qm", ":/qm/qt_zh_CN.qm", ":/qm/designer_zh_CN.qm"}) {
        if (QTranslator* translator = loadTranslator(file)) {
            qApp->installTranslator(translator);
            g_qtTranslators.append(translator);
        }
    }
}

void QUIHelper::setProgramLanguage(int language)
{
    VantrelInitResources();
    if (g_programTranslator) {
        qApp->removeTranslator(g_programTranslator);
        delete g_programTranslator;
    }
    const QString file = language == UiHost::LanguageChinese ? ":/res/language/lg_zh.qm"
                                                              : ":/res/language/lg_en.qm";
    auto* translator = new QTranslator(qApp);
    translator->load(file);
    qApp->installTranslator(translator);
    g_programTranslator = translator;
}

// --- screens and windows -------------------------------------------------------

int QUIHelper::getScreenIndex()
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.size() < 2)
        return 0;
    const QPoint pos = QCursor::pos();
    for (int i = 0; i < screens.size(); ++i) {
        if (screens.at(i)->geometry().contains(pos)) // edge pixels included
            return i;
    }
    return 0;
}

QRect QUIHelper::getScreenRect(bool available)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.isEmpty())
        return QRect(0, 0, 1920, 1080); // no screen reported: a common desktop size
    QScreen* screen = screens.value(getScreenIndex(), screens.first());
    return available ? screen->availableGeometry() : screen->geometry();
}

qreal QUIHelper::getScreenRatio(bool devicePixel)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.isEmpty())
        return 1.0;
    QScreen* screen = screens.value(getScreenIndex(), screens.first());
    return devicePixel ? screen->devicePixelRatio() : screen->logicalDotsPerInch() / 100;
}

int QUIHelper::deskWidth() { return getScreenRect(true).width(); }
QPoint QUIHelper::centerPosition(const QSize& size, const QRect& area)
{
    return QPoint(area.x() + area.width() / 2 - size.width() / 2,
                  area.y() + area.height() / 2 - size.height() / 2);
}

void QUIHelper::setFormInCenter(QWidget* form)
{
    form->move(centerPosition(form->geometry().size(), getScreenRect(true)));
}

void QUIHelper::showForm(QWidget* form)
{
    // Centred first: that is the geometry the window is restored to. Then
    // maximised before it is shown, so that its first paint is its only
    // one at start-up (showing it first and maximising it afterwards lays
    // out and paints the whole window twice). Its later paints wait a
    // moment for the display server to take the first (FirstPictureHold).
    setFormInCenter(form);
    FirstPictureHold::install(form);
    form->showMaximized();
    // The window's picture memory is faulted in while the display server
    // maps the window, not page by page in the first paint.
    BackingStoreWarmup::start(form);
}

// --- icons ---------------------------------------------------------------------

QIcon QUIHelper::pngIcon(const QString& file)
{
    // A resource cannot change: it is decoded once (the frame and the main
    // window both take the program's icon while the first screen is built).
    // Kept for the process's life and never destroyed: a pixmap must not
    // outlive the application object at exit.
    static auto* const resources = new QHash<QString, QIcon>;
    const bool resource = file.startsWith(QLatin1String(":/"));
    if (resource) {
        const auto kept = resources->constFind(file);
        if (kept != resources->constEnd())
            return kept.value();
    }
    // The format named and nothing guessed: Qt's built-in PNG handler reads
    // it without asking the plugins.
    QImageReader reader(file, "png");
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    const QIcon icon = image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
    if (resource && !icon.isNull())
        resources->insert(file, icon);
    return icon;
}

namespace {

// Reads its file into a QIcon of its own when it is first drawn or asked
// about, and answers through that icon from then on.
class FirstUseIconEngine : public QIconEngine
{
public:
    explicit FirstUseIconEngine(const QString& file) : m_file(file) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) const override
    {
        return icon().availableSizes(mode, state);
    }
    QIconEngine* clone() const override { return new FirstUseIconEngine(m_file); }
    QString key() const override { return QStringLiteral("FirstUseIconEngine"); }

private:
    const QIcon& icon() const
    {
        if (m_icon.isNull())
            m_icon = QIcon(m_file);
        return m_icon;
    }

    QString m_file;
    mutable QIcon m_icon;
};

}  // namespace

QIcon QUIHelper::iconOnFirstUse(const QString& file)
{
    return QIcon(new FirstUseIconEngine(file));
}

// --- folders and names ---------------------------------------------------------

QString QUIHelper::appPath()
{
    static QString path;
    if (path.isEmpty())
        path = QCoreApplication::applicationDirPath();
    return path;
}

QString QUIHelper::getPublicDocumentsPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

void QUIHelper::newDir(const QString& dirName)
{
    QString path = dirName;
    if (!path.startsWith("/") && !path.contains(":/"))
        path = QString("%1/%2").arg(appPath(), dirName);
    QDir dir(path);
    if (!dir.exists())
        dir.mkpath(path);
}

// --- random seed ---------------------------------------------------------------

void QUIHelper::initRand()
{
    const QTime t = QTime::currentTime();
    std::srand(static_cast<unsigned>(t.msec() + t.second() * 1000));
}
