// FormHost: what the jobs and saves of a form ask of the form that holds
// them. The form base is three layers, each calling only downward: the
// records and their edits (formrecord.h, fieldbinding.h, cameraform_watch.h,
// cameraform_records.h: no camera, no job), the jobs and saves
// (formjob.h, cameraform_jobs.h, cameraform_write.h: the camera's lane, the
// writes and the reads after them), and the widget that holds both
// (CameraForm, the one host). The jobs reach the form only through this
// interface: its read, its boxes, the button whose click runs now.
#pragma once

class CameraFormJobs;
class CameraFormWrite;
class QAbstractButton;
class QString;
class QWidget;

class FormHost
{
public:
    // The form's widget: the parent of its boxes, labels and timers; a
    // QPointer to it says whether the form (and every part of it) lives.
    virtual QWidget& HostWidget() = 0;
    // The form's read (its Load), made by a read round.
    virtual void LoadForm() = 0;
    // Every job of the form is over (the form's JobEnded).
    virtual void JobsOver() = 0;
    // The form's information box, and a question box (true for "yes").
    virtual void Inform(const QString& title, const QString& text) = 0;
    virtual bool Ask(const QString& title, const QString& text) = 0;
    // What the form calls control for the user (the label of its row, a
    // check box's text); empty when it names none.
    virtual QString ControlName(const QWidget* control) const = 0;
    // The button whose click runs the slot that runs now (a save's click),
    // or null for a save that a job's step or another save's end makes.
    virtual QAbstractButton* ClickedButton() const = 0;
    // The form's jobs and saves.
    virtual CameraFormJobs& HostJobs() = 0;
    virtual CameraFormWrite& HostWrites() = 0;

    // The host of w: w itself, or its nearest ancestor that is one (null
    // when none is).
    static FormHost* Of(QWidget* w);

protected:
    ~FormHost() = default;
};
