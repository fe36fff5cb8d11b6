// IconHelper: draws the small symbols of the interface as glyphs of icon
// fonts compiled into the resources. One helper exists per icon font; a
// process-wide font index, or else the glyph's code point, decides which
// helper serves a request. Only FontAwesome 4.7 is shipped; the other helpers
// keep the default font.
#pragma once

#include <QFont>
#include <QList>
#include <QObject>
#include <QPixmap>

class QAbstractButton;
class QLabel;
class QPushButton;
class QToolButton;

class IconHelper : public QObject
{
    Q_OBJECT

public:
    // Look of one set of buttons. The text colours also serve as glyph colours, so each state's
    // icon matches its caption.
    struct StyleColor
    {
        // Side that carries the border: top, right, bottom or left. The same word is the flag
        // value that the style sheet rules match.
        QString position = "left";
        bool defaultBorder = false;
        // Pixel size of the glyph, drawn centred in a pixmap of iconWidth by iconHeight; by
        // default 12 in a box of 15 by 15.
        quint32 iconSize = 12;
        quint32 iconWidth = 15;
        quint32 iconHeight = 15;
        // Also sets the padding: this much on the border's side and twice as much on the opposite
        // side.
        quint32 borderWidth = 3;
        // Used for the hover, pressed and checked states only.
        QString borderColor = "#029FEA";
        QString normalBgColor = "#292F38";
        QString normalTextColor = "#54626F";
        QString hoverBgColor = "#40444D";
        QString hoverTextColor = "#FDFDFD";
        QString pressedBgColor = "#404244";
        QString pressedTextColor = "#FDFDFD";
        QString checkedBgColor = "#44494F";
        QString checkedTextColor = "#FDFDFD";
    };

    // Negative, as at the start, leaves the choice to the code point.
    static int s_iconFontIndex;
    // The four helpers are null until initFont has run, so reach them through getIconHelper or the
    // getters.
    static IconHelper* s_iconFontAliBaBa;
    static IconHelper* s_iconFontAwesome;
    static IconHelper* s_iconFontAwesome6;
    static IconHelper* s_iconFontWeather;

    static void initFont();
    static void setIconFontIndex(int index);
    static IconHelper* getIconHelper(int icon);

    static QFont getIconFontAliBaBa();
    static QFont getIconFontAwesome();
    static QFont getIconFontAwesome6();
    static QFont getIconFontWeather();

    static void setIcon(QLabel* lab, int icon, quint32 size = 12);
    static void setIcon(QAbstractButton* btn, int icon, quint32 size = 12);
    // Sets one fixed pixmap that does not follow hovering or checking; setStyle does that.
    static void setPixmap(QAbstractButton* btn, const QColor& color, int icon, quint32 size = 12,
                          quint32 width = 15, quint32 height = 15, int flags = Qt::AlignCenter);
    static QPixmap getPixmap(const QColor& color, int icon, quint32 size = 12, quint32 width = 15,
                             quint32 height = 15, int flags = Qt::AlignCenter);

    static void setStyle(QWidget* widget, QList<QPushButton*> btns, QList<int> icons, const StyleColor& styleColor);
    static void setStyle(QWidget* widget, QList<QToolButton*> btns, QList<int> icons, const StyleColor& styleColor);
    static void setStyle(QWidget* widget, QList<QAbstractButton*> btns, QList<int> icons,
                         const StyleColor& styleColor);

    IconHelper(const QString& fontFile, const QString& fontName, QObject* parent = nullptr);

    QFont getIconFont() const;
    void setIcon1(QLabel* lab, int icon, quint32 size);
    void setIcon1(QAbstractButton* btn, int icon, quint32 size);
    void setPixmap1(QAbstractButton* btn, const QColor& color, int icon, quint32 size, quint32 width,
                    quint32 height, int flags);
    // Not const, because drawing changes the pixel size of iconFont.
    QPixmap getPixmap1(const QColor& color, int icon, quint32 size, quint32 width, quint32 height, int flags);
    void setStyle1(QWidget* widget, QList<QPushButton*> btns, QList<int> icons, const StyleColor& styleColor);
    void setStyle1(QWidget* widget, QList<QToolButton*> btns, QList<int> icons, const StyleColor& styleColor);
    void setStyle1(QWidget* widget, QList<QAbstractButton*> btns, QList<int> icons, const StyleColor& styleColor);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    // Finds its button through sender(), so it works only when run by a signal.
    void toggled(bool checked);

private:
    QFont iconFont;
    // Buttons styled by this helper, not owned. The four pixmap lists below have the same length
    // and order, and an index found here is used in all of them.
    QList<QAbstractButton*> btns;
    QList<QPixmap> pixNormal;
    QList<QPixmap> pixHover;
    QList<QPixmap> pixPressed;
    QList<QPixmap> pixChecked;
};
