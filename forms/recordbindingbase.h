// RecordBindingBase: what a form asks of the bindings of one record, untyped
// (fieldbinding.h's RecordBinding<R> is the typed side).
#pragma once

#include <QString>

#include <cstddef>
#include <utility>
#include <vector>

class QWidget;

// What a form asks of the bindings of one record; RecordBinding<R> is the
// typed side.
//
// The record a binding serves is the form's record of that type: the last
// good read with the user's edits applied. The rows store into it when the
// user changes a control, when a refill ends (a list the user's pick
// refilled) and before a save (CameraFormWatch::StoreEdits); each row writes its
// field only while its control (or one it depends on) is marked as the
// user's. The bytes those stores change are the edits (Touched), and a save
// sends the read with exactly those bytes from the record, in the stream,
// channel or entry the page showed when the user made them.
class RecordBindingBase
{
public:
    virtual ~RecordBindingBase() = default;
    // Fills the controls from a record just read (under the loading flag).
    virtual void Load(const void* record) = 0;
    // The first control whose value cannot be saved, with the text that
    // says why (empty: all can).
    virtual QString Verify(QWidget** where) const = 0;
    // What a save adds to the copy it writes, besides the edits already in
    // the record: only the rows that say so (a text cut on reading goes
    // back as the field can hold it).
    virtual void Store(void* record) const = 0;
    // Puts the user's edits into the record: every row stores what its
    // control shows when the user changed it (each row writes its field
    // only then: see IsEdited), in the stream, channel or entry the page
    // shows now. The bytes this changes are the user's edits (Touched).
    virtual void StoreEdits() = 0;
    // Every edit of the record is over (sent, or a read refilled them all).
    virtual void DropEdits() = 0;
    // The controls' edit marks alone (their edits were sent).
    virtual void DropMarks() = 0;
    // Whether control is one of the record's bound controls.
    virtual bool Binds(const QWidget* control) const = 0;
    // The record's bound controls.
    virtual std::vector<const QWidget*> Controls() const = 0;
    // The fields the rows of control declare they write, as byte ranges
    // (offset, size) of the record as it is now (a field of the stream or
    // entry shown); empty when none does.
    using Range = std::pair<std::size_t, std::size_t>;
    using Ranges = std::vector<Range>;
    virtual Ranges Declared(const QWidget* control) const = 0;
    // Whether every row of control that stores declares what it writes.
    virtual bool DeclaresAll(const QWidget* control) const = 0;
    virtual std::size_t RecordSize() const = 0;
    // The record this binding fills and edits.
    virtual const void* RecordData() const = 0;
    // The bytes of the record the user's edits through this binding changed
    // since the last read (1 a byte), not yet sent; a write the camera
    // accepted ends those in [from, to).
    virtual const std::vector<unsigned char>& Touched() const = 0;
    virtual void EndTouched(std::size_t from, std::size_t to) = 0;
    // The whole fields those edits changed, as byte ranges of the record
    // (offset, size), each noted when its edit was stored, in the stream,
    // channel or entry shown then: a field one of whose bytes the user
    // changed is the user's whole (a number whose low byte changed, a text
    // of which one letter did). A save over several cameras sets exactly
    // these into each other camera's own record.
    virtual Ranges EditedFields() const = 0;
    // The first refusal of Verify, with its control given the focus (empty:
    // none): for a page that saves a group of a record's fields bound apart.
    QString Refusal() const
    {
        QWidget* where = nullptr;
        const QString why = Verify(&where);
        if (!why.isEmpty() && where)
            where->setFocus();
        return why;
    }
};
