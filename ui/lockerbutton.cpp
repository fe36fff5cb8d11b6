/*
 * Lays an image label and a text label over a push button and keeps a flag for the caller. The
 * labels are children of the button, which keeps ownership of the pointers it hands out.
 */
#include "lockerbutton.h"

#include <QHBoxLayout>
#include <QLabel>

LockerButton::LockerButton(QWidget* parent)
    : QPushButton(parent)
{
    m_imageLabel = new QLabel(this);
    m_imageLabel->setFixedWidth(20);
    // The pixmap is stretched to the label's size, whatever its proportions.
    m_imageLabel->setScaledContents(true);
    m_imageLabel->setStyleSheet("QLabel{background-color:transparent;}");
    m_textLabel = new QLabel(this);
    m_textLabel->setStyleSheet("QLabel{background-color:transparent;}");

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_imageLabel);
    layout->addWidget(m_textLabel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setLayout(layout);
}

void LockerButton::SetImageLabel(const QPixmap& pixmap) { m_imageLabel->setPixmap(pixmap); }
void LockerButton::SetTextLabel(QString text) { m_textLabel->setText(text); }
// Only stores the flag: no repaint, no signal.
void LockerButton::SetBtnStatus(bool status) { m_status = status; }
bool LockerButton::GetBtnStatus() const { return m_status; }
QLabel* LockerButton::GetTextHandle() const { return m_textLabel; }
QLabel* LockerButton::GetImageHandle() const { return m_imageLabel; }
