// Field bindings: one row per field of a record, from which a form gets the
// control's filling on a read, the record's filling on a save, the change
// watch, the validator and range check, and the width check of texts.
//
//   auto& b = Bind(m_scheme);                              // in the constructor
//   b.Check(m_enable, &R::on);
//   b.Choice(m_date, &R::week, {{tr("Sunday"), 7}, ...});
//   b.UInt(m_hour, &R::hour, 0, 23).Pad(2);
//   b.Slider(m_level, &R::sensitivity, 0, 100);
//   b.Text(m_name, &R::name, tr("Device name is too long!"));
//   b.Field(m_custom, load, store);                        // anything else
//
// A field is a member pointer of the record or a function giving a
// reference into it ([key](R& r) -> auto& { return r.venc[key].bitrate; }).
// Fields no control shows go back as the camera sent them, and so does
// every bound field whose control the user did not touch since the last good
// read or save: a choice the list lacks, a slider or spin value beyond its
// range, a flag of 2 under a check box, a number outside the edit's range, a
// text with bytes the edit cannot show. Filling the controls never decides
// what is written; only the user's edits do (a control's change outside the
// loading flag counts as an edit: a list the user's pick refills is written).
#pragma once

#include "cameraform_watch.h"
#include "recordbindingbase.h"
#include "fieldcontrols.h"
#include "formrecord.h"

#include <QCheckBox>
#include <QAbstractSlider>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QSet>
#include <QSpinBox>
#include <QString>
#include <QVector>
#include <QWidget>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

template <class R>
class RecordBinding final : public RecordBindingBase
{
public:
    using Record = R;
    using Loader = std::function<void(const R&)>;
    using Storer = std::function<void(R&)>;
    using Verifier = std::function<QString()>;

    // Binds the fields of record, a record of the form whose change watch
    // is watch (CameraForm::Watch); the form puts the user's edits into it
    // through this binding.
    RecordBinding(CameraFormWatch* watch, R* record);
    ~RecordBinding() override;
    RecordBinding(const RecordBinding&) = delete;
    RecordBinding& operator=(const RecordBinding&) = delete;

    // The general row: how control shows the record, how the user's edit of
    // it goes into the record (it writes only once the user changed control
    // or what it depends on: IsEdited, CameraFormWatch::IsChanged), and what
    // refuses it at a save (an empty text: nothing). control may be null
    // for an editor that signals nothing (a drawing on the picture): its
    // row stores what the user drew, and nothing else.
    RecordBinding& Field(QWidget* control, Loader load, Storer store, Verifier verify = {});
    // A check box: checked when the field is on; on/off written back once
    // the user clicked it. Until then the field goes back as read, so a flag
    // the camera keeps at another value (2, 255) is not turned into 0.
    template <class Acc>
    RecordBinding& Check(QAbstractButton* box, Acc field, int on = 1, int off = 0)
    {
        return Field(
                   box,
                   [box, field, on](const R& r) { box->setChecked(int(Get(r, field)) == on); },
                   [this, box, field, on, off](R& r) {
                       if (IsEdited(box))
                           fieldbinding::Ref(r, field) =
                               Value<R, Acc>(box->isChecked() ? on : off);
                   })
            .Writes(field);
    }

    // A combo box over device values; choices, when given, fill it now. The
    // picked item's value is written once the user picked one (or changed
    // the choice the list depends on, which refills it); until then the
    // field goes back as read, also when the list lacks its value.
    template <class Acc>
    RecordBinding& Choice(QComboBox* combo, Acc field, const QVector<::Choice>& choices = {})
    {
        if (!choices.isEmpty())
            FillChoices(combo, choices);
        return Field(
                   combo, [combo, field](const R& r) { SelectValue(combo, int(Get(r, field))); },
                   [this, combo, field](R& r) {
                       if (IsEdited(combo))
                           fieldbinding::Ref(r, field) = Value<R, Acc>(CurrentValue(combo));
                   })
            .Writes(field);
    }

