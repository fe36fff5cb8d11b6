/*
 * Shows, for the connected camera, which preset operations trigger which function of its PTZ
 * module. Load takes the module bits and the firmware version from the camera object, reads the
 * type name where the firmware supports it, and hands both to Show. Show picks one constant help
 * table and fills in only the rows that table lists. The Row enum ties everything together: its
 * values index the row widgets, the text fields and the table entries, so their orders must agree.
 * Rows are built once, hidden, and afterwards only shown, hidden and refilled.
 */
#include "formparamspecialpreset.h"

#include "paramformhelpers.h"

#include "fennick/hcommon.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace {

using Row = FormParamSpecialPreset::Row;

// The module whose firmware may not report its type name.
const char* const kDefaultModule = "QT71M-WR5";

// One line of help: the row it belongs to, used directly as an index into m_rows and m_texts, and
// a string literal, which needs no freeing. A row that a table leaves out stays hidden.
struct Help
{
    Row row;
    const char* text;
};

// The help texts of each module kind (the camera's own wording, not
// translated).
const std::vector<Help> kOtherModule = {
    {Row::kTrackingOn, "set 56 + call 56 or set 92 + call 92 (Guard position tracking), call 57 (patrol tracking)"},
    {Row::kTrackingOff, "call 58 or call 94"},
    {Row::kAutoTour, "call 41"},
    {Row::kIdleOn, "call 105 (90s start)"},
    {Row::kIdleOff, "set 105"},
    {Row::kIdleType, "call 101 (preset 1), call 102 (360 scan), call 103 (A-B scan), call 104 (patrol 1)"},
    {Row::kLensInit, "set 253 + call 252 (if lens still unsharp : set 106 + call 64)"},
    {Row::kResetDefault, "call 115"},
};
const std::vector<Help> kQt71 = {
    {Row::kTrackingOn, "set 88 + call 97 (Guard position tracking), call 98 (patrol tracking)"},
    {Row::kTrackingOff, "call 96"},
    {Row::kAutoTour, "call 101"},
    {Row::kIdleOn, "set 125 (300s start)"},
    {Row::kIdleOff, "call 125"},
    {Row::kLensInit, "set 253 + call 252"},
    {Row::kResetDefault, "set 106 + call 64"},
    {Row::kWiper, "call 71 (wipe 3 times)"},
};
const std::vector<Help> kK7 = {
    {Row::kIdleOn, "call 105 (90s start)"},
    {Row::kIdleOff, "set 105"},
    {Row::kLensInit, "set 253 + call 252"},
    {Row::kResetDefault, "call 115"},
};
const std::vector<Help> kQt9 = {{Row::kLensInit, "set 253 + call 252"}};
const std::vector<Help> kVr71 = {
    {Row::kTrackingOn, "set 56 + call 56 (Guard position tracking), call 57 (patrol tracking)"},
    {Row::kTrackingOff, "call 58"},
    {Row::kAutoTour, "call 41"},
    {Row::kIdleOn, "call 105 (90s start)"},
    {Row::kIdleOff, "set 105"},
    {Row::kIdleType, "call 101 (preset 1), call 102 (360 scan), call 103 (A-B scan), call 104 (patrol 1)"},
    {Row::kLensInit, "set 253 + call 252 (if lens still unsharp : set 106 + call 64)"},
    {Row::kResetDefault, "call 115"},
};
const std::vector<Help> k6M = {{Row::kLensInit, "call 111"}};
// Used when none of the six module bits is set, for instance when externalType is 0.
const std::vector<Help> kNone = {{Row::kLensInit, "call 111 + call 222"}};

// The same texts as kVr71 without the lens line, so a change to kVr71 shows up here too.
std::vector<Help> K5()
{
    std::vector<Help> rows;
    for (const Help& h : kVr71) {
        if (h.row != Row::kLensInit)
            rows.push_back(h);
    }
    return rows;
}

}  // namespace

