#pragma once

#include "formrecord.h"

#include "sdk/zvknet.h"

#include <QString>

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

class RecordBindingBase;
class TipLabel;

// Where a save or command goes, and at which key it writes.
struct SaveTo
{
    enum class Target
    {
        Checked,   // the controller's batch: every checked and logged-in camera
        Focus,     // the camera of Mac() alone
    };

    ParamKey read;          // the key the record was read at (its tag)
    ParamKey write;         // the key written (the read key unless Writing)
    bool ownWrite = false;
    int entry = -1;         // list types: the entry of the read list written
    Target target = Target::Checked;
    TipLabel* tip = nullptr;
    // What a batch over several cameras is called while it runs (the
    // controller's busy work, the stop's report); empty: a save
    // (CameraFormWrite::BatchName). A command gives its own name.
    QString what;
    // When set, receives the camera's result code of a write to the camera
    // in focus (or the batch's), for forms that tell a refusal from a
    // camera that did not answer.
    std::shared_ptr<ZVK_RESULT> result;
    // The bindings of the record whose edits this save sends (a page that
    // saves groups of one record's fields apart); unless ownCarry, all of
    // them (a save that carries none: CarryingNone).
    std::vector<RecordBindingBase*> carry;
    bool ownCarry = false;
    // A write to the camera in focus (Focus) whose answer has a follow-up
    // outside the page (the camera moves: its object is made again): after
    // runs on the GUI thread with the camera's code as soon as it answered,
    // whether or not the page is still shown, on that camera, or alive. It
    // runs before the job's own steps, and not at all for a write that was
    // never sent. It must not touch the form (hold a QPointer to reach it).
    // Such a save also ends the read the form makes after a write the
    // camera took (CameraFormWrite::ReadAfterWrite): the page reads again
    // itself once the camera answers where it went.
    std::function<void(ZVK_RESULT)> after;

    static SaveTo At(ParamKey key) { SaveTo s; s.read = key; return s; }
    SaveTo& Carrying(std::initializer_list<RecordBindingBase*> bindings)
    {
        carry = bindings;
        ownCarry = true;
        return *this;
    }
    // The save sends none of the user's edits of the record: only what its
    // fill does (a list entry deleted; the page's edits wait for its Save).
    SaveTo& CarryingNone()
    {
        carry.clear();
        ownCarry = true;
        return *this;
    }
    SaveTo& Writing(ParamKey key) { write = key; ownWrite = true; return *this; }
    SaveTo& Entry(int n) { entry = n; return *this; }
    SaveTo& Focus() { target = Target::Focus; return *this; }
    SaveTo& Tip(TipLabel* t) { tip = t; return *this; }
    SaveTo& Result(std::shared_ptr<ZVK_RESULT> out) { result = std::move(out); return *this; }
    SaveTo& After(std::function<void(ZVK_RESULT)> fn) { after = std::move(fn); return *this; }
    ParamKey WriteKey() const { return ownWrite ? write : read; }
};
