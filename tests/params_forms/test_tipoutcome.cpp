// A save's outcome belongs to that save: a new save clears the previous
// outcome at once, while it runs, and shows its own at its end.
#include "forms_support.h"

#include "params/formparamonvif.h"
#include "params/paramform.h"
#include "params/parampages.h"
#include "ui/tiplabel.h"

#include <memory>

TEST(SaveOutcome, ANewSaveClearsThePreviousOutcomeAtOnce)
{
    FormsFixture f(1);
    FormParamOnvif form(nullptr, &f.app);
    f.show(form, 1);
    Click(form, "pushButton_save");
    ASSERT_EQ(TipText(form), "Configuration success!");

    // The next save is held at the camera and then refused.
    f.sdk.writeResult[IpOf(1)] = 0x81F03;
    f.sdk.writeGate.Close();
    Find<QPushButton>(form, "pushButton_save")->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.sdk.writeGate.Waiting() == 1; }, 20000));
    EXPECT_EQ(TipText(form), "") << "the last save's success stood beside a save under way";
    f.sdk.writeGate.Open();
    EXPECT_TRUE(WaitIdle(form));
    FormsFixture::settle();
    EXPECT_EQ(TipText(form), "Configuration failure!");
}

// An operation under way keeps its tip: only an outcome is cleared.
TEST(SaveOutcome, AnOperationUnderWayKeepsItsTip)
{
    QLabel label;
    label.setObjectName("label_tipMessage");
    TipLabel tip(&label);
    tip.Busy("Formatting...");
    tip.ClearOutcome();
    EXPECT_EQ(label.text(), "Formatting...");
    tip.Success();
    tip.ClearOutcome();
    EXPECT_EQ(label.text(), "");
}

// Every page of the list whose Save shows "Configuration success!": the
// page read again with every read failing, its next Save is refused with
// "Failed to get parameters!", and the tip no longer says the earlier
// save's success beside that refusal.
TEST(SaveOutcome, ARefusalSaidInABoxLeavesNoEarlierSuccess)
{
    NoPlay noPlay;
    QStringList checked;
    for (const params::PageRow& row : params::kPages) {
        if (!row.factory)
            continue;
        SCOPED_TRACE(row.title);
        FormsFixture f(1);
        std::unique_ptr<ParamForm> form(row.factory(nullptr, &f.app));
        if (!form->findChild<QAbstractButton*>(QStringLiteral("pushButton_save")))
            continue;
        // No tip clears itself while the case runs.
        for (TipLabel* tip : form->findChildren<TipLabel*>())
            tip->SetShowMs(600000);
        f.show(*form, 1);
        Click(*form, "pushButton_save");
        FormsFixture::settle();
        EXPECT_TRUE(WaitIdle(*form));
        auto* label = form->findChild<QLabel*>(QStringLiteral("label_tipMessage"));
        if (!label || label->text() != "Configuration success!")
            continue;
#define VANTREL_FAIL_READ(cfg, ...) \
        if (cfg != ZVK_CFG_SYSINFO) \
            f.sdk.FailRead(IpOf(1), cfg, ZVK_RESULT(0x81F04));
        VANTREL_ZVK_CONFIG_TYPES(VANTREL_FAIL_READ)
#undef VANTREL_FAIL_READ
        f.show(*form, 1);
        f.boxes.clear();
        f.sdk.clearLog();
        Click(*form, "pushButton_save");
        EXPECT_TRUE(f.sdk.writes().empty());
        EXPECT_NE(label->text(), "Configuration success!");
        if (f.boxes.texts().contains("Setup Parameters/Failed to get parameters!"))
            checked << QString::fromLatin1(row.title);
    }
    // The refusal in a box came on a good part of the list.
    EXPECT_GE(checked.size(), 10) << checked.join(", ").toStdString();
}
