#include "quihelper.h"

#include "backingstorewarmup.h"
#include "firstpicturehold.h"
#include "uihost.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QDateTime>
#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHeaderView>
#include <QImage>
#include <QMessageBox>
#include <QMetaObject>
#include <QNetworkInterface>
#include <QNetworkProxyFactory>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QRandomGenerator>
#include <QScreen>
#include <QStandardPaths>
#include <QStyleFactory>
#include <QTableView>
#include <QTextCodec>
#include <QTextEdit>
#include <QTextStream>
#include <QThread>
#include <QTime>
#include <QTranslator>
#include <QUrl>
#include <QUuid>

#include <cstdlib>
#include <mutex>

static void vantrelInitResourcesOnce()
{
    Q_INIT_RESOURCE(vantrel);
}

void vantrelInitResources()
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

QList<QColor> QUIHelper::colors;
const QList<int> QUIHelper::msgTypes = {0, 1, 2, 3, 4};
const QStringList QUIHelper::msgKeys = {QString::fromUtf8("发送"), QString::fromUtf8("接收"),
                                        QString::fromUtf8("解析"), QString::fromUtf8("错误"),
                                        QString::fromUtf8("提示")};
const QList<QColor> QUIHelper::msgColors = {QColor("#3BA372"), QColor("#EE6668"), QColor("#9861B4"),
                                            QColor("#FA8359"), QColor("#22A3A9")};

// --- start-up ----------------------------------------------------------------

