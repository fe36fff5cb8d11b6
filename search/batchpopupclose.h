// BatchPopupClose: the close of a batch tool's pop-up (the password change,
// the address assignment) while its run goes on: the desktop's close,
// Alt+F4, the title bar's button, the pop-up's own Cancel. As the program's
// close, it asks first: "<tool> is running. Cancel it and close the
// window?" (the desktop's close of that question joins it, as the program's
// own question has it). "No" keeps the pop-up and its run. "Yes" stops the
// run between two cameras: the pop-up stays, disabled, until the camera
// being written has answered; then the run's report is logged, a box names
// the cameras written and those not written or without an answer (when
// there are any), and the pop-up's window closes. While the program closes
// nothing is asked here: the program's close stops the run itself and names
// it in its own report.
//
// GUI thread. The pop-up owns it and calls it from its closeEvent and at
// its run's end.
#pragma once

#include <QCoreApplication>

class CBatchJob;
class QWidget;

class BatchPopupClose
{
    Q_DECLARE_TR_FUNCTIONS(BatchPopupClose)

public:
    BatchPopupClose(QWidget* popup, CBatchJob* job) : m_popup(popup), m_job(job) {}

    // From the pop-up's closeEvent: true when the pop-up may close now (no
    // run, or the program closes); false when the close is refused (the user
    // keeps the run) or waits for the run's end.
    bool allowClose();
    // From the pop-up's handler of its run's end, after its own outcome:
    // true when a close waited for it (the report was given and the window
    // closed).
    bool runEnded();
    // A close waits for the run's end.
    bool closing() const { return m_closeAfterRun; }

private:
    void report();
    void closeWindow();

    QWidget* const m_popup;
    CBatchJob* const m_job;
    bool m_closeAfterRun = false;
    bool m_closingNow = false;
};
