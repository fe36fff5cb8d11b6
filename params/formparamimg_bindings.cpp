// "Image Setup": the bindings of its controls. Each control fills from its
// field on a read and writes it at once when the user changes it (a change
// made while a read runs waits for the reads' end).
#include "formparamimg.h"

#include "paramformhelpers.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

namespace {

using Ae = FormParamImg::Ae;

// Turns the two record fields into the combo's position: flicker_type 1 with antiflicker 0 gives
// 1, with antiflicker 1 gives 2. With another flicker_type the result is 0, whatever antiflicker
// holds. The store function in BindAntiFlicker is the inverse and must change together with this.
int AntiFlickerIndex(const Ae& r) { return r.flicker_type == 1 ? r.antiflicker + 1 : 0; }

}  // namespace

// The edit handed to SaveLatest is empty because the new values come from the store functions
// bound to the record's controls. Those skip a control that is not marked as changed. The job is
// returned so that a caller can hang a follow-up on the save's outcome.
template <_ZVK_CONFIG_TYPE_E T>
FormJob FormParamImg::Apply(ParamRecord<T>& record, ParamKey key)
{
    // A record whose read failed is refused here, with the box that says
    // so ("Failed to get parameters!").
    return SaveLatest(record, [](auto&) {}, SaveTo::At(key));
}

// The three functions split a change so that it can run later: key tells which record it belongs
// to, restore puts the control back to the user's value, and act saves. With no read pending only
// act is used, as the control already shows the value.
void FormParamImg::Changed(QWidget* control, std::function<ParamKey()> key,
                           std::function<void()> restore, std::function<void()> act)
{
    if (!Jobs().IsReadPending()) {
        act();
        return;
    }
    // A save would be refused while a read runs: the change waits for the
    // read's end. The newest change of a control replaces an older one.
    m_deferred.erase(std::remove_if(m_deferred.begin(), m_deferred.end(),
                                    [control](const Deferred& d) { return d.control == control; }),
                     m_deferred.end());
    // The key is taken now and the function is kept beside it, so that ApplyDeferred can compare
    // the two. The braces evaluate left to right, so key() is called before key is moved from;
    // this order must stay.
    m_deferred.push_back(Deferred{control, Mac(), key(), std::move(key), std::move(restore), std::move(act)});
}

// Does nothing while a read is pending or nothing waits, so a call that comes too early loses no
// change.
void FormParamImg::ApplyDeferred()
{
    if (m_deferred.empty() || Jobs().IsReadPending())
        return;
    // The list is moved out before any callback runs. A change deferred during the loops then goes
    // into the emptied m_deferred and cannot disturb the vector being walked.
    std::vector<Deferred> due;
    due.swap(m_deferred);
    // Changes of another camera, channel or profile than the one shown now
    // are over.
    due.erase(std::remove_if(due.begin(), due.end(),
                             [this](const Deferred& d) { return d.mac != Mac() || d.keyNow() != d.key; }),
              due.end());
    // The controls back to the user's values, each marked as the user's
    // first (a read clears the marks): an edit while it shows something
    // else than the read filled. Then each applied.
    for (const Deferred& d : due) {
        // Without the mark the control's store function would leave the field as read, and the
        // save would go out without the user's value.
        Watch().MarkChanged(d.control);
        d.restore();
    }
    // A second loop, because several controls share a record: with m_brightness and m_contrast
    // both waiting, each shows the user's value before the first save of m_isp is built.
    for (const Deferred& d : due)
        d.act();
}

void FormParamImg::ReadRecordsAgain()
{
    Read(m_img, ImgKey()).Read(m_isp, ProfileKey()).Read(m_ae, ProfileKey());
}

