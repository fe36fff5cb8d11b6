/*
 * Turns code points of icon fonts into text on labels and buttons, into pixmaps and into button
 * styles. The static calls go through getIconHelper, which creates the helpers on first use and
 * picks one, and then run the matching method ending in 1 on it. Text and single pixmaps are set
 * once and forgotten. setStyle1 instead keeps its buttons with four prepared pixmaps each, and
 * eventFilter and toggled later swap the button's icon as the mouse or the checked state changes.
 */
#include "iconhelper.h"

#include "quihelper.h"

#include <QAbstractButton>
#include <QDebug>
#include <QEvent>
#include <QFile>
#include <QFontDatabase>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>

int IconHelper::s_iconFontIndex = -1;
IconHelper* IconHelper::s_iconFontAliBaBa = nullptr;
IconHelper* IconHelper::s_iconFontAwesome = nullptr;
IconHelper* IconHelper::s_iconFontAwesome6 = nullptr;
IconHelper* IconHelper::s_iconFontWeather = nullptr;

// The static flag lets the body run once per process, so every entry point may call this first at
// little cost. A QGuiApplication must exist by then, because the constructors query the font
// database.
void IconHelper::initFont()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // Has to precede the constructors, which look for their font files under resource paths and
    // skip a file that they do not find.
    VantrelInitResources();
    if (!s_iconFontAliBaBa)
        s_iconFontAliBaBa = new IconHelper(":/font/iconfont.ttf", "iconfont");
    if (!s_iconFontAwesome)
        s_iconFontAwesome = new IconHelper(":/font/fontawesome-webfont.ttf", "FontAwesome");
    if (!s_iconFontAwesome6)
        s_iconFontAwesome6 = new IconHelper(":/font/fa-regular-400.ttf", "Font Awesome 6 Pro Regular");
    if (!s_iconFontWeather)
        s_iconFontWeather = new IconHelper(":/font/pe-icon-set-weather.ttf", "pe-icon-set-weather");
}

// Takes effect for later requests only: text and pixmaps already set stay as they are, and styled
// buttons stay with the helper that styled them.
void IconHelper::setIconFontIndex(int index) { s_iconFontIndex = index; }

IconHelper* IconHelper::getIconHelper(int icon)
{
    initFont();
    switch (s_iconFontIndex) {
    case 0:
        return s_iconFontAliBaBa;
    case 1:
        return s_iconFontAwesome;
    case 2:
        return s_iconFontAwesome6;
    case 3:
        return s_iconFontWeather;
    default:
        break;
    }
    // An index of 4 or more ends at FontAwesome whatever the icon is; only a negative index lets
    // the code point decide.
    if (s_iconFontIndex >= 0)
        return s_iconFontAwesome;
    // With index -1, 0xE600 lies in the first range and gets s_iconFontAliBaBa. 0xE800 falls
    // between the two ranges and 0xF00D above both, so they get s_iconFontAwesome.
    if ((icon >= 0xE502 && icon <= 0xE792) || (icon >= 0xE8D6 && icon <= 0xEA5C))
        return s_iconFontAliBaBa;
    return s_iconFontAwesome;
}

// These getters return a copy that carries the pixel size of the helper's latest drawing, so a
// caller should set its own size.
QFont IconHelper::getIconFontAliBaBa() { initFont(); return s_iconFontAliBaBa->getIconFont(); }
QFont IconHelper::getIconFontAwesome() { initFont(); return s_iconFontAwesome->getIconFont(); }
QFont IconHelper::getIconFontAwesome6() { initFont(); return s_iconFontAwesome6->getIconFont(); }
QFont IconHelper::getIconFontWeather() { initFont(); return s_iconFontWeather->getIconFont(); }

void IconHelper::setIcon(QLabel* lab, int icon, quint32 size) { getIconHelper(icon)->setIcon1(lab, icon, size); }

void IconHelper::setIcon(QAbstractButton* btn, int icon, quint32 size)
{
    getIconHelper(icon)->setIcon1(btn, icon, size);
}

void IconHelper::setPixmap(QAbstractButton* btn, const QColor& color, int icon, quint32 size, quint32 width,
                           quint32 height, int flags)
{
    getIconHelper(icon)->setPixmap1(btn, color, icon, size, width, height, flags);
}

