// The editors of the configuration tab: every window a page opens, or holds
// inside it, that writes the camera's configuration itself (a week, an
// area or rule, a schedule, an entry of a list), one row each. The pages of
// the tab are the page list's (parampagelist.h); these are the forms beside
// them. The tests drive each row's form as they drive a page
// (tests/params_forms/test_everypage.cpp), and fail on a form derived from
// CameraForm that is neither a page nor a row here (nor named there as one
// that writes nothing).
//
// This file is read more than once and has no include guard; whoever reads
// it defines VANTREL_EDITOR(form, opener, save):
//
//   form    the class, built with (parent, controller); a CameraPopup is
//           shown with UpdateInfo(mac, channel), any other as a page
//   opener  the Page whose form opens (or holds) it
//   save    the object name of the button whose click writes
//
// A new editor: docs/forms.md, "Pop-ups and pollers".

VANTREL_EDITOR(FormParamMotionTime, Motion, "pushButton_save")
VANTREL_EDITOR(FormParamMotionArea, Motion, "pushButton_save")
VANTREL_EDITOR(FormParamIOTime, IO, "pushButton_save")
VANTREL_EDITOR(FormParamSmartTime, Smart, "pushButton_save")
VANTREL_EDITOR(FormParamSmartArea, Smart, "pushButton_save")
VANTREL_EDITOR(FormParamLcdTime, Lcd, "pushButton_save")
VANTREL_EDITOR(FormParamLcdArea, Lcd, "pushButton_save")
VANTREL_EDITOR(FormParamPidTime, Pid, "pushButton_save")
VANTREL_EDITOR(FormParamPidArea, Pid, "pushButton_save")
VANTREL_EDITOR(FormParamFaceTime, Face, "pushButton_save")
VANTREL_EDITOR(FormParamFaceArea, Face, "pushButton_save")
VANTREL_EDITOR(FormParamScheduleTime, Schedule, "pushButton_save")
VANTREL_EDITOR(FormParamPtzPreset, Ptz, "pushButton_add")
VANTREL_EDITOR(FormParamPtzTour, Ptz, "pushButton_addTour")