    // A slider over min..max: a value beyond the range shows at its end and
    // goes back as read until the slider is moved.
    template <class Acc>
    RecordBinding& Slider(QAbstractSlider* slider, Acc field, int min, int max)
    {
        slider->setRange(min, max);
        return Field(
                   slider, [slider, field](const R& r) { slider->setValue(int(Get(r, field))); },
                   [this, slider, field](R& r) {
                       if (IsEdited(slider))
                           fieldbinding::Ref(r, field) = Value<R, Acc>(slider->value());
                   })
            .Writes(field);
    }

    // A whole number in a line edit, from min to max; message says so when
    // the user typed one that is not (default: "Please enter a number from
    // min to max!"). The edit takes digits only (and a leading minus when
    // min < 0). A number the camera keeps outside the range is shown and
    // goes back as read while the edit is untouched.
    template <class Acc>
    RecordBinding& UInt(QLineEdit* edit, Acc field, qint64 min, qint64 max,
                        const QString& message = QString())
    {
        fieldbinding::InstallNumberValidator(edit, min, max);
        const QString why = message.isEmpty() ? fieldbinding::RangeText(min, max) : message;
        auto pad = std::make_shared<int>(0);
        m_pads.push_back(pad);
        return Field(
            edit,
            [edit, field, pad](const R& r) {
                // Shown whole even when it has more digits than the range.
                const int length = edit->maxLength();
                edit->setMaxLength(32767);
                edit->setText(QStringLiteral("%1").arg(qint64(Get(r, field)), *pad, 10,
                                                       QLatin1Char('0')));
                edit->setMaxLength(length);
            },
            [this, edit, field](R& r) {
                if (IsEdited(edit))
                    fieldbinding::Ref(r, field) =
                        Value<R, Acc>(edit->text().toLongLong(nullptr, 10));
            },
            [this, edit, min, max, why]() {
                if (!IsEdited(edit))
                    return QString();
                bool ok = false;
                const qint64 v = edit->text().toLongLong(&ok, 10);
                return ok && v >= min && v <= max ? QString() : why;
            })
            .Writes(field);
    }
    // Zero-pads the last UInt's text to digits (07).
    RecordBinding& Pad(int digits)
    {
        if (!m_pads.empty())
            *m_pads.back() = digits;
        return *this;
    }

    // A service port in a line edit: a UInt from min (1: no port is 0, but
    // the NTP port takes 0) to 65535, refused with message. An emptied edit
    // is refused with message too and gets the record's port back (the last
    // read or save): an empty port would go out as 0. A port the camera
    // keeps that the check would refuse goes back as read while untouched. The MTU of the stream services is typed and
    // kept the same way.
    template <class Acc>
    RecordBinding& Port(QLineEdit* edit, Acc field, const QString& message, qint64 min = 1)
    {
        return PortBy(
                   edit, [field](const R& r) { return qint64(Get(r, field)); },
                   [field](R& r, qint64 v) { fieldbinding::Ref(r, field) = Value<R, Acc>(v); },
                   message, min)
            .Writes(field);
    }
    // The same over a port read by get and written by set (a packed
    // record's field, which cannot be referenced). zeroEmpty: a port of 0
    // (not set) shows as an empty edit, and is put back so, which a save
    // then refuses until a port is typed.
    RecordBinding& PortBy(QLineEdit* edit, std::function<qint64(const R&)> get,
                          std::function<void(R&, qint64)> set, const QString& message,
                          qint64 min = 1, bool zeroEmpty = false)
    {
        fieldbinding::InstallNumberValidator(edit, min, 65535);
        auto filled = std::make_shared<bool>(false);
        auto text = [zeroEmpty](qint64 port) {
            return zeroEmpty && port == 0 ? QString() : QString::number(port);
        };
        return Field(
            edit,
            [edit, get, filled, text](const R& r) {
                *filled = true;
                // Shown whole even when it has more digits than the range.
                const int length = edit->maxLength();
                edit->setMaxLength(32767);
                edit->setText(text(get(r)));
                edit->setMaxLength(length);
            },
            [this, edit, set](R& r) {
                // An emptied edit is refused at the save, and gets the
                // record's port back then; nothing goes into the record.
                if (IsEdited(edit) && !edit->text().isEmpty())
                    set(r, edit->text().toLongLong(nullptr, 10));
            },
            [this, edit, get, min, message, filled, text]() {
                if (edit->text().isEmpty()) {
                    // The port the camera holds as far as the form knows:
                    // the last read, or the last write it took.
                    if (*filled)
                        edit->setText(text(get(Base())));
                    return message;
                }
                if (!IsEdited(edit))
                    return QString();
                bool ok = false;
                const qint64 v = edit->text().toLongLong(&ok, 10);
                return ok && v >= min && v <= 65535 ? QString() : message;
            });
    }

