// AppData: the start size of the windows and the version text of their
// titles, shared by every frameless host window.
#pragma once

#include <QString>

class AppData
{
public:
    static int FormWidth;    // 1200
    static int FormHeight;   // 750, 800 on screens at least 1440 pixels wide
    static QString TitleFlag; // the program's version text

    // Raises the start size on wide screens: from an available width of
    // 1440 pixels on, at least 1200 x 800. Without an argument the width is
    // that of the screen under the mouse cursor.
    static void checkRatio();
    static void checkRatio(int availableWidth);
};
