/*
 * Edits the text and time that a camera draws over its picture, in controls and as draggable boxes
 * on a live preview, both set from one record. Typed values enter the record through the bindings
 * and dragged boxes through DrawEvent and UpdateOsdPosition; both ways end in the same save. The
 * two user areas share one set of controls, and m_customShown says which area those controls stand
 * for. A load closes the sections, starts the read and opens the preview as the read's follow-up,
 * since the boxes are placed from the record.
 */
#include "formparamosd.h"

#include "fennick/cameratext.h"
#include "fennick/hcommon.h"
#include "ui/formrows.h"
#include "ui/lockerbutton.h"
#include "ui/quihelper.h"
#include "ui/tiplabel.h"
#include "video/ffmpegwidget.h"
#include "video/overlayrecords.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kMaxPlace = 95;   // the widget keeps a box's corner within 0..95

const char* const kCollapse = ":/ico/Collapse.png";
const char* const kExpand = ":/ico/Expand.png";

}  // namespace

// A free function, because the box editor takes a plain function and an untyped pointer.
// OpenPreview passes the page as user, and the cast relies on that. A call that lacks either
// pointer does nothing.
int DrawEvent(int, void* items, void* user)
{
    if (items && user)
        static_cast<FormParamOsd*>(user)->UpdateOsdPosition(items);
    return 0;
}

FormParamOsd::FormParamOsd(QWidget* parent, FennickApp* controller) : ParamForm(parent, controller)
{
    setObjectName(QStringLiteral("FormParamOsd"));
    // Build makes the widgets that BindFields takes, and connectSlotsByName looks for existing
    // children by name, so these steps keep this order.
    Build();
    BindFields();
    connect(this, &ParamForm::RequestParam, this, &FormParamOsd::OnRequestParam);
    QMetaObject::connectSlotsByName(this);
}

FormParamOsd::~FormParamOsd() = default;

// ---------------------------------------------------------------------------
// Building

FormRows FormParamOsd::AddSection(FormRows& rows, QBoxLayout* column, QWidget* parent, int number,
                                  const char* headerName, const QString& title, const char* bodyName)
{
    auto* header = new LockerButton(parent);
    header->setObjectName(QString::fromLatin1(headerName));
    header->SetTextLabel(title);
    header->GetTextHandle()->setStyleSheet(QStringLiteral("QLabel{color:black}"));
    header->SetImageLabel(QPixmap(QString::fromLatin1(kCollapse)));
    header->setStyleSheet(QStringLiteral("QPushButton{background-color:transparent;border:none;}"
                                         "QPushButton:hover{background-color:rgba(195,195,195,0.4);}"
                                         "QPushButton:pressed{background-color:rgba(127,127,127,0.4);}"));
    header->setMinimumHeight(28);
    // The header enters the column before rows.Group makes the body, so that the body comes below
    // it.
    column->addWidget(header);
    QWidget* body = nullptr;
    FormRows inner = rows.Group(bodyName, &body);
    body->hide();
    // The number is the section's key, so each section needs its own.
    m_sections.insert(number, Section{body, header});
    // A click on a closed section goes to OnHeader, which closes the others; a click on the open
    // one closes just that one. So one section at most is open, and all may be closed.
    connect(header, &QPushButton::clicked, this, [this, header]() {
        if (!header->GetBtnStatus()) {
            OnHeader(header);
            return;
        }
        header->SetImageLabel(QPixmap(QString::fromLatin1(kCollapse)));
        header->SetBtnStatus(false);
        for (const Section& s : m_sections)
            if (s.header == header)
                s.body->hide();
    });
    return inner;
}

void FormParamOsd::OnHeader(LockerButton* header)
{
    // Each section is closed first and the matching one opened again within the same pass, so the
    // result does not depend on what was open before. With the header of section 3, sections 1, 2
    // and 4 end closed.
    for (const Section& s : m_sections) {
        s.body->hide();
        s.header->show();
        s.header->SetImageLabel(QPixmap(QString::fromLatin1(kCollapse)));
        s.header->SetBtnStatus(false);
        if (s.header == header) {
            s.body->show();
            s.header->SetImageLabel(QPixmap(QString::fromLatin1(kExpand)));
            s.header->SetBtnStatus(true);
        }
    }
}

