// IPAddress: an edit field for an IPv4 address: four number fields separated
// by dots, with its own frame and colours. Each field takes a number from 0
// to 255 written without leading zeros; the focus moves on after a
// three-digit number, on "." and back on Backspace in an empty field.
#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;

class IPAddress : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString ip READ getIP WRITE setIP)

public:
    explicit IPAddress(QWidget* parent = nullptr);

    QString getIP() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    QLineEdit* field(int index) const;

public slots:
    void setIP(const QString& ip);
    void clear();
    void setBgColor(const QString& bgColor);
    void setBorderColor(const QString& borderColor);
    void setBorderRadius(int borderRadius);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void textChanged(const QString& text);

private:
    QLabel* labDot1;
    QLabel* labDot2;
    QLabel* labDot3;
    QLineEdit* txtIP1;
    QLineEdit* txtIP2;
    QLineEdit* txtIP3;
    QLineEdit* txtIP4;
    QString ip;
    QString bgColor = "#FFFFFF";
    QString borderColor = "#A6B5B8";
    int borderRadius = 3;
};