QPixmap IconHelper::getPixmap(const QColor& color, int icon, quint32 size, quint32 width, quint32 height,
                              int flags)
{
    return getIconHelper(icon)->getPixmap1(color, icon, size, width, height, flags);
}

void IconHelper::setStyle(QWidget* widget, QList<QPushButton*> btns, QList<int> icons,
                          const StyleColor& styleColor)
{
    // A list of QPushButton pointers does not convert to a list of QAbstractButton pointers.
    // Copying in order keeps each button at the index of its icon.
    QList<QAbstractButton*> list;
    for (QPushButton* btn : btns)
        list << btn;
    setStyle(widget, list, icons, styleColor);
}

void IconHelper::setStyle(QWidget* widget, QList<QToolButton*> btns, QList<int> icons,
                          const StyleColor& styleColor)
{
    QList<QAbstractButton*> list;
    for (QToolButton* btn : btns)
        list << btn;
    setStyle(widget, list, icons, styleColor);
}

void IconHelper::setStyle(QWidget* widget, QList<QAbstractButton*> btns, QList<int> icons,
                          const StyleColor& styleColor)
{
    // The first icon picks the helper for the whole set, so all icons of one call should belong to
    // the same font. With no icons, 0 merely stands in for the choice and setStyle1 returns
    // without styling.
    const int icon = icons.isEmpty() ? 0 : icons.first();
    getIconHelper(icon)->setStyle1(widget, btns, icons, styleColor);
}

IconHelper::IconHelper(const QString& fontFile, const QString& fontName, QObject* parent)
    : QObject(parent)
{
    QFontDatabase database;
    // A family that is already installed is used as it is, and the file is not loaded.
    if (!database.families().contains(fontName) && QFile::exists(fontFile)) {
        const int id = QFontDatabase::addApplicationFont(fontFile);
        if (QFontDatabase::applicationFontFamilies(id).isEmpty())
            qDebug() << QString("load %1 error").arg(fontName);
    }
    // Asks again after loading, since the file may be absent, fail to load or hold a family of
    // another name. In those cases iconFont stays a default QFont and glyphs are drawn with that.
    if (QFontDatabase().families().contains(fontName)) {
        iconFont = QFont(fontName);
        iconFont.setHintingPreference(QFont::PreferNoHinting);
    }
}

QFont IconHelper::getIconFont() const { return iconFont; }

void IconHelper::setIcon1(QLabel* lab, int icon, quint32 size)
{
    // The font object is shared by all drawing of this helper, so the size is set before each use.
    // Qt ignores a pixel size of 0, which would leave the previous size in force.
    iconFont.setPixelSize(int(size));
    lab->setFont(iconFont);
    // The cast keeps the low 16 bits, so an icon must not exceed 0xFFFF.
    lab->setText(QChar(ushort(icon)));
}

void IconHelper::setIcon1(QAbstractButton* btn, int icon, quint32 size)
{
    iconFont.setPixelSize(int(size));
    btn->setFont(iconFont);
    btn->setText(QChar(ushort(icon)));
}

void IconHelper::setPixmap1(QAbstractButton* btn, const QColor& color, int icon, quint32 size, quint32 width,
                            quint32 height, int flags)
{
    btn->setIcon(QIcon(getPixmap1(color, icon, size, width, height, flags)));
}

QPixmap IconHelper::getPixmap1(const QColor& color, int icon, quint32 size, quint32 width, quint32 height,
                               int flags)
{
    QPixmap pix(static_cast<int>(width), static_cast<int>(height));
    // A new pixmap has undefined content; without this fill, the background around the glyph would
    // be arbitrary.
    pix.fill(Qt::transparent);
    QPainter painter;
    painter.begin(&pix);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    painter.setPen(color);
    iconFont.setPixelSize(int(size));
    painter.setFont(iconFont);
    // The flags align the glyph inside the pixmap, and whatever reaches beyond width and height is
    // cut off.
    painter.drawText(pix.rect(), flags, QChar(ushort(icon)));
    painter.end();
    return pix;
}