void FormParamOsd::CloseSections()
{
    // Body, picture and status must change together: the click handler goes by the status alone,
    // so one left true would make the next click close a section that is already hidden.
    for (const Section& s : m_sections) {
        s.body->hide();
        s.header->show();
        s.header->SetImageLabel(QPixmap(QString::fromLatin1(kCollapse)));
        s.header->SetBtnStatus(false);
    }
}

void FormParamOsd::Build()
{
    auto* top = new QHBoxLayout(this);
    MediaPreview::Style style;
    style.doubleClickFullWindow = true;
    style.screenRatio = true;
    style.minimumSize = QSize(200, 200);
    style.rule = MediaPreview::StreamRule::ChoiceOrMain;
    m_preview = new MediaPreview(this, style, &App());
    m_preview->AddChoiceBoxes();
    // The stretch is 3 here and 2 for the form, so of 1000 pixels the preview gets about 600, as
    // far as the minimum sizes allow.
    top->addWidget(m_preview->Panel(), 3);
    // With the flag down, UpdateOsdPosition ignores the boxes, so a closing preview cannot change
    // the record.
    connect(m_preview, &MediaPreview::Closing, this, [this]() { m_previewOpen = false; });

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("scrollArea"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* frame = new QFrame(scroll);
    frame->setObjectName(QStringLiteral("frame_osd"));
    auto* column = new QVBoxLayout(frame);
    scroll->setWidget(frame);
    top->addWidget(scroll, 2);
    FormRows rows(frame, column, 100);

    // The channel list has a group of its own so that OnRequestParam can hand over the whole row,
    // label included, and not just the list.
    FormRows chnRow = rows.Group("widget_chn", &m_chnRow);
    m_chn = chnRow.Combo("label_chn", tr("Channel:"), "comboBox_chn", 180);

    // Makes the row and column inputs of all four sections that place something. The percent sign
    // is a separate label, so the edit holds a bare number for the bindings to check.
    auto percentRow = [](FormRows& r, const char* labelName, const QString& label, const char* edit,
                         const char* percentName) {
        QLineEdit* e = r.MakeEdit(edit, 180);
        QLabel* percent = r.MakeLabel(percentName, QStringLiteral("%"));
        percent->setFixedWidth(30);
        r.Row(labelName, label, {e, percent});
        return e;
    };

    FormRows basic = AddSection(rows, column, frame, 1, "pushButton_basic", tr("Font Size"), "widget_basic");
    m_font = basic.Combo("label_font", tr("Font Size:"), "comboBox_font", 180);

    FormRows sys = AddSection(rows, column, frame, 2, "pushButton_sys", tr("Title and Time"), "widget_sys");
    m_titleOn = sys.Check("label_enableTitle", QString(), "checkBox_enableTitle", tr("Enable Title"));
    m_title = sys.Edit("label_title", tr("Title:"), "lineEdit_title", 180);
    m_titleRow = percentRow(sys, "label_titleRow", tr("Row:"), "lineEdit_titleRow", "label_titleRowPercent");
    m_titleCol = percentRow(sys, "label_titleCol", tr("Col:"), "lineEdit_titleCol", "label_titleColPercent");
    m_titleColor = sys.Combo("label_titleColor", tr("Color:"), "comboBox_titleColor", 180);
    m_timeOn = sys.Check("label_time", QString(), "checkBox_time", tr("Enable Time"));
    m_timeRow = percentRow(sys, "label_timeRow", tr("Row:"), "lineEdit_timeRow", "label_timeRowPercent");
    m_timeCol = percentRow(sys, "label_timeCol", tr("Col:"), "lineEdit_timeCol", "label_timeColPercent");
    m_timeColor = sys.Combo("label_timeColor", tr("Color:"), "comboBox_timeColor", 180);
    m_timeFormat = sys.Combo("label_timeFormat", tr("Time Format:"), "comboBox_timeFormat", 180);
    m_hourFormat = sys.Combo("label_hourFormat", tr("12/24 Hour:"), "comboBox_hourFormat", 180);

    FormRows custom = AddSection(rows, column, frame, 3, "pushButton_custom", tr("User OSD"), "widget_custom");
    m_customId = custom.Combo("label_customId", tr("User Define ID:"), "comboBox_customId", 180);
    m_customType = custom.Combo("label_customType", tr("Type text:"), "comboBox_customType", 180);
    m_customOn = custom.Check("label_customEnable", QString(), "checkBox_customEnable", tr("Enable"));
    m_customRow = percentRow(custom, "label_customRow", tr("Row:"), "lineEdit_customRow", "label_customRowPercent");
    m_customCol = percentRow(custom, "label_customCol", tr("Col:"), "lineEdit_customCol", "label_customColPercent");
    // Colour and content share a group so that ShowCustom can hide both at once for a picture
    // area.
    FormRows text = custom.Group("widget_customText", &m_customText);
    m_customColor = text.Combo("label_customColor", tr("Color:"), "comboBox_customColor", 180);
    m_content = new QTextEdit(m_customText);
    m_content->setObjectName(QStringLiteral("textEdit_customText"));
    // Pasted formatting is dropped, since only the plain text is compared, checked and stored.
    m_content->setAcceptRichText(false);
    m_content->setMinimumWidth(180);
    m_content->setMaximumHeight(80);
    text.Row("label_content", tr("Content:"), {m_content});

    FormRows alarm = AddSection(rows, column, frame, 4, "pushButton_alarmOSD", tr("Alarm OSD"), "widget_alarmOSD");
    m_alarmOn = alarm.Check("label_alarmOSDenable", QString(), "checkBox_alarmOSDenable", tr("Enable"));
    m_alarmRow = percentRow(alarm, "label_alarmOSDRow", tr("Row:"), "lineEdit_alarmOSDRow", "label_alarmRowPercent");
    m_alarmCol = percentRow(alarm, "label_alarmOSDCol", tr("Col:"), "lineEdit_alarmOSDCol", "label_alarmColPercent");
    m_alarmColor = alarm.Combo("label_alarmOSDcolor", tr("Color:"), "comboBox_alarmOSDcolor", 180);

    QPushButton* refresh = rows.MakeButton("pushButton_refresh", tr("Refresh"));
    m_tip = AddSaveRow(rows, false, {refresh}).tip;
    rows.Stretch();
    // "Refresh" requests the page again (back to the first channel).
    connect(refresh, &QPushButton::clicked, this, [this]() {
        OnRequestParam();
        ScheduleRead();
    });

    // Filled before the handler below is connected, so that setting up the list does not call
    // ShowCustom when no record has been read.
    FillChoices(m_customId, {{QStringLiteral("1"), 1}, {QStringLiteral("2"), 2}});
    FillChoices(m_customType, {{tr("Text"), 0}});
    FillColours(false);

    connect(m_customId, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int i) {
        // An index of -1 means an emptied list, a change while loading comes from code such as
        // ShowCustom itself, and a list with fewer than two entries is still being filled. None of
        // these is the user's choice.
        if (i < 0 || Watch().IsLoading() || m_customId->count() < 2)
            return;
        ShowCustom(m_customId->itemData(i).toInt());
    });
    FollowChannelChoice(m_preview, m_chn, m_channel);
}

