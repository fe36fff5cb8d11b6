/*
 * Builds an address editor from four line edits and three dot labels in one styled frame, and
 * keeps the joined text in ip. A change to a field, typed or set from code, runs textChanged,
 * which may move the focus on and rebuilds ip from the four fields. eventFilter sees a field's key
 * presses before the field does and moves the focus on a dot or Backspace.
 */
#include "ipaddress.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace {

// One field: 0 to 255 without leading zeros (docs/DECISIONS.md 9).
const char* const kFieldPattern = "(25[0-5]|2[0-4][0-9]|1[0-9]{2}|[1-9]?[0-9])";
// The whole address: four such fields joined by dots.
const char* const kAddressPattern =
    "((25[0-5]|2[0-4][0-9]|1[0-9]{2}|[1-9]?[0-9])\\.){3}(25[0-5]|2[0-4][0-9]|1[0-9]{2}|[1-9]?[0-9])";

} // namespace

IPAddress::IPAddress(QWidget* parent)
    : QWidget(parent)
{
    labDot1 = new QLabel(this);
    labDot2 = new QLabel(this);
    labDot3 = new QLabel(this);
    for (QLabel* dot : {labDot1, labDot2, labDot3}) {
        dot->setAlignment(Qt::AlignCenter);
        dot->setText(".");
    }

    // Creation order sets the focus chain that focusNextChild and focusPreviousChild walk, so the
    // fields are made from left to right.
    txtIP1 = new QLineEdit(this);
    txtIP2 = new QLineEdit(this);
    txtIP3 = new QLineEdit(this);
    txtIP4 = new QLineEdit(this);
    txtIP1->setObjectName("txtIP1");
    txtIP2->setObjectName("txtIP2");
    txtIP3->setObjectName("txtIP3");
    txtIP4->setObjectName("txtIP4");

    // Typing is taken while it can still become a match: "25" is, a further "6" or a dot is not.
    // setText bypasses this check.
    auto* validator = new QRegularExpressionValidator(
        QRegularExpression(QString("^%1$").arg(kFieldPattern)), this);
    for (QLineEdit* edit : {txtIP1, txtIP2, txtIP3, txtIP4}) {
        edit->setAlignment(Qt::AlignCenter);
        edit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        edit->setValidator(validator);
        connect(edit, &QLineEdit::textChanged, this, &IPAddress::textChanged);
        edit->installEventFilter(this);
    }

    auto* frame = new QFrame(this);
    frame->setObjectName("frameIP");
    // The name selector keeps the border off the dots, since a QLabel is itself a QFrame. One arg
    // fills both %1 places of a corner rule.
    const QStringList qss = {
        QString("QFrame#frameIP{border:1px solid %1;border-radius:%2px;}").arg(borderColor).arg(borderRadius),
        QString("QLabel{min-width:15px;background-color:%1;border:none;}").arg(bgColor),
        QString("QLineEdit{background-color:%1;border:none;border-radius:0px;}").arg(bgColor),
        QString("QLineEdit#txtIP1{border-top-left-radius:%1px;border-bottom-left-radius:%1px;}").arg(borderRadius),
        QString("QLineEdit#txtIP4{border-top-right-radius:%1px;border-bottom-right-radius:%1px;}").arg(borderRadius)};
    frame->setStyleSheet(qss.join(""));

    auto* verticalLayout = new QVBoxLayout(this);
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    verticalLayout->setSpacing(0);
    verticalLayout->addWidget(frame);

    // Adding the fields and dots to this layout makes frame their parent, which puts them under
    // its style sheet.
    auto* layout = new QHBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(txtIP1);
    layout->addWidget(labDot1);
    layout->addWidget(txtIP2);
    layout->addWidget(labDot2);
    layout->addWidget(txtIP3);
    layout->addWidget(labDot3);
    layout->addWidget(txtIP4);
}

// May be incomplete: with only 10 and 0 in the first two fields it is "10.0..".
QString IPAddress::getIP() const { return ip; }
QSize IPAddress::sizeHint() const { return QSize(250, 20); }
QSize IPAddress::minimumSizeHint() const { return QSize(30, 10); }

QLineEdit* IPAddress::field(int index) const
{
    switch (index) {
    case 0:
        return txtIP1;
    case 1:
        return txtIP2;
    case 2:
        return txtIP3;
    case 3:
        return txtIP4;
    default:
        return nullptr;
    }
}

bool IPAddress::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* edit = qobject_cast<QLineEdit*>(watched);
        if (edit == txtIP1 || edit == txtIP2 || edit == txtIP3 || edit == txtIP4) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->text() == ".")
                focusNextChild();
            // The filter does not consume the key, so with one character left the focus goes back
            // and this field still handles the Backspace.
            if (key->key() == Qt::Key_Backspace && edit->text().size() <= 1)
                focusPreviousChild();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void IPAddress::textChanged(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    // "25" stays in the field because a third digit may follow; "192" cannot grow, so the focus
    // moves on.
    if (text.length() == 3 && ok && value >= 100 && value <= 255)
        focusNextChild();
    ip = QString("%1.%2.%3.%4").arg(txtIP1->text(), txtIP2->text(), txtIP3->text(), txtIP4->text());
}

void IPAddress::setIP(const QString& ip)
{
    static const QRegularExpression pattern(QString("^%1$").arg(kAddressPattern));
    if (!pattern.match(ip).hasMatch())
        return;
    if (this->ip == ip)
        return;
    this->ip = ip;
    const QStringList parts = ip.split(".");
    txtIP1->setText(parts.at(0));
    txtIP2->setText(parts.at(1));
    txtIP3->setText(parts.at(2));
    txtIP4->setText(parts.at(3));
}

// If a field held text, ip ends as "...", not as an empty string.
void IPAddress::clear()
{
    txtIP1->clear();
    txtIP2->clear();
    txtIP3->clear();
    txtIP4->clear();
    txtIP1->setFocus();
}

void IPAddress::setBgColor(const QString& bgColor)
{
    if (this->bgColor != bgColor)
        this->bgColor = bgColor;
}

void IPAddress::setBorderColor(const QString& borderColor)
{
    if (this->borderColor != borderColor)
        this->borderColor = borderColor;
}

void IPAddress::setBorderRadius(int borderRadius)
{
    if (this->borderRadius != borderRadius)
        this->borderRadius = borderRadius;
}
