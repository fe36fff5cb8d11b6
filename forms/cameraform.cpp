// The form base: its parts put together (cameraform_jobs, _write, _watch,
// _records), its life cycle (camera, page), the form's boxes and its save
// row.
#include "cameraform.h"

#include "ui/formrows.h"
#include "ui/quimessagebox.h"
#include "ui/tiplabel.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <utility>

// Ties the form's life cycle to its parts: a camera change, a page leave or destruction moves the
// epochs on, so late answers are dropped. The parts take references to one another, so they are
// built in the order the members are declared.
CameraForm::CameraForm(QWidget* parent, FennickApp* controller)
    : QWidget(parent),
      m_watch(this),
      m_records(m_watch),
      m_jobs(*this, controller ? controller : &theApp, m_watch, m_records),
      m_write(*this, m_jobs, m_watch, m_records)
{
    connect(this, &CameraForm::JobEnded, this, [this]() { m_write.AfterJobs(); });
}

CameraForm::~CameraForm()
{
    // Every job's result is dropped from here on (their QPointer is null).
    m_jobs.EndForm();
}

// With the same MAC nothing ends, so running jobs and the user's edits stay.
void CameraForm::UpdateMac(const QString& mac)
{
    if (mac != m_jobs.Mac()) {
        // Every job of the other camera ends, and what waited for them.
        m_write.EndQueued();
        // Both epochs advance and the running counts return to zero; a read still on its timer
        // finds an older epoch and skips Load().
        m_jobs.NewEpoch(false);
        m_jobs.NewCamera();
        // The user's edits were the other camera's.
        m_watch.EndAllEdits();
    }
    m_jobs.SetMac(mac);
}

// Unlike UpdateMac, this keeps the MAC and the edit marks.
void CameraForm::Leave()
{
    m_write.EndQueued();
    m_jobs.NewEpoch(false);
}











CameraFormWatch::LoadingScope::LoadingScope(CameraForm* form) : m_watch(&form->Watch())
{
    m_watch->BeginLoading();
}

QAbstractButton* CameraForm::ClickedButton() const
{
    // Null unless a button's signal is being handled by this form.
    return qobject_cast<QAbstractButton*>(sender());
}

QString CameraForm::ControlName(const QWidget* control) const
{
    const QString label = formlayout::RowLabelText(control);
    if (!label.isEmpty())
        return label;
    // For a button without a row label, "&Save" gives "Save"; other controls give an empty name.
    if (const auto* button = qobject_cast<const QAbstractButton*>(control))
        return button->text().remove(QLatin1Char('&'));
    return QString();
}

void CameraForm::Inform(const QString& title, const QString& text)
{
    QUIMessageBox::showMessage(title, text, QUIMessageBox::Information, this);
}

bool CameraForm::Ask(const QString& title, const QString& text)
{
    // The box returns 0 for yes; any other result counts as no.
    return QUIMessageBox::showMessage(title, text, QUIMessageBox::Question, this) == 0;
}




CameraForm::SaveRow CameraForm::AddSaveRow(FormRows& rows, bool refresh,
                                           std::initializer_list<QWidget*> extra,
                                           const char* labelName)
{
    // Zeroed first, so refresh stays null when no Refresh button is asked for.
    SaveRow row{};
    row.save = rows.MakeButton("pushButton_save", tr("Save"));
    QList<QWidget*> widgets{row.save};
    if (refresh) {
        row.refresh = rows.MakeButton("pushButton_refresh", tr("Refresh"));
        connect(row.refresh, &QPushButton::clicked, this, [this]() { ScheduleRead(); });
        widgets << row.refresh;
    }
    for (QWidget* w : extra)
        widgets << w;
    row.label = rows.MakeTip();
    widgets << row.label;
    auto* layout = new QHBoxLayout;
    layout->addWidget(formlayout::RowLabel(rows.parent(), QString::fromLatin1(labelName),
                                           QString(), rows.labelWidth()));
    for (QWidget* w : widgets)
        layout->addWidget(w);
    layout->addStretch(1);
    rows.column()->addLayout(layout);
    // Given the form itself, since ReportNotSupported looks for a TipLabel only among the form's
    // direct children.
    row.tip = new TipLabel(row.label, this);
    return row;
}