// Rebuilds the four colour lists, with value 9 only when automatic is set. Load calls it before
// the read, because clearing a list loses its selection and the record that arrives then sets it
// again.
void FormParamOsd::FillColours(bool automatic)
{
    QVector<Choice> colours{{tr("Black"), 1}, {tr("Red"), 2}, {tr("White"), 8}};
    if (automatic)
        colours.push_back({tr("Automatic Black and White"), 9});
    LoadingScope loading(this);
    for (QComboBox* c : {m_titleColor, m_timeColor, m_customColor, m_alarmColor}) {
        const FillScope filling(this, {c});
        // Clearing the list and adding its first entry both move the current index and emit change
        // signals, which the two scopes mark as not made by the user.
        c->clear();
        FillChoices(c, colours);
    }
}

void FormParamOsd::BindFields()
{
    auto& b = Bind(m_osd);
    // The list runs by size but the stored numbers do not: Small is 2, Medium 0 and Large 1. The
    // value given with each entry counts, not its position.
    b.Choice(m_font, &R::font_size,
             {{tr("Small"), 2}, {tr("Medium"), 0}, {tr("Large"), 1}, {tr("X-large"), 3}});
    // Places in percent: 0 to 100 (a 16-bit field takes nothing else).
    auto place = [&b](QLineEdit* edit, auto field) { b.UInt(edit, field, 0, 100); };

    // A field inside an area needs a function, since a member pointer such as title_text names a
    // direct member of the record only. The function must return a reference: with a copy, a
    // stored value would never reach the record.
    b.Check(m_titleOn, [](R& r) -> auto& { return r.title.on; });
    b.Text(m_title, &R::title_text, tr("Title is too long!"));
    // The row is the area's y and the column its x, here and for each other area.
    place(m_titleRow, [](R& r) -> auto& { return r.title.y; });
    place(m_titleCol, [](R& r) -> auto& { return r.title.x; });
    // No choices are given, unlike for the font size, because FillColours sets the colour lists
    // again for each camera.
    b.Choice(m_titleColor, [](R& r) -> auto& { return r.title.color; });

    b.Check(m_timeOn, [](R& r) -> auto& { return r.date.on; });
    place(m_timeRow, [](R& r) -> auto& { return r.date.y; });
    place(m_timeCol, [](R& r) -> auto& { return r.date.x; });
    b.Choice(m_timeColor, [](R& r) -> auto& { return r.date.color; });
    // Values 11 to 20 repeat 1 to 10 in the same order with ww added, so a format with ww is its
    // plain one plus 10: 3 and 13 both begin hh:mm:ss DD/MM/YYYY.
    b.Choice(m_timeFormat, &R::date_type,
             {{QStringLiteral("YYYY-MM-DD hh:mm:ss"), 1},   {QStringLiteral("YYYY/MM/DD hh:mm:ss"), 2},
              {QStringLiteral("hh:mm:ss DD/MM/YYYY"), 3},   {QStringLiteral("hh:mm:ss DD-MM-YYYY"), 4},
              {QStringLiteral("hh:mm:ss MM/DD/YYYY"), 5},   {QStringLiteral("hh:mm:ss MM-DD-YYYY"), 6},
              {QStringLiteral("MM/DD/YYYY hh:mm:ss"), 7},   {QStringLiteral("MM-DD-YYYY hh:mm:ss"), 8},
              {QStringLiteral("DD/MM/YYYY hh:mm:ss"), 9},   {QStringLiteral("DD-MM-YYYY hh:mm:ss"), 10},
              {QStringLiteral("YYYY-MM-DD hh:mm:ss ww"), 11}, {QStringLiteral("YYYY/MM/DD hh:mm:ss ww"), 12},
              {QStringLiteral("hh:mm:ss DD/MM/YYYY ww"), 13}, {QStringLiteral("hh:mm:ss DD-MM-YYYY ww"), 14},
              {QStringLiteral("hh:mm:ss MM/DD/YYYY ww"), 15}, {QStringLiteral("hh:mm:ss MM-DD-YYYY ww"), 16},
              {QStringLiteral("MM/DD/YYYY hh:mm:ss ww"), 17}, {QStringLiteral("MM-DD-YYYY hh:mm:ss ww"), 18},
              {QStringLiteral("DD/MM/YYYY hh:mm:ss ww"), 19}, {QStringLiteral("DD-MM-YYYY hh:mm:ss ww"), 20}});
    b.Choice(m_hourFormat, &R::hoursystem, {{QStringLiteral("24"), 0}, {QStringLiteral("12"), 1}});

    // The user area shown (1 or 2): its switch and place always; its colour
    // and text only when it is a text area (bmp 0): a picture area keeps
    // its type, colour and content as read.
    b.Check(m_customOn, [this](R& r) -> auto& { return Custom(r, m_customShown).on; });
    // The lambda holds the page, not the area number, so m_customShown is looked up at each call.
    // After ShowCustom(2) the same edit stands for the second area.
    place(m_customRow, [this](R& r) -> auto& { return Custom(r, m_customShown).y; });
    place(m_customCol, [this](R& r) -> auto& { return Custom(r, m_customShown).x; });
    // Colour and text share one hand-written binding because both depend on the area's bmp. Its
    // three functions show the area, store the controls and check the content; showing goes
    // through ShowCustom, which fills the whole section.
    b.Field(
        m_customColor,
        [this](const R& r) { ShowCustom(m_customShown); Q_UNUSED(r) },
        [this](R& r) {
            _ZVK_OSD_AREA_S& area = Custom(r, m_customShown);
            if (area.bmp != 0)
                return;
            // A colour missing from the list must survive a save. If 9 was read and the list
            // offers 1, 2 and 8, nothing matched and 9 stays in the record; once the user picks
            // Red, the change is seen and 2 is stored.
            if (m_customColorMatched || IsChanged(m_customColor))
                area.color = uint32_t(CurrentValue(m_customColor));
            // The text as read stays in the record until the user edits it.
            if (m_content->toPlainText() != m_contentShown)
                fieldtext::Put(CustomText(r, m_customShown), m_content->toPlainText());
        },
        [this]() {
            const _ZVK_OSD_AREA_S& area = Custom(*m_osd, m_customShown);
            // The length is checked only for a text area whose content the user has edited. Text
            // that goes back as read is not judged, so it cannot block the saving of other fields.
            if (area.bmp == 0 && m_content->toPlainText() != m_contentShown
                && !fieldtext::Fits(m_content->toPlainText(), ZVK_OSD_TEXT_LEN))
                return tr("Content is too long!");
            return QString();
        })
        .Writes([this](R& r) -> auto& { return Custom(r, m_customShown).color; },
                [this](R& r) -> auto& { return CustomText(r, m_customShown); })
        .Judges({m_content});

    b.Check(m_alarmOn, [](R& r) -> auto& { return r.alarm.on; });
    place(m_alarmRow, [](R& r) -> auto& { return r.alarm.y; });
    place(m_alarmCol, [](R& r) -> auto& { return r.alarm.x; });
    b.Choice(m_alarmColor, [](R& r) -> auto& { return r.alarm.color; });

    // Named here because one binding covers both the colour and the content, and the ID list
    // stands for no field of the record.
    Watch().WatchChanges({m_customColor, m_content, m_customId});

    // The switches and the font size save at once when the user changes
    // them (never on a read). Connected after the bindings, whose watch
    // marks the control as the user's first: a font size the list lacks
    // (outside 0 to 3) goes back as read unless the user picked one, so
    // the save must see the pick as made.
    for (QCheckBox* box : {m_titleOn, m_timeOn, m_customOn, m_alarmOn})
        connect(box, &QCheckBox::clicked, this, [this]() { on_pushButton_save_clicked(); });
    // Unlike a check box's clicked signal, this one is also emitted when code sets the index, so
    // the handler must turn away loads and a record not yet read.
    connect(m_font, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int i) {
        if (i < 0 || Watch().IsLoading() || !m_osd.IsRead())
            return;
        on_pushButton_save_clicked();
    });
}