// Ties one slider and its number label to one field, in both directions: the bound pair fills and
// stores, the valueChanged handler saves. The handler keeps a pointer to the record, so the record
// must live as long as the connection.
template <_ZVK_CONFIG_TYPE_E T, class Acc>
void FormParamImg::BindSlider(ParamRecord<T>& record, const SliderRow& row, Acc field,
                              std::function<ParamKey()> key)
{
    using Rec = typename ParamRecord<T>::Record;
    QSlider* slider = row.slider;
    QLabel* tip = row.tip;
    Bind(record).Field(
        slider,
        [this, slider, tip, field](const Rec& r) {
            // Widened to 64 bits before clamping, so that a large unsigned value is not first
            // turned into a negative int. The const_cast only serves Ref; nothing is written here.
            const qint64 v = qint64(fieldbinding::Ref(const_cast<Rec&>(r), field));
            const FillScope filling(this, {slider});
            slider->setValue(int(std::clamp<qint64>(v, slider->minimum(), slider->maximum())));
            // Set after the slider, since the handler below puts the slider's own number in the
            // label. With a field of 300 and a slider ending at 255, the slider stands at 255 and
            // the label still says 300.
            tip->setText(QString::number(v));
        },
        [this, slider, field](Rec& r) {
            // A value the slider cannot show stays as read until it moves.
            if (IsChanged(slider))
                fieldbinding::Ref(r, field) = std::decay_t<decltype(fieldbinding::Ref(r, field))>(slider->value());
        })
        .Writes(field);
    ParamRecord<T>* rec = &record;
    connect(slider, &QSlider::valueChanged, this, [this, rec, slider, tip, field, key](int v) {
        tip->setText(QString::number(v));
        // The label follows each movement, but one made by a fill must not start a save.
        if (Watch().IsLoading())
            return;
        Changed(
            slider, key,
            [this, slider, tip, v]() {
                // Uses the captured v, not the slider's present value, which the read that ended
                // in between may have replaced.
                const FillScope filling(this, {slider});
                slider->setValue(v);
                tip->setText(QString::number(v));
            },
            [this, rec, field, key, v]() {
                // Moving back to the value last read writes nothing. A record that was not read
                // skips this test and goes on to Apply, which reports it.
                if (rec->IsRead() && qint64(fieldbinding::Ref(const_cast<Rec&>(rec->AsRead()), field)) == v)
                    return;
                Apply(*rec, key());
            });
    });
}

// The combo counterpart of BindSlider, working with the entries' values instead of their
// positions. The optional shows gets the new index and adapts the page; the optional after gets
// the job, and only when a save was really started.
template <_ZVK_CONFIG_TYPE_E T, class Acc>
void FormParamImg::BindCombo(ParamRecord<T>& record, QComboBox* combo, Acc field,
                             std::function<ParamKey()> key, std::function<void(int)> shows,
                             std::function<void(FormJob&)> after)
{
    using Rec = typename ParamRecord<T>::Record;
    Bind(record).Field(
        combo,
        [combo, field](const Rec& r) {
            SelectValue(combo, int(fieldbinding::Ref(const_cast<Rec&>(r), field)));
        },
        [this, combo, field](Rec& r) {
            // An empty combo has no entry to take a value from, so the field then stays as read.
            if (IsChanged(combo) && combo->count() > 0)
                fieldbinding::Ref(r, field) =
                    std::decay_t<decltype(fieldbinding::Ref(r, field))>(CurrentValue(combo));
        })
        .Writes(field);
    ParamRecord<T>* rec = &record;
    connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this, rec, combo, field, key, shows, after](int index) {
                // Called before the loading test, so that the visible rows follow a fill as well
                // as the user. The index can be -1 here, when the combo is cleared.
                if (shows)
                    shows(index);
                // Clearing gives index -1, and Qt selects the first entry by itself when it is
                // added to an empty combo. Neither is a choice by the user, nor is there one with
                // fewer than two entries.
                if (Watch().IsLoading() || index < 0 || combo->count() < 2)
                    return;
                const int value = CurrentValue(combo);
                Changed(
                    combo, key,
                    [this, combo, value, shows]() {
                        {
                            const FillScope filling(this, {combo});
                            SelectValue(combo, value);
                        }
                        // Called explicitly, because a combo that already stands at this value
                        // emits no signal.
                        if (shows)
                            shows(combo->currentIndex());
                    },
                    [this, rec, field, key, value, after]() {
                        if (rec->IsRead() && int(fieldbinding::Ref(const_cast<Rec&>(rec->AsRead()), field)) == value)
                            return;
                        FormJob job = Apply(*rec, key());
                        if (after)
                            after(job);
                    });
            });
}