void IconHelper::setStyle1(QWidget* widget, QList<QPushButton*> btns, QList<int> icons,
                           const StyleColor& styleColor)
{
    QList<QAbstractButton*> list;
    for (QPushButton* btn : btns)
        list << btn;
    setStyle1(widget, list, icons, styleColor);
}

void IconHelper::setStyle1(QWidget* widget, QList<QToolButton*> btns, QList<int> icons,
                           const StyleColor& styleColor)
{
    QList<QAbstractButton*> list;
    for (QToolButton* btn : btns)
        list << btn;
    setStyle1(widget, list, icons, styleColor);
}

void IconHelper::setStyle1(QWidget* widget, QList<QAbstractButton*> btns, QList<int> icons,
                           const StyleColor& styleColor)
{
    // Buttons and icons are paired by index. Unequal or empty lists end the call before the style
    // sheet or any stored button is touched.
    const int count = btns.size();
    if (count == 0 || count != icons.size())
        return;

    const QString& position = styleColor.position;
    const quint32 b = styleColor.borderWidth;
    // Stays empty for a position other than the four below. For "left" and a width of 3 it becomes
    // a 3px left border with padding-left 3px and padding-right 6px.
    QString strBorder;
    if (position == "top")
        strBorder = QString("border-width:%1px 0px 0px 0px;padding-top:%1px;padding-bottom:%2px;").arg(b).arg(b * 2);
    else if (position == "right")
        strBorder = QString("border-width:0px %1px 0px 0px;padding-right:%1px;padding-left:%2px;").arg(b).arg(b * 2);
    else if (position == "bottom")
        strBorder = QString("border-width:0px 0px %1px 0px;padding-bottom:%1px;padding-top:%2px;").arg(b).arg(b * 2);
    else if (position == "left")
        strBorder = QString("border-width:0px 0px 0px %1px;padding-left:%1px;padding-right:%2px;").arg(b).arg(b * 2);

    QStringList qss;
    // With defaultBorder the resting button already has the border, coloured like its background
    // and so invisible. Hovering then changes its colour without changing the button's metrics.
    if (styleColor.defaultBorder) {
        qss << QString("QWidget[flag=\"%1\"] QAbstractButton{border-style:solid;border-radius:0px;%2border-color:%3;"
                       "color:%4;background:%5;}")
                   .arg(position, strBorder, styleColor.normalBgColor, styleColor.normalTextColor,
                        styleColor.normalBgColor);
    } else {
        qss << QString("QWidget[flag=\"%1\"] QAbstractButton{border-style:none;border-radius:0px;padding:5px;"
                       "color:%2;background:%3;}")
                   .arg(position, styleColor.normalTextColor, styleColor.normalBgColor);
    }
    // Builds the rule for one button state. It applies below a widget whose flag property equals
    // position; that property is not set here, so the caller has to provide it.
    const auto stateRule = [&](const char* state, const QString& text, const QString& bg) {
        return QString("QWidget[flag=\"%1\"] QAbstractButton:%2{border-style:solid;%3border-color:%4;color:%5;"
                       "background:%6;}")
            .arg(position, QString::fromLatin1(state), strBorder, styleColor.borderColor, text, bg);
    };
    qss << stateRule("hover", styleColor.hoverTextColor, styleColor.hoverBgColor);
    qss << stateRule("pressed", styleColor.pressedTextColor, styleColor.pressedBgColor);
    qss << stateRule("checked", styleColor.checkedTextColor, styleColor.checkedBgColor);
    // The object name is read now, so it must be set before this call.
    qss << QString("QWidget#%1{background:%2;}").arg(widget->objectName(), styleColor.normalBgColor);
    // These rules reach buttons without a flagged ancestor. Under a flagged one the attribute
    // selector is more specific, so border-width:0px does not remove the border set above.
    qss << QString("QWidget>QAbstractButton{border-width:0px;background-color:%1;color:%2;}")
               .arg(styleColor.normalBgColor, styleColor.normalTextColor);
    qss << QString("QWidget>QAbstractButton:hover{background-color:%1;color:%2;}")
               .arg(styleColor.hoverBgColor, styleColor.hoverTextColor);
    qss << QString("QWidget>QAbstractButton:pressed{background-color:%1;color:%2;}")
               .arg(styleColor.pressedBgColor, styleColor.pressedTextColor);
    qss << QString("QWidget>QAbstractButton:checked{background-color:%1;color:%2;}")
               .arg(styleColor.checkedBgColor, styleColor.checkedTextColor);
    // Replaces any style sheet the widget had before.
    widget->setStyleSheet(qss.join(""));

    // Forgets buttons styled earlier by this helper, so that styling again neither doubles the
    // connection nor leaves old pixmaps in use. The parameter hides the member list, hence
    // this->btns.
    for (QAbstractButton* btn : btns) {
        const int index = this->btns.indexOf(btn);
        if (index < 0)
            continue;
        disconnect(btn, SIGNAL(toggled(bool)), this, SLOT(toggled(bool)));
        btn->removeEventFilter(this);
        // The five lists run in parallel: removing the same index from each keeps the remaining
        // buttons matched to their pixmaps.
        this->btns.removeAt(index);
        pixNormal.removeAt(index);
        pixHover.removeAt(index);
        pixPressed.removeAt(index);
        pixChecked.removeAt(index);
    }

    QAbstractButton* checkedBtn = nullptr;
    for (int i = 0; i < count; ++i) {
        QAbstractButton* btn = btns.at(i);
        const int icon = icons.at(i);
        const quint32 s = styleColor.iconSize, w = styleColor.iconWidth, h = styleColor.iconHeight;
        const int flags = Qt::AlignCenter;
        const QPixmap normal = getPixmap1(styleColor.normalTextColor, icon, s, w, h, flags);
        btn->setIcon(QIcon(normal));
        btn->setIconSize(QSize(int(w), int(h)));
        btn->installEventFilter(this);
        connect(btn, SIGNAL(toggled(bool)), this, SLOT(toggled(bool)));
        this->btns << btn;
        pixNormal << normal;
        pixHover << getPixmap1(styleColor.hoverTextColor, icon, s, w, h, flags);
        pixPressed << getPixmap1(styleColor.pressedTextColor, icon, s, w, h, flags);
        pixChecked << getPixmap1(styleColor.checkedTextColor, icon, s, w, h, flags);
        if (btn->isChecked())
            checkedBtn = btn;
    }
    // The loop gave the button its normal pixmap even if checked. Emitting its toggled signal runs
    // the slot below, which puts in the checked one; other receivers of that signal run too.
    if (checkedBtn)
        QMetaObject::invokeMethod(checkedBtn, "toggled", Qt::DirectConnection, Q_ARG(bool, true));
}

