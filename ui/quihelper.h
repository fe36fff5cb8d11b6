// QUIHelper: start-up steps that prepare Qt, the screen under the mouse
// cursor and centring on it, folders, the date-time text of file names, the
// translators, and a set of small utilities (random values and colours, local
// addresses, fonts, frameless and table-view set-up, a coloured message log,
// Qt message boxes and file dialogs with Chinese labels, checksums, text
// shortening, image fitting and a check of INI files).
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

class QDialog;
class QFileDialog;
class QImage;
class QTableView;
class QTextEdit;
class QWidget;

// Registers the program's compiled-in resources (style sheets, fonts,
// translations, images). Safe to call any number of times.
void vantrelInitResources();

class QUIHelper
{
public:
    // --- start-up ----------------------------------------------------------
    // Before the application object: desktop-settings awareness, high-DPI
    // scaling and shared OpenGL contexts.
    static void initMain(bool desktopSettingsAware = true);
    // After it: random seed, optional UTF-8 locale codec, Fusion style with
    // window colour #F0F0F0, the application font, Qt's Chinese catalogues
    // for the language in force (UiHost), no system proxy.
    static void initAll(bool utf8 = true, bool style = true, int fontSize = 13);
    static void setCode(bool utf8 = true);
    static void setStyle();
    // Application font: family "MicroSoft Yahei" at the given pixel size,
    // with "WenQuanYi Micro Hei" as its substitute so that Chinese text has
    // glyphs where the family itself is not installed.
    static void setFont(int fontSize = 12);
    // Installs one Qt translation file for the life of the process: nothing
    // when the file does not exist or does not load.
    static void setTranslator(const QString& qmFile);
    // Qt's own Chinese catalogues (":/qm/widgets.qm", ":/qm/qt_zh_CN.qm",
    // ":/qm/designer_zh_CN.qm" when present) installed for 25 (Chinese) and
    // removed for any other language.
    static void setQtLanguage(int language);
    // The program's own translation: ":/res/language/lg_zh.qm" for 25,
    // ":/res/language/lg_en.qm" otherwise, replacing the one installed before.
    static void setProgramLanguage(int language);

    // --- screens and windows -----------------------------------------------
    static int getScreenIndex();
    static QRect getScreenRect(bool available = true);
    static qreal getScreenRatio(bool devicePixel = false);
    static int deskWidth();
    static int deskHeight();
    static QSize deskSize();
    // Top-left position that centres a widget of the given size on the area.
    static QPoint centerPosition(const QSize& size, const QRect& area);
    static void setFormInCenter(QWidget* form);
    // Centres the window, then shows it maximised at once (one layout and
    // one paint at its final size).
    static void showForm(QWidget* form);
    static int execForm(QDialog* form);

    // --- folders and names -------------------------------------------------
    static QString appPath();
    static QString appName();
    static QString getExePath();
    static QString getPublicDocumentsPath();
    static void newDir(const QString& dirName);
    static QString getDateTime();

    // --- random values and colours -----------------------------------------
    static void initRand();
    static double getRandValue(int min, int max, bool contansMin = false, bool contansMax = false);
    static float getRandFloat(float min, float max);
    static QStringList getRandPoint(int count, float mainLng, float mainLat, float dotLng, float dotLat);
    static QList<QColor> getColorList();
    static QStringList getColorNames();
    static QColor getRandColor();
    static QString getUuid();
    static void sleep(int msec);

    // --- local addresses and fonts -----------------------------------------
    static QStringList getLocalIPs();
    static QFont addFont(const QString& fontFile, const QString& fontName);

    // --- window, table and image set-up ------------------------------------
    static void setFramelessForm(QWidget* widgetMain, bool tool = false, bool top = false, bool menu = true);
    static void initTableView(QTableView* tableView, int rowHeight = 25, bool headVisible = false,
                              bool edit = false, bool stretchLast = true);
    static QRect getCenterRect(const QSize& imageSize, const QRect& widgetRect, int borderWidth = 2,
                               int scaleMode = 0);
    static void getScaledImage(QImage& image, const QSize& widgetSize, int scaleMode = 0, bool fast = true);

    // --- message log, message boxes and file dialogs -----------------------
    static QString appendMsg(QTextEdit* textEdit, int type, const QString& data, int maxCount,
                             int& currentCount, bool clear = false, bool pause = false);
    static int showMessageBox(const QString& info, int type = 0, int closeSec = 0, bool exec = false);
    static void showMessageBoxInfo(const QString& info, int closeSec = 0, bool exec = false);
    static void showMessageBoxError(const QString& info, int closeSec = 0, bool exec = false);
    static int showMessageBoxQuestion(const QString& info);
    static void initDialog(QFileDialog* dialog, const QString& title, const QString& acceptName,
                           const QString& dirName, bool native, int width, int height);
    static QString getDialogResult(QFileDialog* dialog);
    static QString getOpenFileName(const QString& filter = QString(), const QString& dirName = QString(),
                                   const QString& fileName = QString(), bool native = false,
                                   int width = 900, int height = 600);
    static QString getSaveFileName(const QString& filter = QString(), const QString& dirName = QString(),
                                   const QString& fileName = QString(), bool native = false,
                                   int width = 900, int height = 600);
    static QString getExistingDirectory(const QString& dirName = QString(), bool native = false,
                                        int width = 900, int height = 600);
    static void openFile(const QString& fileName, const QString& msg);

    // --- checksums, text and files -----------------------------------------
    static QString getXorEncryptDecrypt(const QString& value, char key);
    static quint8 getOrCode(const QByteArray& data);
    static quint8 getCheckCode(const QByteArray& data);
    static QString cutString(const QString& text, int len, int left, int right, const QString& mid);
    static bool checkIniFile(const QString& iniFile);

    // Message types of appendMsg: 0 sent, 1 received, 2 parsed, 3 error, 4 notice.
    static const QList<int> msgTypes;
    static const QStringList msgKeys;
    static const QList<QColor> msgColors;

private:
    static QList<QColor> colors;
};