FormParamSpecialPreset::FormParamSpecialPreset(QWidget* parent, FennickApp* controller)
    : ParamForm(parent, controller)
{
    setObjectName(QStringLiteral("FormParamSpecialPreset"));
    setWindowTitle(QStringLiteral("Form"));
    FormRows rows = FormRows::Scrolling(this, 160);
    // The entries must stand in the order of Row, because the loop below uses its counter as the
    // row number: entry 6, lensinit, becomes m_rows[kLensInit].
    const struct
    {
        const char* name;
        QString label;
    } names[kRows] = {
        {"tracking_on", tr("Enable Auto Tracking:")},
        {"tracking_off", tr("Disable Auto Tracking:")},
        {"autotour", tr("Enable Auto Patrol:")},
        {"idleactionon", tr("Enable Idle Action:")},
        {"idleactionoff", tr("Disable Idle Action:")},
        {"idleactiontype", tr("Idle Action Type:")},
        {"lensinit", tr("Lens Init:")},
        {"reset_default", tr("Reset Factory Default:")},
        {"wiper", tr("Start Wiper:")},
    };
    for (int i = 0; i < kRows; ++i) {
        // The three names are kept in local variables because constData() points into them, and
        // they must live until Group and Edit have returned.
        const QByteArray widget = QByteArray("widget_") + names[i].name;
        const QByteArray label = QByteArray("label_") + names[i].name;
        const QByteArray edit = QByteArray("lineEdit_") + names[i].name;
        FormRows group = rows.Group(widget.constData(), &m_rows[i]);
        m_texts[i] = group.Edit(label.constData(), names[i].label, edit.constData(), 500);
        m_texts[i]->setReadOnly(true);
        m_texts[i]->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        m_rows[i]->hide();
    }
    rows.Stretch();
}

FormParamSpecialPreset::~FormParamSpecialPreset() = default;

void FormParamSpecialPreset::Clear()
{
    for (int i = 0; i < kRows; ++i) {
        m_rows[i]->hide();
        m_texts[i]->clear();
    }
}

void FormParamSpecialPreset::Load()
{
    // Clearing first keeps the texts of an earlier camera from staying on the page when there is
    // no camera, or while the type name is still being read.
    Clear();
    const QSharedPointer<DeviceObject> camera = Camera();
    if (!camera)
        return;
    const uint32_t externalType = camera->GetSysInfo().externaltype;
    _ZVK_EVENT_DEVICE_INFO_EX search{};
    camera->GetSearchInfo(&search);
    const QString firmware = fieldtext::Get(search.SoftwareVer);
    if (!HCommon::IsSupportPtzType(firmware)) {
        Show(externalType, QString::fromLatin1(kDefaultModule));
        return;
    }
    // The type name: at most its 32 bytes, whether the camera ended it or not.
    Read(m_type).Then([this, externalType]() { Show(externalType, fieldtext::Get(m_type->type_name)); });
}

void FormParamSpecialPreset::Show(uint32_t externalType, const QString& typeName)
{
    // The lowest of the six module bits decides.
    const std::vector<Help>* helps = &kNone;
    // Declared outside the branches because helps may point to it until the loop at the end is
    // done.
    const std::vector<Help> k5 = K5();
    // With 0x30000 both of the first two bits are set and this branch wins. The name must match
    // kDefaultModule exactly; an empty or different one selects kOtherModule.
    if (externalType & 0x10000)
        helps = typeName == QLatin1String(kDefaultModule) ? &kQt71 : &kOtherModule;
    else if (externalType & 0x20000)
        helps = &kK7;
    else if (externalType & 0x40000)
        helps = &kQt9;
    else if (externalType & 0x80000)
        helps = &kVr71;
    else if (externalType & 0x100000)
        helps = &k6M;
    else if (externalType & 0x200000)
        helps = &k5;
    Clear();
    for (const Help& h : *helps) {
        m_texts[h.row]->setText(QString::fromLatin1(h.text));
        m_rows[h.row]->show();
    }
}
