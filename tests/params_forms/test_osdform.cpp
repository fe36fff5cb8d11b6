// "OSD": what a read shows, what a save sends (the edited fields, the rest
// as read), Row and Col refused outside 0 to 100, a picture user area kept
// as read, the switches saving at once, and a drag on the preview saving
// the dragged places. Nothing is played: the preview's start is replaced.
#include "forms_support.h"

#include "params/formparamosd.h"
#include "params/mediapreview.h"
#include "video/ffmpegwidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTextEdit>

#include <cstring>

namespace {

using R = FormParamOsd::R;

void PutText(char (&field)[ZVK_OSD_TEXT_LEN], const char* text)
{
    std::memset(field, 0, sizeof field);
    std::strncpy(field, text, sizeof field - 1);
}

R OsdRecord()
{
    R r{};
    r.date = {1, 0, 2, 10, 5, 40, 6};
    r.title = {1, 0, 8, 70, 90, 28, 6};
    r.custom1 = {0, 0, 1, 2, 80, 30, 6};
    r.custom2 = {1, 1, 0x123456, 3, 86, 30, 6};   // a picture area
    r.alarm = {0, 0, 2, 70, 2, 28, 6};
    r.date_type = 9;
    PutText(r.title_text, "Gate");
    PutText(r.custom1_text, "Lab one");
    PutText(r.custom2_text, "logo.bmp");
    r.font_size = 1;
    r.transparency = 33;
    r.transparencybg = 50;
    r.rotate = 2;
    r.hoursystem = 1;
    r.fontinvertcolorhigh = 200;
    r.fontinvertcolorlow = 60;
    return r;
}

std::function<void(FormsSdk&)> Script(R record = OsdRecord())
{
    return [record](FormsSdk& sdk) {
        for (int n = 1; n <= 2; ++n) {
            _ZVK_SYS_INFO_S info{};
            info.streamnum = 3;
            info.channelnum = 1;
            sdk.Put<ZVK_CFG_SYSINFO>(IpOf(n), info);
            _ZVK_RTSP_CFG_S rtsp{};
            rtsp.port = 554;
            sdk.Put<ZVK_CFG_RTSP>(IpOf(n), rtsp);
            sdk.Put<ZVK_CFG_OSD>(IpOf(n), record);
        }
    };
}

void Show(FormsFixture& f, FormParamOsd& form)
{
    form.resize(1000, 700);
    form.show();
    f.show(form, 1);
    ASSERT_TRUE(WaitIdle(form));
    FormsFixture::settle();
}

std::vector<R> Sent(FormsSdk& sdk)
{
    std::vector<R> out;
    for (const auto& w : sdk.writes()) {
        if (w.type != ZVK_CFG_OSD)
            continue;
        R r;
        std::memcpy(&r, w.bytes.data(), sizeof r);
        out.push_back(r);
    }
    return out;
}

bool Same(const R& a, const R& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(OsdForm, ReadShowsEveryFieldAndNeverWrites)
{
    NoPlay preview;
    FormsFixture f(1, Script());
    FormParamOsd form(nullptr, &f.app);
    Show(f, form);
    EXPECT_TRUE(f.sdk.writes().empty());
    struct Shown
    {
        const char* name;
        QString text;
    };
    const Shown shown[] = {
        {"comboBox_font", "Large"},          {"lineEdit_title", "Gate"},
        {"lineEdit_titleRow", "90"},         {"lineEdit_titleCol", "70"},
        {"comboBox_titleColor", "White"},    {"lineEdit_timeRow", "5"},
        {"lineEdit_timeCol", "10"},          {"comboBox_timeColor", "Red"},
        {"comboBox_timeFormat", "DD/MM/YYYY hh:mm:ss"}, {"comboBox_hourFormat", "12"},
        {"comboBox_customId", "1"},          {"lineEdit_customRow", "80"},
        {"comboBox_customColor", "Black"},   {"textEdit_customText", "Lab one"},
        {"lineEdit_alarmOSDRow", "2"},       {"comboBox_alarmOSDcolor", "Red"},
    };
    for (const Shown& s : shown) {
        QWidget* w = form.findChild<QWidget*>(QString::fromLatin1(s.name));
        ASSERT_TRUE(w) << s.name;
        QString text;
        if (auto* c = qobject_cast<QComboBox*>(w))
            text = c->currentText();
        else if (auto* e = qobject_cast<QLineEdit*>(w))
            text = e->text();
        else if (auto* t = qobject_cast<QTextEdit*>(w))
            text = t->toPlainText();
        EXPECT_EQ(text, s.text) << s.name;
    }
    EXPECT_TRUE(Find<QCheckBox>(form, "checkBox_enableTitle")->isChecked());
    EXPECT_FALSE(Find<QCheckBox>(form, "checkBox_customEnable")->isChecked());
    // The preview's boxes: the areas that are on.
    ASSERT_TRUE(form.IsPreviewOpen());
    const QVector<OsdItem>& boxes = form.Preview()->widget()->osdEditor().items();
    ASSERT_EQ(boxes.size(), 3);
    EXPECT_EQ(boxes[0].id, 0);
    EXPECT_EQ(boxes[1].id, 1);
    EXPECT_EQ(boxes[2].id, 3);
}

TEST(OsdForm, SaveSendsTheEditsAndTheRestAsRead)
{
    struct Case
    {
        const char* name;
        std::function<void(FormParamOsd&)> edit;
        std::function<void(R&)> expect;
    };
    const Case cases[] = {
        {"nothing edited", [](FormParamOsd&) {}, [](R&) {}},
        {"title place and text",
         [](FormParamOsd& form) {
             Find<QLineEdit>(form, "lineEdit_titleRow")->setText("12");
             Find<QLineEdit>(form, "lineEdit_titleCol")->setText("34");
             Find<QLineEdit>(form, "lineEdit_title")->setText("North gate");
         },
         [](R& r) {
             r.title.y = 12;
             r.title.x = 34;
             PutText(r.title_text, "North gate");
         }},
        {"user area 1 text and colour",
         [](FormParamOsd& form) {
             Find<QTextEdit>(form, "textEdit_customText")->setPlainText("Hall");
             Find<QComboBox>(form, "comboBox_customColor")->setCurrentIndex(1);   // Red
         },
         [](R& r) {
             PutText(r.custom1_text, "Hall");
             r.custom1.color = 2;
         }},
        // A picture area: its switch and place are edited, its type, colour
        // and content go back as read.
        {"picture area 2",
         [](FormParamOsd& form) {
             Find<QComboBox>(form, "comboBox_customId")->setCurrentIndex(1);
             Find<QLineEdit>(form, "lineEdit_customRow")->setText("50");
         },
         [](R& r) { r.custom2.y = 50; }},
    };
    for (const Case& c : cases) {
        NoPlay preview;
        FormsFixture f(1, Script());
        FormParamOsd form(nullptr, &f.app);
        Show(f, form);
        c.edit(form);
        Click(form, "pushButton_save");
        const std::vector<R> sent = Sent(f.sdk);
        ASSERT_EQ(sent.size(), 1u) << c.name;
        R expected = OsdRecord();
        c.expect(expected);
        EXPECT_TRUE(Same(sent[0], expected)) << c.name;
        EXPECT_EQ(sent[0].custom2.bmp, 1) << c.name << ": the picture area keeps its type";
        EXPECT_EQ(Find<QLabel>(form, "label_tipMessage")->text(), "Configuration success!") << c.name;
    }
}

// A user area's text from the camera: each line shown in its neutral form
// (a right-to-left override or a bell as a visible escape, the line breaks
// kept), and an untouched save sends the bytes as read; a typed text goes as
// typed.
TEST(OsdForm, CameraTextShownNeutralAndSentBackAsRead)
{
    const struct
    {
        const char* name;
        const char* bytes;
        const char* shown;
    } cases[] = {
        {"right-to-left override", "\xE2\x80\xAEgnp.exe", "\\u202Egnp.exe"},
        {"bell and two lines", "Hall\x07\nDoor", "Hall\\u0007\nDoor"},
        {"markup", "<b>x</b>", "<b>x</b>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        R read = OsdRecord();
        PutText(read.custom1_text, c.bytes);
        for (const bool typed : {false, true}) {
            NoPlay preview;
            FormsFixture f(1, Script(read));
            FormParamOsd form(nullptr, &f.app);
            Show(f, form);
            auto* content = Find<QTextEdit>(form, "textEdit_customText");
            EXPECT_EQ(content->toPlainText(), QString::fromUtf8(c.shown));
            if (typed)
                content->setPlainText("Hall");
            Click(form, "pushButton_save");
            const std::vector<R> sent = Sent(f.sdk);
            ASSERT_EQ(sent.size(), 1u);
            R expected = read;
            if (typed)
                PutText(expected.custom1_text, "Hall");
            EXPECT_TRUE(Same(sent[0], expected)) << (typed ? "typed" : "untouched");
        }
    }
}

TEST(OsdForm, RowAndColOutsideZeroToHundredAreRefused)
{
    const char* bad[] = {"-5", "70000", "101", "abc", ""};
    for (const char* text : bad) {
        NoPlay preview;
        FormsFixture f(1, Script());
        FormParamOsd form(nullptr, &f.app);
        Show(f, form);
        // The validator keeps out what cannot be typed; a text set anyway is
        // still refused at the save.
        auto* row = Find<QLineEdit>(form, "lineEdit_alarmOSDRow");
        row->setValidator(nullptr);
        row->setText(QString::fromLatin1(text));
        Click(form, "pushButton_save");
        EXPECT_TRUE(Sent(f.sdk).empty()) << text;
        EXPECT_EQ(Find<QLabel>(form, "label_tipMessage")->text(), "Please enter a number from 0 to 100!") << text;
    }
}

TEST(OsdForm, SwitchesSaveAtOnceAndTheBoxesFollow)
{
    NoPlay preview;
    FormsFixture f(1, Script());
    FormParamOsd form(nullptr, &f.app);
    Show(f, form);
    Click(form, "checkBox_alarmOSDenable");
    std::vector<R> sent = Sent(f.sdk);
    ASSERT_EQ(sent.size(), 1u);
    R expected = OsdRecord();
    expected.alarm.on = 1;
    EXPECT_TRUE(Same(sent[0], expected));
    EXPECT_EQ(form.Preview()->widget()->osdEditor().items().size(), 4) << "the alarm's box after the save";
    // Nothing checked: the box says so and nothing is sent.
    f.checkOnly(0);
    Click(form, "checkBox_enableTitle");
    EXPECT_EQ(Sent(f.sdk).size(), 1u);
    EXPECT_EQ(f.boxes.texts().last(), "Setup Parameters/Please check the device!");
}

// The font size saves at once; on a camera whose font size the list lacks
// (outside 0 to 3) the first pick is the user's and is written, and the
// load itself writes nothing.
TEST(OsdForm, FontSizePickSavesAtOnce)
{
    for (uint32_t stored : {1u, 7u}) {
        SCOPED_TRACE(stored);
        NoPlay preview;
        R record = OsdRecord();
        record.font_size = stored;
        FormsFixture f(1, Script(record));
        FormParamOsd form(nullptr, &f.app);
        Show(f, form);
        EXPECT_TRUE(Sent(f.sdk).empty());
        auto* font = Find<QComboBox>(form, "comboBox_font");
        // "X-large", or "Large" where the list shows the nearest, X-large,
        // for a size it lacks.
        const int pick = CurrentValue(font) == 3 ? 2 : 3;
        font->setCurrentIndex(font->findData(pick));
        ASSERT_TRUE(WaitIdle(form));
        FormsFixture::settle();
        const std::vector<R> sent = Sent(f.sdk);
        ASSERT_EQ(sent.size(), 1u);
        R expected = record;
        expected.font_size = uint32_t(pick);
        EXPECT_TRUE(Same(sent[0], expected)) << "font size sent " << sent[0].font_size;
    }
}

TEST(OsdForm, ADragSavesTheDraggedPlaces)
{
    NoPlay preview;
    FormsFixture f(1, Script());
    FormParamOsd form(nullptr, &f.app);
    Show(f, form);
    QVector<OsdItem> boxes = form.Preview()->widget()->osdEditor().items();
    ASSERT_EQ(boxes.size(), 3);
    boxes[1].x = 95;   // the title to the right edge
    boxes[1].y = 40;
    boxes[2].x = 20;   // user area 2 while "1" is shown
    boxes[2].y = 30;
    DrawEvent(0, &boxes, &form);
    ASSERT_TRUE(WaitIdle(form));
    FormsFixture::settle();
    const std::vector<R> sent = Sent(f.sdk);
    ASSERT_EQ(sent.size(), 1u);
    R expected = OsdRecord();
    expected.title.x = 95;
    expected.title.y = 40;
    expected.custom2.x = 20;
    expected.custom2.y = 30;
    EXPECT_TRUE(Same(sent[0], expected));
    EXPECT_EQ(Find<QLineEdit>(form, "lineEdit_titleCol")->text(), "95");
    EXPECT_EQ(Find<QLineEdit>(form, "lineEdit_customRow")->text(), "80") << "area 1 still shown";
    // Before a read, or with no preview, a drag changes nothing.
    FormParamOsd other(nullptr, &f.app);
    DrawEvent(0, &boxes, &other);
    EXPECT_EQ(Sent(f.sdk).size(), 1u);
}

}  // namespace

namespace {

// A drag of one box sends that box's place alone: the other shown boxes go
// back as read, a place beyond the editor's range (shown at its end)
// included.
TEST(OsdForm, ADragOfOneBoxLeavesTheOthersAsRead)
{
    NoPlay preview;
    R stored = OsdRecord();
    stored.date.x = 120;    // beyond 95: shown at the end
    stored.date.y = 99;
    stored.custom2.x = 97;
    FormsFixture f(1, Script(stored));
    FormParamOsd form(nullptr, &f.app);
    Show(f, form);
    QVector<OsdItem> boxes = form.Preview()->widget()->osdEditor().items();
    ASSERT_EQ(boxes.size(), 3);
    int title = -1;
    for (int i = 0; i < boxes.size(); ++i)
        if (boxes[i].id == 1)
            title = i;
    ASSERT_GE(title, 0);
    boxes[title].x = 30;
    boxes[title].y = 40;
    DrawEvent(0, &boxes, &form);
    ASSERT_TRUE(WaitIdle(form));
    FormsFixture::settle();
    const std::vector<R> sent = Sent(f.sdk);
    ASSERT_EQ(sent.size(), 1u);
    R expected = stored;
    expected.title.x = 30;
    expected.title.y = 40;
    EXPECT_EQ(sent[0].date.x, 120);
    EXPECT_EQ(sent[0].date.y, 99);
    EXPECT_EQ(sent[0].custom2.x, 97);
    EXPECT_TRUE(Same(sent[0], expected));
}

}  // namespace