    // A further refusal of the last row's control, made after the row's
    // own: refused() true says why (a character the camera's service does
    // not take, an address that is none).
    RecordBinding& RefuseWhen(std::function<bool()> refused, const QString& why)
    {
        if (m_rows.empty())
            return *this;
        Row& row = m_rows.back();
        row.verify = [verify = row.verify, refused, why]() {
            const QString own = verify ? verify() : QString();
            if (!own.isEmpty())
                return own;
            return refused() ? why : QString();
        };
        return *this;
    }

    // A number in a spin box, whose range is set to min..max: a value beyond
    // it shows at its end and goes back as read until the user changes it.
    template <class Acc>
    RecordBinding& Spin(QSpinBox* spin, Acc field, int min, int max)
    {
        spin->setRange(min, max);
        return Field(
                   spin, [spin, field](const R& r) { spin->setValue(int(Get(r, field))); },
                   [this, spin, field](R& r) {
                       if (IsEdited(spin))
                           fieldbinding::Ref(r, field) = Value<R, Acc>(spin->value());
                   })
            .Writes(field);
    }

    // A text field of the record (a fixed char array): shown as UTF-8 plain
    // text in its neutral form (fennick::ShownCameraText: control and
    // bidirectional characters as visible escapes); a save refuses a text
    // that does not fit with tooLong, and an empty one with empty when that
    // is given. A text the user did not edit goes back byte for byte as read
    // (never its escapes). A text that filled its whole field on
    // reading is marked as cut (tooltip): untouched, the camera keeps its
    // own full text, and every other checked camera its own text.
    template <class Acc>
    RecordBinding& Text(QLineEdit* edit, Acc field, const QString& tooLong,
                        const QString& empty = QString())
    {
        using F = fieldbinding::FieldType<R, Acc>;
        static_assert(std::is_array<F>::value, "a text field is a char array");
        constexpr std::size_t N = std::extent<F>::value;
        auto cut = std::make_shared<bool>(false);
        // Whether the field as read ends within its width: only such a
        // text goes back byte for byte (one that fills the whole field
        // without its terminator is checked like a typed one).
        auto whole = std::make_shared<bool>(false);
        // The edit shows the text's neutral form: a save checks and writes
        // the text as read (or as the page put it) while the edit shows it.
        auto text = [edit]() { return fieldtext::FromEdit(edit); };
        return Field(
            edit,
            [edit, field, cut, whole](const R& r) {
                const auto& f = fieldbinding::Ref(const_cast<R&>(r), field);
                fieldtext::ShowInEdit(edit, fieldtext::Get(f));
                edit->setCursorPosition(0);
                *cut = fieldtext::LooksCut(f, N);
                *whole = strnlen(f, N) < N;
                fieldbinding::MarkCut(edit, *cut);
            },
            [this, edit, field, text](R& r) {
                if (IsEdited(edit))
                    fieldtext::Put(fieldbinding::Ref(r, field), text());
            },
            [this, edit, tooLong, empty, whole, text]() {
                // An untouched text goes back byte for byte as read, an
                // empty one too: only the user's edit is judged.
                if (!IsEdited(edit) && *whole)
                    return QString();
                if (!empty.isEmpty() && text().isEmpty())
                    return empty;
                return fieldtext::Fits(text(), N) ? QString() : tooLong;
            })
            .AtSave([this, edit, field, whole, text](R& r) {
                // A text that filled its whole field goes back as the field
                // can hold it (with its terminator), as the user agreed.
                if (!IsEdited(edit) && !*whole)
                    fieldtext::Put(fieldbinding::Ref(r, field), text());
            })
            .Writes(field);
    }