// Only swaps icons: the event goes on to the base filter, which lets it pass, so the button still
// handles it.
bool IconHelper::eventFilter(QObject* watched, QEvent* event)
{
    if (watched->inherits("QAbstractButton")) {
        auto* btn = static_cast<QAbstractButton*>(watched);
        const int index = btns.indexOf(btn);
        if (index >= 0) {
            const QEvent::Type type = event->type();
            if (type == QEvent::MouseButtonPress) {
                auto* mouseEvent = static_cast<QMouseEvent*>(event);
                if (mouseEvent->button() == Qt::LeftButton)
                    btn->setIcon(QIcon(btn->isChecked() ? pixChecked.at(index) : pixPressed.at(index)));
            } else if (type == QEvent::Enter) {
                btn->setIcon(QIcon(btn->isChecked() ? pixChecked.at(index) : pixHover.at(index)));
            } else if (type == QEvent::Leave) {
                // A checked button keeps its checked pixmap through press, enter and leave.
                btn->setIcon(QIcon(btn->isChecked() ? pixChecked.at(index) : pixNormal.at(index)));
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

void IconHelper::toggled(bool checked)
{
    auto* btn = qobject_cast<QAbstractButton*>(sender());
    // A sender that is not a button casts to null, which is not in the list, so the index is -1
    // and the call returns.
    const int index = btns.indexOf(btn);
    if (index < 0)
        return;
    btn->setIcon(QIcon(checked ? pixChecked.at(index) : pixNormal.at(index)));
}
