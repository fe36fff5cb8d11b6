// The capability gates of the configuration tab: which pages a camera shows.
//
// Each of the 25 gates decides, from what the camera answered at login, for
// one page (two for Wi-Fi) whether it is shown, hidden, or left as the
// camera selected before left it. Many rules need the capability record's
// answered flag (`valid`, set when the camera's capability reply carried
// sys_cap_rotate); without it they keep the page as it is. A page that is
// shown again goes back under its re-insert title (parampages.h) at its
// place among its group's pages in the page list (parampagelist.h), where
// the tab created it, or after the group's last page where its gate says
// so; the positions follow from the list (paramgates.cpp), none is kept by
// hand.
#pragma once

#include "parampages.h"

#include "sdk/params/zvkparams.h"

#include <QString>

class DeviceObject;

namespace params {

// What a gate reads of a camera: copies of its login-time records.
struct GateInputs
{
    _ZVK_CAPABILITY_SYS_MODULE_S cap = {};
    _ZVK_SYS_INFO_S sys = {};
    QString machineType;   // of the system-module record, matched case-sensitively
    int ai[4] = {};        // abilities 300 ai_vg, 301 ai_region, 302 ai_face, 303 ai_pv
    QString firmware;      // the discovery record's SoftwareVer
};

// The camera object's login cache and discovery record.
GateInputs GateInputsOf(DeviceObject& camera);

enum class GateDecision
{
    Keep,
    Show,
    Hide,
};

struct GatePage
{
    Page page;
    int position;   // the tab index it goes back at; beyond the group's end: appended
};

struct GateRow
{
    const char* name;
    GatePage pages[2];
    int pageCount;
    GateDecision (*rule)(const GateInputs& in);
};

// The 25 gates in the order they run.
constexpr int kGateCount = 25;
extern const GateRow kGates[kGateCount];

}  // namespace params
