// LockerButton: a push button that shows an image and a text side by side
// and carries a status flag: the header of a collapsible section.
#pragma once

#include <QPushButton>

class QLabel;

class LockerButton : public QPushButton
{
    Q_OBJECT

public:
    explicit LockerButton(QWidget* parent = nullptr);

    void SetImageLabel(const QPixmap& pixmap);
    void SetTextLabel(QString text);
    void SetBtnStatus(bool status);
    bool GetBtnStatus() const;
    QLabel* GetTextHandle() const;
    QLabel* GetImageHandle() const;

private:
    QLabel* m_imageLabel;
    QLabel* m_textLabel;
    bool m_status = false;
};