// Shows user area id (1 or 2) of the record in the custom controls.
void FormParamOsd::ShowCustom(int id)
{
    // An item without data converts to 0 and ends here, before m_customShown can take a number
    // that no user area has.
    if (id != 1 && id != 2)
        return;
    // All controls below are set by code, and without the scope their change signals would pass
    // for the user's edits.
    LoadingScope loading(this);
    m_customShown = id;
    R& r = *m_osd;
    const _ZVK_OSD_AREA_S& area = Custom(r, id);
    {
        const FillScope filling(this, {m_customId});
        // Load sets m_customShown back to 1 without touching the list, so the list may still show
        // 2 when the record arrives.
        SelectValue(m_customId, id);
    }
    SelectValue(m_customType, area.bmp);
    // Only the value 1 shows as checked; any other number shows as off.
    m_customOn->setChecked(area.on == 1);
    m_customRow->setText(QString::number(area.y));
    m_customCol->setText(QString::number(area.x));
    const bool text = area.bmp == 0;
    m_customText->setVisible(text);
    // For a picture area, the colour match and the shown text keep what the last text area left.
    // That does no harm, because the store and check functions test bmp before they use either.
    if (text) {
        m_customColorMatched = SelectValue(m_customColor, int(area.color));
        // Line breaks are the text's own; the rest of each line is shown in
        // its neutral form (a camera's control or bidirectional characters
        // as visible escapes).
        QStringList lines = fieldtext::Get(CustomText(r, id)).split(QLatin1Char('\n'));
        for (QString& line : lines)
            line = fennick::ShownCameraText(line);
        // Kept for comparison with the editor. Escapes can make the shown text differ from the
        // record's, so comparing with the record would find an edit where there was none and store
        // the escapes as text.
        m_contentShown = lines.join(QLatin1Char('\n'));
        m_content->setPlainText(m_contentShown);
    }
}