    // A text field shown read-only (in its neutral form): filled on reading,
    // never written.
    template <class Acc>
    RecordBinding& Shown(QLineEdit* edit, Acc field)
    {
        edit->setReadOnly(true);
        m_rows.push_back(Row{edit,
                             [edit, field](const R& r) {
                                 edit->setText(fieldtext::Shown(fieldtext::Get(
                                     fieldbinding::Ref(const_cast<R&>(r), field))));
                                 edit->setCursorPosition(0);
                             },
                             {}, {}});
        return *this;
    }

    // Shows shown while box is checked: on every read and on every change.
    RecordBinding& ShowWhen(QWidget* shown, QAbstractButton* box);

    // The fields the last row writes (member pointers or functions giving a
    // reference into the record, as for the rows): a row writes nothing
    // else, and a test holds it to them. A row that writes several fields
    // by design names each.
    template <class... Acc>
    RecordBinding& Writes(Acc... fields)
    {
        if (!m_rows.empty())
            (DeclareLast(fields), ...);
        return *this;
    }
    // The last row's check spans these controls too: it runs when one of
    // them was edited, not only its own (a password judged by the
    // authentication chosen).
    RecordBinding& Judges(std::initializer_list<const QWidget*> others)
    {
        if (!m_rows.empty())
            for (const QWidget* other : others)
                m_rows.back().spans.push_back(other);
        return *this;
    }
    // The last row's check runs at every save, edited or not: it judges no
    // value of the camera's (what the page could not read).
    RecordBinding& JudgedAlways()
    {
        if (!m_rows.empty())
            m_rows.back().always = true;
        return *this;
    }
    // The same for a field given by its place (a packed record's field,
    // which cannot be referenced).
    RecordBinding& WritesAt(std::size_t offset, std::size_t size)
    {
        if (!m_rows.empty()) {
            m_rows.back().declared = true;
            m_rows.back().writes.push_back([offset, size](const R&) { return Range(offset, size); });
        }
        return *this;
    }
    // The last row writes nothing (a check, a list filled from the reads).
    RecordBinding& WritesNothing()
    {
        if (!m_rows.empty())
            m_rows.back().declared = true;
        return *this;
    }

    // What the last row adds to every save's copy, edited or not.
    RecordBinding& AtSave(Storer atSave)
    {
        if (!m_rows.empty())
            m_rows.back().atSave = std::move(atSave);
        return *this;
    }

    // Marks field as a secret of each camera's own (a service account's
    // password), shown by control (bound by a Field row or by hand). Until
    // the user types into control, a save over several cameras sends each
    // camera the field as that camera holds it (its own read, made just
    // before its write), never the one read from the camera in focus.
    // typed, when given, says instead whether the typed value is written.
    template <class Acc>
    RecordBinding& Secret(QWidget* control, Acc field, std::function<bool()> typed = {})
    {
        m_secrets.push_back(SecretRow{control, std::move(typed), [field](R& out, const R& own) {
                                          auto& to = fieldbinding::Ref(out, field);
                                          const auto& from =
                                              fieldbinding::Ref(const_cast<R&>(own), field);
                                          std::memcpy(&to, &from, sizeof to);
                                      }});
        return *this;
    }
    // The secrets the user did not type, as one copy from a camera's own
    // record into the record written to it; empty when every secret was
    // typed (or none is bound). Taken when a save starts.
    std::function<void(R& out, const R& own)> UntypedSecrets() const
    {
        std::vector<std::function<void(R&, const R&)>> copies;
        for (const SecretRow& s : m_secrets) {
            if (!(s.typed ? s.typed() : IsEdited(s.control)))
                copies.push_back(s.copy);
        }
        if (copies.empty())
            return {};
        return [copies](R& out, const R& own) {
            for (const auto& copy : copies)
                copy(out, own);
        };
    }

