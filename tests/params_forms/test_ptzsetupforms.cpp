// The PTZ group's record pages: digital zoom, PTZ setup, special presets.
#include "forms_support.h"

#include "params/formparamdigitalzoom.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace {

using Zoom = zvk::ConfigRecordT<ZVK_CFG_DIGIT_PTZ>;

QStringList Items(QComboBox* combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i);
    return out;
}

}  // namespace

// What a read shows: the multiples 1 to the camera's level count, bounded at
// 255 whatever count it reports; a multiple the list lacks shows "1"; what a
// save sends: the two controls, nothing else of the record changes.
TEST(DigitalZoomForm, LevelsReadAndSave)
{
    struct Case
    {
        int32_t levels;
        uint8_t multiple;
        int items;
        QString shown;
        int saved;   // multiple sent by an untouched save
    };
    const Case cases[] = {
        {4, 3, 4, "3", 3},
        {4, 9, 4, "1", 1},
        {0, 2, 0, "", 0},
        {-5, 2, 0, "", 0},
        {1000000, 200, 255, "200", 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levels);
        FormsFixture f(1, [&](FormsSdk& sdk) {
            _ZVK_CAPABILITY_SYS_MODULE_S cap{};
            cap.valid = 1;
            cap.sys_cap_digitptz = 1;
            cap.sys_cap_digitptz_level_num = c.levels;
            sdk.Put<ZVK_CFG_SYS_CAPABILITY>(IpOf(1), cap);
            Zoom zoom{};
            zoom.enable = 1;
            zoom.multiple = c.multiple;
            sdk.Put<ZVK_CFG_DIGIT_PTZ>(IpOf(1), zoom);
        });
        FormParamDigitalZoom form(nullptr, &f.app);
        f.show(form, 1);
        auto* combo = Find<QComboBox>(form, "comboBox_maxMultiple");
        EXPECT_EQ(combo->count(), c.items);
        EXPECT_EQ(combo->currentText(), c.shown);
        EXPECT_TRUE(Find<QCheckBox>(form, "checkBox_enable")->isChecked());
        Find<QCheckBox>(form, "checkBox_enable")->setChecked(false);
        Click(form, "pushButton_save");
        const auto writes = f.sdk.writes();
        ASSERT_EQ(writes.size(), 1u);
        Zoom sent;
        std::memcpy(&sent, writes[0].bytes.data(), sizeof sent);
        EXPECT_EQ(sent.enable, 0);
        EXPECT_EQ(sent.multiple, c.saved);
        EXPECT_EQ(Find<QLabel>(form, "label_tipMessage")->text(), "Configuration success!");
    }
    FormsFixture f(1, [](FormsSdk& sdk) {
        _ZVK_CAPABILITY_SYS_MODULE_S cap{};
        cap.valid = 1;
        cap.sys_cap_digitptz_level_num = 3;
        sdk.Put<ZVK_CFG_SYS_CAPABILITY>(IpOf(1), cap);
    });
    FormParamDigitalZoom form(nullptr, &f.app);
    f.show(form, 1);
    EXPECT_EQ(Items(Find<QComboBox>(form, "comboBox_maxMultiple")), QStringList({"1", "2", "3"}));
}

// Refusals: no camera checked; no good read.
TEST(DigitalZoomForm, Refusals)
{
    FormsFixture f(1);
    f.sdk.FailRead(IpOf(1), ZVK_CFG_DIGIT_PTZ, 0x81F04);
    FormParamDigitalZoom form(nullptr, &f.app);
    f.show(form, 1);
    Click(form, "pushButton_save");
    f.checkOnly(0);
    Click(form, "pushButton_save");
    EXPECT_TRUE(f.sdk.writes().empty());
    EXPECT_EQ(f.boxes.texts(), QStringList({"Get Parameters/Failed to get parameters!",
                                            "Setup Parameters/Failed to get parameters!",
                                            "Setup Parameters/Please check the device!"}));
}
