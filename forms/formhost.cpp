/*
 * Finds a widget's form host by climbing its parents.
 */
#include "formhost.h"

#include <QWidget>

FormHost* FormHost::Of(QWidget* w)
{
    for (; w; w = w->parentWidget()) {
        // Needs RTTI's cross-cast: FormHost is no QObject, ruling out qobject_cast.
        if (auto* host = dynamic_cast<FormHost*>(w))
            return host;
    }
    return nullptr;
}