    void Load(const void* record) override
    {
        // A read starts the record's edits afresh.
        m_edited->clear();
        const R& r = *static_cast<const R*>(record);
        Rebase(r);
        for (const Row& row : m_rows) {
            if (row.load)
                row.load(r);
        }
        for (const auto& s : m_shows)
            s();
    }
    QString Verify(QWidget** where) const override
    {
        for (const Row& row : m_rows) {
            if (!row.verify || !Judged(row))
                continue;
            const QString why = row.verify();
            if (!why.isEmpty()) {
                if (where)
                    *where = row.control;
                return why;
            }
        }
        return QString();
    }
    void Store(void* record) const override
    {
        R& r = *static_cast<R*>(record);
        for (const Row& row : m_rows) {
            if (row.atSave)
                row.atSave(r);
        }
    }
    void StoreEdits() override
    {
        // The record is made again from its base (the read, with the edits
        // whose marks ended and the page's own) and what each row's control
        // shows now: a row never keeps a value it stored before, so a
        // control put back leaves its field as it was.
        SyncBase();
        Bytes r(m_base);
        for (Row& row : m_rows) {
            if (row.store)
                row.store(*reinterpret_cast<R*>(r.data()));
        }
        auto* record = reinterpret_cast<unsigned char*>(m_record);
        std::vector<std::size_t> changed;
        for (std::size_t i = 0; i < sizeof(R); ++i) {
            if (record[i] != r[i]) {
                m_touched[i] = 1;
                record[i] = r[i];
                changed.push_back(i);
            }
        }
        NoteFields(changed, {});
        m_last = r;
        Wipe(r);
    }
    // An edit the user made in a way no row describes (a shape moved on the
    // picture, a box dragged): edit changes the record, and what it changed
    // goes out with the next save like any bound field. fields are the
    // fields edit may change (FieldOf: an area, a box's place), each the
    // user's whole once one of its bytes changed; a byte outside them is
    // a field of its own.
    void Edit(const std::function<void(R&)>& edit, const Ranges& fields = {})
    {
        std::vector<unsigned char> before(sizeof(R));
        std::memcpy(before.data(), static_cast<const void*>(m_record), sizeof(R));
        edit(*m_record);
        const auto* after = reinterpret_cast<const unsigned char*>(m_record);
        if (m_touched.size() != sizeof(R))
            m_touched.assign(sizeof(R), 0);
        std::vector<std::size_t> changed;
        for (std::size_t i = 0; i < sizeof(R); ++i) {
            if (after[i] != before[i]) {
                m_touched[i] = 1;
                changed.push_back(i);
            }
        }
        NoteFields(changed, fields);
        std::fill(before.begin(), before.end(), 0);
    }
    // The place of field, a member of r, as a byte range of the record (for
    // Edit's fields).
    template <class F>
    static Range FieldOf(const R& r, const F& field)
    {
        const auto* at = reinterpret_cast<const unsigned char*>(&field);
        return Range(std::size_t(at - reinterpret_cast<const unsigned char*>(&r)), sizeof field);
    }
    const std::vector<unsigned char>& Touched() const override { return m_touched; }
    void EndTouched(std::size_t from, std::size_t to) override
    {
        for (std::size_t i = from; i < to && i < m_touched.size(); ++i)
            m_touched[i] = 0;
        // A field whose every edit went out is no edit any more.
        m_fields.erase(std::remove_if(m_fields.begin(), m_fields.end(),
                                      [this](const Range& f) {
                                          for (std::size_t i = f.first; i < f.first + f.second; ++i)
                                              if (i < m_touched.size() && m_touched[i])
                                                  return false;
                                          return true;
                                      }),
                       m_fields.end());
    }
    Ranges EditedFields() const override { return m_fields; }
    void DropEdits() override
    {
        m_edited->clear();
        m_touched.assign(sizeof(R), 0);
        m_fields.clear();
        Rebase(*m_record);
    }
    void DropMarks() override
    {
        // The edits stay in the record: they are its base from now on.
        m_edited->clear();
        Rebase(*m_record);
    }
    bool Binds(const QWidget* control) const override
    {
        for (const Row& row : m_rows)
            if (row.control == control)
                return true;
        return false;
    }
    std::vector<const QWidget*> Controls() const override
    {
        std::vector<const QWidget*> out;
        for (const Row& row : m_rows)
            if (row.control && std::find(out.begin(), out.end(), row.control) == out.end())
                out.push_back(row.control);
        return out;
    }
    Ranges Declared(const QWidget* control) const override
    {
        Ranges out;
        for (const Row& row : m_rows) {
            if (row.control != control)
                continue;
            for (const auto& w : row.writes)
                out.push_back(w(*m_record));
        }
        return out;
    }
    bool DeclaresAll(const QWidget* control) const override
    {
        for (const Row& row : m_rows)
            if (row.control == control && row.store && !row.declared)
                return false;
        return true;
    }
    std::size_t RecordSize() const override { return sizeof(R); }
    const void* RecordData() const override { return m_record; }

