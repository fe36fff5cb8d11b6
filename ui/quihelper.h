// QUIHelper: start-up steps that prepare Qt (codec, style, font, random
// seed), the translators, the screen under the mouse cursor and centring on
// it, icons read without Qt's image plugins, and folders.
#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

class QWidget;

// Registers the program's compiled-in resources (style sheets, fonts,
// translations, images). Safe to call any number of times.
void VantrelInitResources();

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
    // Application font: family "MicroSoft Yahei" at the given pixel size
    // where it is installed, else "WenQuanYi Micro Hei", also its substitute
    // for any font asking for the family, so that Chinese text has glyphs;
    // unhinted (see the definition).
    static void setFont(int fontSize = 12);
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
    // Top-left position that centres a widget of the given size on the area.
    static QPoint centerPosition(const QSize& size, const QRect& area);
    static void setFormInCenter(QWidget* form);
    // Centres the window, then shows it maximised at once (one layout and
    // one paint at its final size).
    static void showForm(QWidget* form);

    // --- icons -------------------------------------------------------------
    // QIcon(file) asks every image-format plugin whether it reads the file
    // before Qt's own readers do (loading each plugin, and Qt SVG and
    // libjpeg under two of them), whatever the file is. These two keep that
    // off a window's start:
    // An icon of a PNG file, read by Qt's own PNG reader and no plugin.
    static QIcon pngIcon(const QString& file);
    // An icon whose file is read (as QIcon(file) does) when it is first
    // drawn or asked for its sizes: for an icon the first screen does not
    // show (the search table's camera icons before any camera is listed).
    static QIcon iconOnFirstUse(const QString& file);

    // --- folders and names -------------------------------------------------
    static QString appPath();
    static QString getPublicDocumentsPath();
    static void newDir(const QString& dirName);

    // Seeds the C library's random numbers from the clock (initAll).
    static void initRand();
};
