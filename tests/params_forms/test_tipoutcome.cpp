// A save's outcome belongs to that save: a new save clears the previous
// outcome at once, while it runs, and shows its own at its end.
#include "forms_support.h"

#include "params/formparamonvif.h"
#include "ui/tiplabel.h"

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