    // Whether the user changed control since the record's last good read
    // (kept across saves: a page that saves two records one after the
    // other still writes the second's edits): the rows write their field
    // only then.
    bool IsEdited(const QWidget* control) const;

    // The record without the marked rows' edits: as read, with the edits
    // whose marks ended (another stream or entry shown meanwhile) and what
    // the page changed itself. What a control the user did not change
    // shows, and what goes out for it.
    const R& Base()
    {
        SyncBase();
        return *reinterpret_cast<const R*>(m_base.data());
    }
    // The base's bytes from to to are source's from now on (a stream shown
    // again, whose edits are the user's again: its block is as read).
    void Rebase(const R& source, std::size_t from, std::size_t to)
    {
        SyncBase();
        const auto* bytes = reinterpret_cast<const unsigned char*>(&source);
        for (std::size_t i = from; i < to && i < m_base.size(); ++i)
            m_base[i] = bytes[i];
    }

private:
    using Bytes = std::vector<unsigned char>;
    struct Row
    {
        QWidget* control;
        Loader load;
        Storer store;
        Verifier verify;
        Storer atSave = {};
        // The fields the row declares it writes, and whether it declared.
        std::vector<std::function<Range(const R&)>> writes = {};
        bool declared = false;
        // The other controls the row's check spans (it runs when one of
        // them, or the row's own control, was edited).
        std::vector<const QWidget*> spans = {};
        bool always = false;
    };

    // A row's check judges only what the user edited: its control's value,
    // or one of the controls it spans (a row without a control judges the
    // page's own state, which says itself what was edited).
    bool Judged(const Row& row) const
    {
        if (!row.control || row.always || IsEdited(row.control))
            return true;
        for (const QWidget* other : row.spans)
            if (IsEdited(other))
                return true;
        return false;
    }
    template <class Acc>
    void DeclareLast(Acc field)
    {
        Row& row = m_rows.back();
        row.declared = true;
        row.writes.push_back([field](const R& r) {
            const auto& f = fieldbinding::Ref(const_cast<R&>(r), field);
            const auto* at = reinterpret_cast<const unsigned char*>(&f);
            return Range(std::size_t(at - reinterpret_cast<const unsigned char*>(&r)), sizeof f);
        });
    }
    // The fields of the bytes changed now: for each byte, the smallest
    // declared field of a row (as the record is now: the stream or entry
    // shown) or of extra that holds it (a member, not the block a row
    // writes whole around it), else the byte alone.
    void NoteFields(const std::vector<std::size_t>& changed, const Ranges& extra)
    {
        if (changed.empty())
            return;
        Ranges declared = extra;
        for (const Row& row : m_rows)
            for (const auto& w : row.writes)
                declared.push_back(w(*m_record));
        for (const std::size_t i : changed) {
            Range best(i, 1);
            bool held = false;
            for (const Range& f : declared) {
                if (i >= f.first && i < f.first + f.second && (!held || f.second < best.second)) {
                    best = f;
                    held = true;
                }
            }
            AddField(best);
        }
    }
    void AddField(const Range& f)
    {
        if (f.second == 0 || f.first + f.second > sizeof(R))
            return;
        if (std::find(m_fields.begin(), m_fields.end(), f) == m_fields.end())
            m_fields.push_back(f);
    }
    // The record as it is now becomes the base.
    void Rebase(const R& r)
    {
        const auto* bytes = reinterpret_cast<const unsigned char*>(&r);
        Wipe(m_base);
        m_base.assign(bytes, bytes + sizeof(R));
        m_last = m_base;
    }
    // What changed the record since the last StoreEdits (the page's Edit,
    // a read's clearing) is the base's too.
    void SyncBase()
    {
        const auto* record = reinterpret_cast<const unsigned char*>(m_record);
        if (m_base.size() != sizeof(R)) {
            Rebase(*m_record);
            return;
        }
        for (std::size_t i = 0; i < sizeof(R); ++i) {
            if (record[i] != m_last[i])
                m_base[i] = record[i];
        }
    }
    static void Wipe(Bytes& bytes)
    {
        volatile unsigned char* p = bytes.data();
        for (std::size_t i = 0; i < bytes.size(); ++i)
            p[i] = 0;
    }
    struct SecretRow
    {
        QWidget* control;
        std::function<bool()> typed;
        std::function<void(R&, const R&)> copy;
    };

