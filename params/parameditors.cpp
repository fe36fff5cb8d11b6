/*
 * Turns the editor list into a constant table, reading it with VANTREL_EDITOR defined to emit one
 * row per class.
 */
#include "parameditors.h"

#include "formparamface.h"
#include "formparamio.h"
#include "formparamlcd.h"
#include "formparammotion.h"
#include "formparampid.h"
#include "formparamptzpreset.h"
#include "formparamptztour.h"
#include "formparamschedule.h"
#include "formparamsmart.h"
#include "formparamweektime.h"

namespace params {

namespace {

// A constructor has no address to store, so each class gets its own instantiation with the
// EditorFactory signature.
template <class Form>
CameraForm* MakeEditor(QWidget* parent, FennickApp* controller)
{
    return new Form(parent, controller);
}

}  // namespace

const EditorRow kEditors[kEditorCount] = {
#define VANTREL_EDITOR(form, opener, save) {#form, Page::opener, save, &MakeEditor<form>, &form::staticMetaObject},
#include "parameditorlist.h"
#undef VANTREL_EDITOR
};

}  // namespace params