// ---------------------------------------------------------------------------
// Request, load and the preview

void FormParamOsd::UpdateMac(const QString& mac)
{
    ParamForm::UpdateMac(mac);
    // The preview is a separate object and would otherwise stay with the camera it was given
    // before.
    m_preview->UpdateMac(mac);
}

void FormParamOsd::OnRequestParam()
{
    // Runs on the RequestParam signal and on Refresh, so both start from the same channel setup.
    RequestPreviewChannels(m_preview, m_chn, m_chnRow, m_channel, QStringLiteral("1"));
}

void FormParamOsd::Load()
{
    CloseSections();
    // Set before the read starts, since the binding shows whichever area m_customShown names when
    // the record arrives.
    m_customShown = 1;
    // The automatic colour needs a newer firmware (login-time data).
    if (const QSharedPointer<DeviceObject> camera = Camera()) {
        _ZVK_EVENT_DEVICE_INFO_EX info{};
        camera->GetSearchInfo(&info);
        // The version may fill its array with no closing zero; qstrnlen stops at the array's size,
        // so nothing past it is read.
        const QByteArray version(info.SoftwareVer, int(qstrnlen(info.SoftwareVer, sizeof info.SoftwareVer)));
        // The result of this version test decides whether colour 9 is offered. With no camera
        // object the lists stay as they were.
        FillColours(HCommon::IsSupportWifi(QString::fromLatin1(version)));
    }
    // The preview waits for the read's follow-up because OpenPreview gives the record to the box
    // editor.
    Read(m_osd, Key()).Then([this]() {
        {
            // Resetting the preview's choice boxes is not a user's choice and must not be handled
            // as one.
            LoadingScope loading(this);
            m_preview->ResetChoices();
        }
        OpenPreview();
    });
}

