// The editors beside the pages (parameditorlist.h): each row's class name,
// the page that opens it, the button that saves and a factory.
#pragma once

#include "parampages.h"

#include <QMetaObject>

class CameraForm;

namespace params {

using EditorFactory = CameraForm* (*)(QWidget* parent, FennickApp* controller);

struct EditorRow
{
    const char* form;        // the class's name
    Page opener;             // the page that opens or holds it
    const char* save;        // the object name of its saving button
    EditorFactory factory;   // builds it
    const QMetaObject* meta; // its class (a CameraPopup or a page's inner form)
};

constexpr int kEditorCount = 0
#define VANTREL_EDITOR(...) +1
#include "parameditorlist.h"
#undef VANTREL_EDITOR
    ;

extern const EditorRow kEditors[kEditorCount];

}  // namespace params
