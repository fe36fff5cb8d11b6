// The pages of the configuration tab: eleven tab groups and the parameter
// forms they hold. Each page is declared once, by its row in
// parampagelist.h; the rows expand here into the Page enum and kPageCount,
// and in parampages.cpp into kPages and kKeyOrder. The tab (formtabparam.h)
// and the tests take everything from those. What else a new page touches:
// docs/DEVELOPING.md, "A new page: the checklist".
#pragma once

#include <QString>
#include <QtGlobal>

#include <array>

class FennickApp;
class ParamForm;
class QWidget;

namespace params {

// The tab groups, in first-level order.
enum class Group
{
    Information,
    TimeNetwork,
    Media,
    Trigger,
    Schedule,
    Alarm,
    Platform,
    Ptz,
    Account,
    Storage,
    Maintenance,
};
constexpr int kGroupCount = 11;

// The forms, in creation order (the order of the rows).
// (Outside parampages.cpp a row's form header names <QtGlobal>, read
// above. moc reads no list: it needs none, and stops at an #include in an
// enum.)
#define VANTREL_PAGE_FORM(header) <QtGlobal>
enum class Page
{
#ifndef Q_MOC_RUN
#define VANTREL_PAGE(page, ...) page,
#include "parampagelist.h"
#undef VANTREL_PAGE
#endif
};
constexpr int kPageCount = 0
#ifndef Q_MOC_RUN
#define VANTREL_PAGE(...) +1
#include "parampagelist.h"
#undef VANTREL_PAGE
#endif
    ;

// What a page ends itself when it is left (the list's leaves column).
enum class Leaves
{
    None,
    Preview,
    Stops,
};

// Builds one form with the given parent, on the tab's controller.
using FormFactory = ParamForm* (*)(QWidget* parent, FennickApp* controller);

template <class Form>
ParamForm* MakeForm(QWidget* parent, FennickApp* controller)
{
    return new Form(parent, controller);
}

struct PageRow
{
    Page page;
    Group group;
    const char* title;          // the title the page is created with
    const char* reinsertTitle;  // the title a gate puts it back with; null: the same
    FormFactory factory;        // builds the page's form
    int keyStage;               // when it gets the camera's key (see the list)
    Leaves leaves;              // what it ends itself when left
};

// The rows, indexed by Page.
extern const PageRow kPages[kPageCount];

struct GroupRow
{
    Group group;
    const char* title;      // the first-level tab's title
    const char* pageName;   // object name of the group page
    const char* tabsName;   // object name of its second-level tab widget
    int remembered;         // its field in the camera's remembered tab positions
};

// The eleven groups, indexed by Group.
extern const GroupRow kGroups[kGroupCount];

// The order in which every form is handed the selected camera's key: by
// key stage, and within a stage in row order.
extern const std::array<Page, kPageCount> kKeyOrder;

inline const PageRow& RowOf(Page page) { return kPages[int(page)]; }
inline const GroupRow& GroupOf(Group group) { return kGroups[int(group)]; }
bool HasVideo(Page page);
bool HasPoller(Page page);

// The title in the current language (context "FormTabParam").
QString Title(const char* source);
QString ReinsertTitle(Page page);

}  // namespace params