void FormParamOsd::OpenPreview()
{
    // Stays false until the boxes are placed, so a callback during the setup, or after an early
    // return, is ignored by UpdateOsdPosition and not saved as a drag.
    m_previewOpen = false;
    if (!m_preview->Open(Mac(), m_channel))
        return;
    FFmpegWidget* w = m_preview->widget();
    if (!w)
        return;
    w->osdEditor().setCallback(&DrawEvent, this);
    w->osdEditor().setOn(true);
    overlayrecords::SetOsdAreas(w->osdEditor(), &*m_osd);
    w->update();
    m_previewOpen = true;
}

void FormParamOsd::Saved()
{
    // Typed places must reach the boxes too. UpdateOsdPosition finds a dragged box by comparing it
    // with the record, so a box left at its old place would look dragged at the next callback.
    // Without a preview there is nothing to move.
    if (FFmpegWidget* w = m_preview->widget()) {
        overlayrecords::SetOsdAreas(w->osdEditor(), &*m_osd);
        w->update();
    }
}

void FormParamOsd::on_pushButton_save_clicked()
{
    // The save button, the switches, the font list and a dragged box all come through here. The
    // empty function adds no change of its own, and the boxes are placed again only when the
    // outcome is Written.
    Save(m_osd, [](R&) {}, SaveTo::At(Key()).Tip(m_tip)).Done([this](Outcome o) {
        if (o == Outcome::Written)
            Saved();
    });
}