void QUIHelper::initMain(bool desktopSettingsAware)
{
    QGuiApplication::setDesktopSettingsAware(desktopSettingsAware);
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

void QUIHelper::initAll(bool utf8, bool style, int fontSize)
{
    vantrelInitResources();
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
    // Where fontconfig does not know the substitute, load the packaged file.
    if (!QFontDatabase().families().contains(kCjkSubstitute)) {
        const QString file = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
        if (QFile::exists(file))
            QFontDatabase::addApplicationFont(file);
    }
    QFont font;
    font.setFamily(kFontFamily);
    font.setPixelSize(fontSize);
    qApp->setFont(font);
}

void QUIHelper::setTranslator(const QString& qmFile)
{
    if (QTranslator* translator = loadTranslator(qmFile))
        qApp->installTranslator(translator);
}

void QUIHelper::setQtLanguage(int language)
{
    vantrelInitResources();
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
    vantrelInitResources();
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
int QUIHelper::deskHeight() { return getScreenRect(true).height(); }
QSize QUIHelper::deskSize() { return getScreenRect(true).size(); }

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

int QUIHelper::execForm(QDialog* form)
{
    setFormInCenter(form);
    return form->exec();
}

// --- folders and names ---------------------------------------------------------

QString QUIHelper::appPath()
{
    static QString path;
    if (path.isEmpty())
        path = QCoreApplication::applicationDirPath();
    return path;
}

QString QUIHelper::appName()
{
    static QString name;
    if (name.isEmpty()) {
        name = QCoreApplication::applicationFilePath().split("/").last().split(".").first();
        name.remove("_armeabi-v7a");
    }
    return name;
}

QString QUIHelper::getExePath() { return QCoreApplication::applicationDirPath(); }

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

QString QUIHelper::getDateTime()
{
    QString text = QDateTime::currentDateTime().toString(Qt::ISODate);
    text.replace("T", "_");
    text.remove("-");
    text.remove(":");
    return text;
}

// --- random values and colours -----------------------------------------------

void QUIHelper::initRand()
{
    const QTime t = QTime::currentTime();
    std::srand(static_cast<unsigned>(t.msec() + t.second() * 1000));
}

double QUIHelper::getRandValue(int min, int max, bool contansMin, bool contansMax)
{
    const qint64 low = contansMin ? qint64(min) : qint64(min) + 1;
    const qint64 high = contansMax ? qint64(max) : qint64(max) - 1;
    if (high < low)
        return min; // an empty range: the lower bound as given
    const quint64 n = quint64(high - low + 1);
    const quint64 r = QRandomGenerator::global()->generate();
    return double(low + qint64((r * n) >> 32));
}

float QUIHelper::getRandFloat(float min, float max)
{
    const double diff = qAbs(double(max) - double(min));
    return float(min + (std::rand() % 100) / 100.0 * diff);
}

QStringList QUIHelper::getRandPoint(int count, float mainLng, float mainLat, float dotLng, float dotLat)
{
    QStringList points;
    for (int i = 0; i < count; ++i) {
        const float u = float(QRandomGenerator::global()->generateDouble());
        const float v = float(QRandomGenerator::global()->generateDouble());
        const float lng = mainLng + u * dotLng;
        const float lat = mainLat + v * dotLat;
        points << QString("%1,%2").arg(double(lng), 0, 'f', 8).arg(double(lat), 0, 'f', 8);
    }
    return points;
}

QList<QColor> QUIHelper::getColorList()
{
    if (colors.isEmpty()) {
        colors << QColor(0, 176, 180) << QColor(0, 113, 193) << QColor(255, 192, 0)
               << QColor(72, 103, 149) << QColor(185, 87, 86) << QColor(0, 177, 125)
               << QColor(214, 77, 84) << QColor(71, 164, 233) << QColor(34, 163, 169)
               << QColor(59, 123, 156) << QColor(162, 121, 197) << QColor(72, 202, 245)
               << QColor(0, 150, 121) << QColor(111, 9, 176) << QColor(250, 170, 20);
    }
    return colors;
}

QStringList QUIHelper::getColorNames()
{
    QStringList names;
    for (const QColor& color : getColorList())
        names << color.name();
    return names;
}

QColor QUIHelper::getRandColor()
{
    const QList<QColor> list = getColorList();
    return list.at(QRandomGenerator::global()->bounded(list.size()));
}

QString QUIHelper::getUuid()
{
    QString uuid = QUuid::createUuid().toString();
    uuid.remove("{");
    uuid.remove("}");
    return uuid;
}

void QUIHelper::sleep(int msec)
{
    if (msec > 0)
        QThread::msleep(static_cast<unsigned long>(msec));
}

// --- local addresses and fonts -------------------------------------------------

QStringList QUIHelper::getLocalIPs()
{
    static QStringList ips;
    if (!ips.isEmpty())
        return ips;
    const QNetworkInterface::InterfaceFlags wanted = QNetworkInterface::IsUp | QNetworkInterface::IsRunning |
                                                     QNetworkInterface::CanBroadcast |
                                                     QNetworkInterface::CanMulticast;
    for (const QNetworkInterface& netInterface : QNetworkInterface::allInterfaces()) {
        const QString name = netInterface.humanReadableName().toLower();
        if (name.startsWith("vmware network adapter") || name.startsWith("npcap loopback adapter"))
            continue;
        if (netInterface.flags() != wanted)
            continue;
        for (const QNetworkAddressEntry& entry : netInterface.addressEntries()) {
            const QHostAddress address = entry.ip();
            if (address.protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            const QString ip = address.toString();
            if (ip != "127.0.0.1")
                ips << ip;
        }
    }
    return ips;
}

QFont QUIHelper::addFont(const QString& fontFile, const QString& fontName)
{
    QFontDatabase database;
    if (!database.families().contains(fontName)) {
        const int id = QFontDatabase::addApplicationFont(fontFile);
        if (QFontDatabase::applicationFontFamilies(id).isEmpty())
            qDebug() << QString("load %1 error").arg(fontName);
    }
    if (QFontDatabase().families().contains(fontName)) {
        QFont font(fontName);
        font.setHintingPreference(QFont::PreferNoHinting);
        return font;
    }
    return QFont();
}

// --- window, table and image set-up --------------------------------------------

void QUIHelper::setFramelessForm(QWidget* widgetMain, bool tool, bool top, bool menu)
{
    Q_UNUSED(menu)
    widgetMain->setProperty("form", true);
    widgetMain->setProperty("canMove", true);
    Qt::WindowFlags flags = Qt::FramelessWindowHint;
    if (tool)
        flags |= Qt::Tool;
    if (top)
        flags |= Qt::WindowStaysOnTopHint;
    widgetMain->setWindowFlags(flags);
}

void QUIHelper::initTableView(QTableView* tableView, int rowHeight, bool headVisible, bool edit,
                              bool stretchLast)
{
    tableView->setProperty("model", true);
    tableView->setWordWrap(false);
    tableView->setTextElideMode(Qt::ElideNone);
    tableView->setAlternatingRowColors(false);
    tableView->verticalHeader()->setVisible(headVisible);
    tableView->verticalHeader()->setDefaultSectionSize(rowHeight);
    tableView->horizontalHeader()->setHighlightSections(false);
    tableView->horizontalHeader()->setStretchLastSection(stretchLast);
    tableView->horizontalHeader()->setMinimumSectionSize(0);
    tableView->horizontalHeader()->setFixedHeight(rowHeight);
    tableView->horizontalHeader()->setSectionsClickable(false);
    tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    tableView->setEditTriggers(edit ? (QAbstractItemView::CurrentChanged | QAbstractItemView::DoubleClicked)
                                    : QAbstractItemView::NoEditTriggers);
}

QRect QUIHelper::getCenterRect(const QSize& imageSize, const QRect& widgetRect, int borderWidth,
                               int scaleMode)
{
    const QSize room(widgetRect.width() - borderWidth * 2, widgetRect.height() - borderWidth * 2);
    QSize size = imageSize;
    if (scaleMode == 0) {
        if (size.width() > room.width() || size.height() > room.height())
            size.scale(room, Qt::KeepAspectRatio);
    } else if (scaleMode == 1) {
        size.scale(room, Qt::KeepAspectRatio);
    } else {
        size = room;
    }
    const QPoint c = widgetRect.center();
    return QRect(c.x() - size.width() / 2, c.y() - size.height() / 2, size.width(), size.height());
}

void QUIHelper::getScaledImage(QImage& image, const QSize& widgetSize, int scaleMode, bool fast)
{
    const Qt::TransformationMode mode = fast ? Qt::FastTransformation : Qt::SmoothTransformation;
    if (scaleMode == 0) {
        if (image.width() > widgetSize.width() || image.height() > widgetSize.height())
            image = image.scaled(widgetSize, Qt::KeepAspectRatio, mode);
    } else if (scaleMode == 1) {
        image = image.scaled(widgetSize, Qt::KeepAspectRatio, mode);
    } else {
        image = image.scaled(widgetSize, Qt::IgnoreAspectRatio, mode);
    }
}

// --- message log, message boxes and file dialogs --------------------------------

QString QUIHelper::appendMsg(QTextEdit* textEdit, int type, const QString& data, int maxCount,
                             int& currentCount, bool clear, bool pause)
{
    if (clear) {
        textEdit->clear();
        currentCount = 0;
        return QString();
    }
    if (pause)
        return QString();
    if (currentCount >= maxCount) {
        textEdit->clear();
        currentCount = 0;
    }
    QString key;
    const int index = msgTypes.indexOf(type);
    if (index >= 0) {
        key = msgKeys.at(index);
        textEdit->setTextColor(msgColors.at(index));
    }
    QString text = data;
    text.remove("\r");
    text.remove("\n");
    const QString line = QString::fromUtf8("时间[%1] %2: %3")
                             .arg(QTime::currentTime().toString("HH:mm:ss zzz"), key, text);
    textEdit->append(line);
    ++currentCount;
    return line;
}

int QUIHelper::showMessageBox(const QString& info, int type, int closeSec, bool exec)
{
    Q_UNUSED(closeSec)
    Q_UNUSED(exec)
    if (type == 0)
        showMessageBoxInfo(info);
    else if (type == 1)
        showMessageBoxError(info);
    else if (type == 2)
        return showMessageBoxQuestion(info);
    return 0;
}

void QUIHelper::showMessageBoxInfo(const QString& info, int closeSec, bool exec)
{
    Q_UNUSED(closeSec)
    Q_UNUSED(exec)
    QMessageBox box(QMessageBox::Information, QString::fromUtf8("提示"), info);
    box.setStandardButtons(QMessageBox::Yes);
    box.setButtonText(QMessageBox::Yes, QString::fromUtf8("确 定"));
    box.exec();
}

void QUIHelper::showMessageBoxError(const QString& info, int closeSec, bool exec)
{
    Q_UNUSED(closeSec)
    Q_UNUSED(exec)
    QMessageBox box(QMessageBox::Critical, QString::fromUtf8("错误"), info);
    box.setStandardButtons(QMessageBox::Yes);
    box.setButtonText(QMessageBox::Yes, QString::fromUtf8("确 定"));
    box.exec();
}

int QUIHelper::showMessageBoxQuestion(const QString& info)
{
    QMessageBox box(QMessageBox::Question, QString::fromUtf8("询问"), info);
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setButtonText(QMessageBox::Yes, QString::fromUtf8("确 定"));
    box.setButtonText(QMessageBox::No, QString::fromUtf8("取 消"));
    return box.exec();
}

void QUIHelper::initDialog(QFileDialog* dialog, const QString& title, const QString& acceptName,
                           const QString& dirName, bool native, int width, int height)
{
    dialog->setWindowTitle(title);
    dialog->setLabelText(QFileDialog::Accept, acceptName);
    dialog->setLabelText(QFileDialog::Reject, QString::fromUtf8("取消(&C)"));
    dialog->setLabelText(QFileDialog::LookIn, QString::fromUtf8("查看"));
    dialog->setLabelText(QFileDialog::FileName, QString::fromUtf8("名称"));
    dialog->setLabelText(QFileDialog::FileType, QString::fromUtf8("类型"));
    if (!dirName.isEmpty())
        dialog->setDirectory(dirName);
    if (width > 0 && height > 0)
        dialog->setFixedSize(width, height);
    dialog->setOption(QFileDialog::DontUseNativeDialog, !native);
}

QString QUIHelper::getDialogResult(QFileDialog* dialog)
{
    if (dialog->exec() == QFileDialog::Accepted) {
        const QStringList files = dialog->selectedFiles();
        if (!files.isEmpty())
            return files.first();
    }
    return QString();
}

QString QUIHelper::getOpenFileName(const QString& filter, const QString& dirName, const QString& fileName,
                                   bool native, int width, int height)
{
    QFileDialog dialog;
    initDialog(&dialog, QString::fromUtf8("打开文件"), QString::fromUtf8("选择(&S)"), dirName, native, width,
               height);
    if (!filter.isEmpty())
        dialog.setNameFilter(filter);
    dialog.selectFile(fileName);
    return getDialogResult(&dialog);
}

QString QUIHelper::getSaveFileName(const QString& filter, const QString& dirName, const QString& fileName,
                                   bool native, int width, int height)
{
    QFileDialog dialog;
    initDialog(&dialog, QString::fromUtf8("保存文件"), QString::fromUtf8("保存(&S)"), dirName, native, width,
               height);
    if (!filter.isEmpty())
        dialog.setNameFilter(filter);
    dialog.selectFile(fileName);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setWindowFlags(dialog.windowFlags() | Qt::WindowStaysOnTopHint);
    return getDialogResult(&dialog);
}

QString QUIHelper::getExistingDirectory(const QString& dirName, bool native, int width, int height)
{
    QFileDialog dialog;
    initDialog(&dialog, QString::fromUtf8("选择目录"), QString::fromUtf8("选择(&S)"), dirName, native, width,
               height);
    dialog.setOption(QFileDialog::ReadOnly);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    return getDialogResult(&dialog);
}

void QUIHelper::openFile(const QString& fileName, const QString& msg)
{
    if (!QFile::exists(fileName))
        return;
    if (showMessageBoxQuestion(msg + QString::fromUtf8("成功, 确定现在就打开吗?")) == QMessageBox::Yes)
        QDesktopServices::openUrl(QUrl(QString("file:///%1").arg(fileName)));
}

// --- checksums, text and files -------------------------------------------------

QString QUIHelper::getXorEncryptDecrypt(const QString& value, char key)
{
    int k = static_cast<unsigned char>(key);
    if (k >= 127)
        k = 127;
    QString text = value;
    if (text.startsWith("@String"))
        text = text.length() > 9 ? text.mid(8, text.length() - 9) : QString();
    for (int i = 0; i < text.length(); ++i) {
        const ushort code = text.at(i).unicode();
        const int latin1 = code > 0xFF ? 0 : code;
        const signed char x = static_cast<signed char>(latin1 ^ k);
        text[i] = QChar(static_cast<ushort>(static_cast<short>(x)));
    }
    return text;
}

quint8 QUIHelper::getOrCode(const QByteArray& data)
{
    quint8 code = 0;
    for (char c : data)
        code ^= static_cast<quint8>(c);
    return code;
}

quint8 QUIHelper::getCheckCode(const QByteArray& data)
{
    quint32 sum = 0;
    for (char c : data)
        sum += static_cast<quint8>(c);
    return static_cast<quint8>(sum % 256);
}

QString QUIHelper::cutString(const QString& text, int len, int left, int right, const QString& mid)
{
    const QString part = text.split(".").first();
    if (part.length() > len)
        return QString("%1%2%3").arg(part.left(left), mid, part.right(right));
    return part;
}

bool QUIHelper::checkIniFile(const QString& iniFile)
{
    QFile file(iniFile);
    if (file.size() == 0 || !file.open(QIODevice::ReadOnly))
        return false;
    while (!file.atEnd()) {
        QString line = QString::fromUtf8(file.readLine());
        line.remove("\r");
        line.remove("\n");
        const QStringList parts = line.split("=");
        if (parts.size() == 2 && parts.at(1).isEmpty()) {
            qDebug() << QTime::currentTime().toString("HH:mm:ss zzz") << "ini node no value" << parts.at(0);
            return false;
        }
    }
    return true;
}