    template <class Acc>
    static auto Get(const R& r, const Acc& acc)
    {
        return fieldbinding::Ref(const_cast<R&>(r), acc);
    }
    template <class RR, class Acc, class V>
    static fieldbinding::FieldType<RR, Acc> Value(V v)
    {
        return static_cast<fieldbinding::FieldType<RR, Acc>>(v);
    }

    CameraFormWatch* m_watch;
    R* m_record;
    std::vector<unsigned char> m_touched = std::vector<unsigned char>(sizeof(R), 0);
    // The fields those touched bytes belong to (EditedFields).
    Ranges m_fields;
    std::vector<Row> m_rows;
    std::vector<std::function<void()>> m_shows;
    std::vector<std::shared_ptr<int>> m_pads;
    std::vector<SecretRow> m_secrets;
    // The record without what the marked rows make of it, and the record as
    // the last StoreEdits left it (both may hold passwords: wiped).
    Bytes m_base;
    Bytes m_last;
    // The bound controls the user changed since the last Load (shared with
    // the change handlers, which may outlive the binding on teardown).
    std::shared_ptr<QSet<const QWidget*>> m_edited = std::make_shared<QSet<const QWidget*>>();
};

// ---------------------------------------------------------------------------
// RecordBinding's members that follow the form's change watch: a binding
// registers with the watch, and its rows follow the watch's marks and
// loading flag.

template <class R>
RecordBinding<R>::RecordBinding(CameraFormWatch* watch, R* record) : m_watch(watch), m_record(record)
{
    m_watch->AddBinding(this);
}

template <class R>
RecordBinding<R>::~RecordBinding()
{
    Wipe(m_base);
    Wipe(m_last);
    m_watch->RemoveBinding(this);
}

template <class R>
RecordBinding<R>& RecordBinding<R>::Field(QWidget* control, Loader load, Storer store,
                                          Verifier verify)
{
    m_rows.push_back(Row{control, std::move(load), std::move(store), std::move(verify)});
    if (control) {
        m_watch->WatchChange(control);
        const QWidget* key = control;
        CameraFormWatch* form = m_watch;
        std::shared_ptr<QSet<const QWidget*>> edited = m_edited;
        fieldbinding::OnChange(control, [form, key, edited]() {
            // A fill's change is no edit; the user's stays an edit while
            // the control shows something else than its filled value,
            // whatever a refill showed in between.
            if (!form->IsLoading())
                edited->insert(key);
        });
    }
    return *this;
}

template <class R>
RecordBinding<R>& RecordBinding<R>::ShowWhen(QWidget* shown, QAbstractButton* box)
{
    m_shows.push_back([shown, box]() { shown->setVisible(box->isChecked()); });
    QObject::connect(box, &QAbstractButton::toggled, shown,
                     [shown](bool on) { shown->setVisible(on); });
    return *this;
}

template <class R>
bool RecordBinding<R>::IsEdited(const QWidget* control) const
{
    return (m_edited->contains(control) || m_watch->IsChanged(control))
           && m_watch->DiffersFromFilled(control);
}