// Names the x and y of the five areas, ten fields in all, as those a drag may change. Switches,
// colours and texts are left out, so a drag does not claim them as edited.
RecordBinding<FormParamOsd::R>::Ranges FormParamOsd::PlaceFields() const
{
    // A box's place is the user's whole once dragged: its column and its row
    // each.
    using B = RecordBinding<R>;
    const R& r = *m_osd;
    B::Ranges fields;
    // The loop uses pointers because FieldOf needs a member of this very record; a copied area
    // would lie outside it.
    for (const _ZVK_OSD_AREA_S* area : {&r.date, &r.title, &r.custom1, &r.custom2, &r.alarm}) {
        fields.push_back(B::FieldOf(r, area->x));
        fields.push_back(B::FieldOf(r, area->y));
    }
    return fields;
}

void FormParamOsd::UpdateOsdPosition(void* items)
{
    if (!items || !m_previewOpen || !m_osd.IsRead())
        return;
    // The untyped pointer carries no check, so the cast holds only while the editor passes a
    // vector of OsdItem.
    const auto* boxes = static_cast<const QVector<OsdItem>*>(items);
    // The editor hands every box; the one the user dragged is the one not
    // where the record put it (a place beyond the editor's range shows at
    // its end). Only that box's place is the user's edit: the others go
    // back as read.
    auto shown = [](int v) { return std::clamp(v, 0, int(kMaxPlace)); };
    {
        // The setText calls below write what the record already holds and must not count as
        // typing.
        LoadingScope loading(this);
        Bind(m_osd).Edit([&](R& r) {
            for (const OsdItem& item : *boxes) {
                // Clamped before the cast to 16 unsigned bits: -3 becomes 0, where the cast alone
                // would give 65533, and 97 becomes 95.
                const uint16_t x = uint16_t(std::clamp(int(item.x), 0, kMaxPlace));
                const uint16_t y = uint16_t(std::clamp(int(item.y), 0, kMaxPlace));
                QLineEdit* row = nullptr;
                QLineEdit* col = nullptr;
                _ZVK_OSD_AREA_S* area = nullptr;
                switch (item.id) {
                case 0: area = &r.date; row = m_timeRow; col = m_timeCol; break;
                case 1: area = &r.title; row = m_titleRow; col = m_titleCol; break;
                case 2:
                case 3:
                    area = item.id == 2 ? &r.custom1 : &r.custom2;
                    // Box ids 2 and 3 are user areas 1 and 2, hence the minus 1. If the dragged
                    // area is not the one in the controls, row and col stay null and only the
                    // record changes.
                    if (m_customShown == item.id - 1) {
                        row = m_customRow;
                        col = m_customCol;
                    }
                    break;
                case 4: area = &r.alarm; row = m_alarmRow; col = m_alarmCol; break;
                // Goes on to the next box of the loop, so area is set for all code after the
                // switch.
                default: continue;
                }
                // An area at x 98, y 10 has its box at 95, 10, which counts as not moved, so 98 is
                // kept. Dragged to 40, 10, the box differs and both numbers are taken.
                if (int(item.x) == shown(area->x) && int(item.y) == shown(area->y))
                    continue;
                area->x = x;
                area->y = y;
                if (row && col) {
                    // The edits follow the record, so that the save finds the same place in the
                    // bound controls.
                    row->setText(QString::number(y));
                    col->setText(QString::number(x));
                }
            }
        }, PlaceFields());
    }
    // Runs after the loading scope has ended, with the record and the edits already holding the
    // new place.
    on_pushButton_save_clicked();
}