void FormParamImg::BindFields()
{
    // The keys are functions, evaluated when a change is made or applied, so the bindings need not
    // be renewed when the channel or profile changes.
    auto img = [this]() { return ImgKey(); };
    auto prof = [this]() { return ProfileKey(); };

    BindSlider(m_img, m_d2n, &Img::d2n_threshold, img);
    BindSlider(m_img, m_n2d, &Img::n2d_threshold, img);
    BindSlider(m_img, m_sensitivity, &Img::sensitivity, img);
    BindSlider(m_img, m_icrBright, &Img::ir_bright, img);
    BindSlider(m_img, m_whiteBright, &Img::white_bright, img);
    BindSlider(m_isp, m_brightness, &Isp::brightness, prof);
    BindSlider(m_isp, m_saturation, &Isp::saturation, prof);
    BindSlider(m_isp, m_sharpness, &Isp::sharpness, prof);
    BindSlider(m_isp, m_contrast, &Isp::contrast, prof);
    BindSlider(m_isp, m_denoise, &Isp::noise, prof);
    BindSlider(m_ae, m_maxGain, &Ae::max_gain, prof);
    BindSlider(m_ae, m_fixedGain, &Ae::fix_gain, prof);

    // ShowLightRows takes the entry's value, while the other row functions below take its index.
    BindCombo(m_img, m_lightMode, &Img::light_mode, img,
              [this](int) { ShowLightRows(CurrentValue(m_lightMode)); });
    BindCombo(m_img, m_ledMode, &Img::bright_control_mode, img);
    // A new switch mode is followed by a read of the records (the camera
    // may change other settings with it).
    BindCombo(m_img, m_dnMode, &Img::icr_mode, img, [this](int i) { ShowSwitchRows(i); },
              [this](FormJob& job) {
                  job.Done([this](Outcome o) {
                      if (o == Outcome::Written)
                          ReadRecordsAgain();
                  });
              });
    BindCombo(m_ae, m_exposureMode, &Ae::mode, prof, [this](int i) { ShowExposureRows(i); });
    BindCombo(m_ae, m_maxShutter, &Ae::max_shutter, prof);
    BindCombo(m_ae, m_fixedShutter, &Ae::fix_shutter, prof);
    BindCombo(m_ae, m_metering, &Ae::meter, prof);
    BindCombo(m_isp, m_color, &Isp::color_mode, prof);
    BindCombo(m_isp, m_wdrType, &Isp::wdr_type, prof, [this](int) { ShowWdrLevel(); });
    BindCombo(m_isp, m_wdrLevel, &Isp::wdr_level, prof);
    // Index 1 shows the gain edits and 0 hides them; another index, such as -1 from a cleared
    // list, leaves them as they are.
    BindCombo(m_awb, m_whiteBalance, &Awb::mode, prof, [this](int i) {
        if (i == 0 || i == 1)
            m_gainEdits->setVisible(i == 1);
    });

    BindAntiFlicker();
    BindAwbGains();
    BindSchedule();
    BindProfile();
    FollowChannelChoice(m_preview, m_chn, m_channel);
}

// Bound by hand, since one choice sets two fields and BindCombo handles one.
void FormParamImg::BindAntiFlicker()
{
    // Anti-flicker: "Auto" (0), or forced at 50 Hz (1) or 60 Hz (2).
    Bind(m_ae).Field(
        m_flicker,
        [this](const Ae& r) {
            if (m_flicker->count() == 3)
                m_flicker->setCurrentIndex(AntiFlickerIndex(r));
        },
        [this](Ae& r) {
            // An untouched combo leaves both fields as read, even a flicker_type other than 0 or
            // 1, which is merely shown as "Auto".
            if (!IsChanged(m_flicker) || m_flicker->count() == 0)
                return;
            const int v = CurrentValue(m_flicker);
            // Both are cleared first, so "Auto" leaves no old frequency behind. For 60 Hz v is 2,
            // which stores antiflicker 1 and flicker_type 1, and AntiFlickerIndex gives 2 again.
            r.antiflicker = 0;
            r.flicker_type = 0;
            if (v != 0) {
                r.antiflicker = uint8_t(v - 1);
                r.flicker_type = 1;
            }
        })
        .Writes(&Ae::antiflicker, &Ae::flicker_type);
    connect(m_flicker, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int i) {
        if (Watch().IsLoading() || i < 0 || m_flicker->count() < 2)
            return;
        const int value = CurrentValue(m_flicker);
        Changed(
            m_flicker, [this]() { return ProfileKey(); },
            [this, value]() {
                const FillScope filling(this, {m_flicker});
                SelectValue(m_flicker, value);
            },
            [this, value]() {
                // Compares a position with an entry's value, which works only while the entries'
                // values are 0, 1 and 2 in that order.
                if (m_ae.IsRead() && AntiFlickerIndex(m_ae.AsRead()) == value)
                    return;
                Apply(m_ae, ProfileKey());
            });
    });
}

void FormParamImg::BindAwbGains()
{
    // White-balance gains (the record is never read, so never written).
    const auto gains = std::array<uint16_t Awb::*, 4>{&Awb::rgain, &Awb::grgain, &Awb::gbgain, &Awb::bgain};
    // Edit i belongs to gains[i], so the order of m_awbGain must match that of the array.
    for (int i = 0; i < 4; ++i) {
        QLineEdit* edit = m_awbGain[i];
        uint16_t Awb::*field = gains[std::size_t(i)];
        Bind(m_awb).Field(
            edit, [edit, field](const Awb& r) { edit->setText(QString::number(r.*field)); },
            [this, edit, field](Awb& r) {
                if (IsChanged(edit))
                    r.*field = uint16_t(edit->text().toUInt());
            })
            .Writes(field);
        connect(edit, &QLineEdit::textChanged, this, [this, edit, field]() {
            // textChanged fires on each keystroke and on setText too; text that equals the gain as
            // read starts no save.
            if (Watch().IsLoading() || !m_awb.IsRead() || m_awb.AsRead().*field == edit->text().toUInt())
                return;
            Apply(m_awb, ProfileKey());
        });
    }
}

