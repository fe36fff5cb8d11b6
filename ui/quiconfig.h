// QUIConfig: the skin in force. A skin is one Qt style sheet applied to the
// application with a palette; the sheet declares its eight role colours in
// comments such as "/*TextColor:#DCDCDC*/".
//   0 ":/qss/default.css", 1 ":/qss/black.css", 2 ":/qss/gray.css",
//   3 "<documents>/Vantrel/custom.css"; any other value the default sheet.
#pragma once

#include <QString>
#include <QStringList>

class QUIConfig
{
public:
    static QString CurrentQSS;
    static QString TextColor;
    static QString PanelColor;
    static QString BorderColor;
    static QString NormalColorStart;
    static QString NormalColorEnd;
    static QString DarkColorStart;
    static QString DarkColorEnd;
    static QString HighColor;

    // The eight role keys, in declaration order.
    static const QStringList& colorKeys();

    // Loads and applies the skin of the given type. An invalid or missing
    // custom sheet loads the default sheet and stores skin 0 at once.
    static void ReadUIConfig(int skinType);
    // True when the text is not empty and holds all eight "Key:" texts.
    static bool ValidColor(const QString& qss);
    // Reads the roles: the seven characters after each key's first "Key:";
    // a missing key leaves the role as it was.
    static void CheckColor(const QString& qss);
    // Applies CurrentQSS (nothing when it equals the sheet applied last) with
    // the style's standard palette (true) or one built from PanelColor.
    static void SetUIStyle(bool standardPalette);
    // Makes a non-empty text the sheet in force, applied with a palette from
    // PanelColor.
    static void UpdateUIConfig(const QString& qss);

    // Forgets the sheet applied last, so that the next SetUIStyle applies
    // even an unchanged text (tests and a restarted interface).
    static void resetApplied();
    static QString appliedQSS();

private:
    static QString s_lastApplied;
};
