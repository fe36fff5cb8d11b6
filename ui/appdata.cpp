/*
 * Holds start values shared program-wide; the width check only raises the size.
 */
#include "appdata.h"

#include "quihelper.h"

#include <algorithm>

int AppData::FormWidth = 1200;
int AppData::FormHeight = 750;
QString AppData::TitleFlag = QStringLiteral("V3.0.0.73_20250717");

void AppData::checkRatio()
{
    checkRatio(QUIHelper::deskWidth());
}

void AppData::checkRatio(int availableWidth)
{
    if (availableWidth < 1440)
        return;
    // At 1440, 1200 x 750 becomes 1200 x 800; larger values stay.
    FormWidth = std::max(FormWidth, 1200);
    FormHeight = std::max(FormHeight, 800);
}