// Two combos share each time field, so each replaces its own part and keeps the other's.
void FormParamImg::BindSchedule()
{
    // The schedule: the day hour and minute edit n2d_sec, the night ones
    // d2n_sec (seconds after midnight; a change drops the seconds).
    struct Part
    {
        QComboBox* box;
        uint32_t Img::*field;
        bool hour;
    };
    const Part parts[] = {{m_dHour, &Img::n2d_sec, true},
                          {m_dMin, &Img::n2d_sec, false},
                          {m_nHour, &Img::d2n_sec, true},
                          {m_nMin, &Img::d2n_sec, false}};
    for (const Part& p : parts) {
        QComboBox* box = p.box;
        uint32_t Img::*field = p.field;
        const bool hour = p.hour;
        // From 27015 (7:30:15), hour 8 gives 28800 + 1800 = 30600 (8:30:00), and minute 45 gives
        // 2700 + 25200 = 27900 (7:45:00).
        auto next = [box, hour](uint32_t t) {
            const uint32_t v = uint32_t(CurrentValue(box));
            return hour ? v * 3600 + ((t / 60) % 60) * 60 : v * 60 + (t / 3600) * 3600;
        };
        // Compares only this box's part: hour 7 matches 27015, as both sides are 25200. The field
        // is then left alone and keeps its seconds.
        auto same = [box, hour](uint32_t t) {
            const uint32_t v = uint32_t(CurrentValue(box));
            return hour ? v * 3600 == (t / 3600) * 3600 : v * 60 == ((t / 60) % 60) * 60;
        };
        // Only the m_dHour binding calls FillSchedule; the other three fill nothing, so it is not
        // repeated for each box.
        Bind(m_img).Field(
            box, [this, box](const Img&) { if (box == m_dHour) FillSchedule(); },
            [this, box, field, next, same](Img& r) {
                // When hour and minute of one time are both changed, the second store builds on
                // the first: 27015 becomes 30600 with hour 8, then 31500 (8:45:00) with minute 45.
                if (IsChanged(box) && box->count() > 0 && !same(r.*field))
                    r.*field = next(r.*field);
            })
            .Writes(field);
        connect(box, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                [this, box, field, hour, same](int i) {
                    if (Watch().IsLoading() || i < 0 || box->count() < 2)
                        return;
                    const int value = CurrentValue(box);
                    Changed(
                        box, [this]() { return ImgKey(); },
                        [this, box, value]() {
                            const FillScope filling(this, {box});
                            SelectValue(box, value);
                        },
                        [this, field, hour, same]() {
                            // Here same reads the box itself, not a captured value, so a deferred
                            // change relies on its restore having run first.
                            if (m_img.IsRead() && same(m_img.AsRead().*field))
                                return;
                            Apply(m_img, ImgKey()).Done([this, hour](Outcome o) {
                                // The hour lists follow the new times.
                                if (hour && o == Outcome::Written)
                                    Read(m_img, ImgKey());
                            });
                        });
                });
    }
}

// Bound apart from BindCombo because a successful save must also move m_profileIndex.
void FormParamImg::BindProfile()
{
    // The image profile: the sections shown follow it; a new profile is
    // written, then the records and abilities of its index read again.
    Bind(m_img).Field(
        m_profile, [this](const Img& r) { SelectValue(m_profile, r.profile); },
        [this](Img& r) {
            if (IsChanged(m_profile) && m_profile->count() > 0)
                r.profile = uint8_t(CurrentValue(m_profile));
        })
        .Writes(&Img::profile);
    connect(m_profile, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int i) {
        // Runs during fills too, so the headers match a profile that came from the camera.
        ShowHeaders(i);
        if (Watch().IsLoading() || i < 0 || m_profile->count() < 2)
            return;
        const int profile = CurrentValue(m_profile);
        Changed(
            m_profile, [this]() { return ImgKey(); },
            [this, profile]() {
                {
                    const FillScope filling(this, {m_profile});
                    SelectValue(m_profile, profile);
                }
                ShowHeaders(m_profile->currentIndex());
            },
            [this, profile]() {
                if (m_img.IsRead() && profile == m_img->profile)
                    return;
                Apply(m_img, ImgKey()).Done([this, profile](Outcome o) {
                    if (o != Outcome::Written)
                        return;
                    // Changed only after the camera took the profile, and before the reads that
                    // follow. Profile 1 has index 0, and another value has index 1.
                    m_profileIndex = profile == 1 ? 0 : 1;
                    ReadProfileRecords();
                });
            });
    });
}
