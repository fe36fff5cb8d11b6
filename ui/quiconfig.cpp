/*
 * Loads a skin's style sheet, reads its role colours into static members and applies it to the
 * whole application. ReadUIConfig picks the file and fills CurrentQSS, CheckColor takes the
 * colours from it, and SetUIStyle sets palette and sheet. UpdateUIConfig enters at the last step
 * with a text of its own.
 */
#include "quiconfig.h"

#include "quihelper.h"
#include "uihost.h"

#include <QApplication>
#include <QFile>
#include <QPalette>
#include <QStyle>

QString QUIConfig::CurrentQSS;
QString QUIConfig::TextColor = "#F0F0F0";
QString QUIConfig::PanelColor = "#F0F0F0";
QString QUIConfig::BorderColor = "#F0F0F0";
QString QUIConfig::NormalColorStart = "#F0F0F0";
QString QUIConfig::NormalColorEnd = "#F0F0F0";
QString QUIConfig::DarkColorStart = "#F0F0F0";
QString QUIConfig::DarkColorEnd = "#F0F0F0";
QString QUIConfig::HighColor = "#F0F0F0";
QString QUIConfig::s_lastApplied;

namespace {

// The order must match colorKeys(), since CheckColor uses one index for both; index is not
// checked.
QString* roleMember(int index)
{
    static QString* const members[] = {&QUIConfig::TextColor,       &QUIConfig::PanelColor,
                                       &QUIConfig::BorderColor,     &QUIConfig::NormalColorStart,
                                       &QUIConfig::NormalColorEnd,  &QUIConfig::DarkColorStart,
                                       &QUIConfig::DarkColorEnd,    &QUIConfig::HighColor};
    return members[index];
}

// The sheet's bytes as UTF-8 text, up to the first NUL byte.
QString readSheet(QFile& file)
{
    QByteArray bytes = file.readAll();
    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    return QString::fromUtf8(bytes);
}

} // namespace

const QStringList& QUIConfig::colorKeys()
{
    static const QStringList keys = {"TextColor",      "PanelColor",     "BorderColor", "NormalColorStart",
                                     "NormalColorEnd", "DarkColorStart", "DarkColorEnd", "HighColor"};
    return keys;
}

void QUIConfig::ReadUIConfig(int skinType)
{
    // The ":/qss" paths below can be opened only once the resources are registered.
    VantrelInitResources();
    QString path = ":/qss/default.css";
    if (skinType == 1) {
        path = ":/qss/black.css";
    } else if (skinType == 2) {
        path = ":/qss/gray.css";
    } else if (skinType == 3) {
        const QString custom = UiHost::customSkinPath();
        QString text;
        QFile file(custom);
        if (file.open(QIODevice::ReadOnly | QIODevice::Text))
            text = readSheet(file);
        // A file that did not open leaves text empty, which ValidColor refuses, so a missing and
        // an incomplete sheet take the same fallback.
        if (ValidColor(text)) {
            path = custom;
        } else {
            UiHost::instance()->setSkinType(0);
            UiHost::instance()->writeConfig();
        }
    }

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    CurrentQSS = readSheet(file);
    // Must come before SetUIStyle, which builds the palette from PanelColor.
    CheckColor(CurrentQSS);
    SetUIStyle(skinType == 0);
}

bool QUIConfig::ValidColor(const QString& qss)
{
    if (qss.isEmpty())
        return false;
    for (const QString& key : colorKeys()) {
        if (!qss.contains(key + ":"))
            return false;
    }
    return true;
}

void QUIConfig::CheckColor(const QString& qss)
{
    const QStringList& keys = colorKeys();
    for (int i = 0; i < keys.size(); ++i) {
        const QString key = keys.at(i) + ":";
        const int index = qss.indexOf(key);
        if (index >= 0)
            *roleMember(i) = qss.mid(index + key.length(), 7);
    }
}

void QUIConfig::SetUIStyle(bool standardPalette)
{
    // Only the text is compared: the same sheet with another standardPalette value changes
    // nothing.
    if (CurrentQSS == s_lastApplied)
        return;
    s_lastApplied = CurrentQSS;
    if (standardPalette)
        qApp->setPalette(qApp->style()->standardPalette());
    else
        qApp->setPalette(QPalette(QColor(PanelColor)));
    qApp->setStyleSheet(s_lastApplied);
}

void QUIConfig::UpdateUIConfig(const QString& qss)
{
    if (qss.isEmpty())
        return;
    CurrentQSS = qss;
    // The palette uses PanelColor as it stands; the roles in qss are not read here.
    SetUIStyle(false);
}

// The application keeps its current sheet; only the record of it is cleared.
void QUIConfig::resetApplied() { s_lastApplied.clear(); }
QString QUIConfig::appliedQSS() { return s_lastApplied; }
