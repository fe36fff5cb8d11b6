#include "fieldcontrols.h"

#include <cstdint>
#include <cstdlib>

#include "fennick/cameratext.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QAbstractButton>
#include <QAbstractSlider>
#include <QPlainTextEdit>
#include <QRegExpValidator>
#include <QSpinBox>

// ---------------------------------------------------------------------------
// Choice lists

void FillChoices(QComboBox* combo, const QVector<Choice>& choices)
{
    // Each item is inserted with its value: the first one becomes current
    // as it is inserted, and the change watch records the item it shows
    // then (a value set afterwards would make the list differ from its
    // filling at once, and a pick put back would count as an edit).
    combo->clear();
    for (int i = 0; i < choices.size(); ++i)
        combo->insertItem(i, QIcon(), QStringLiteral("%1").arg(choices[i].text), choices[i].value);
}

bool SelectValue(QComboBox* combo, int value)
{
    // Not listed: the entry nearest to it (the first of two as near), so
    // that the list never goes on showing what it showed before (another
    // camera's value, a pick a refill dropped).
    int nearest = -1;
    qint64 distance = 0;
    for (int i = 0; i < combo->count(); ++i) {
        bool number = false;
        const int v = combo->itemData(i, Qt::UserRole).toInt(&number);
        if (number && v == value) {
            combo->setCurrentIndex(i);
            return true;
        }
        const qint64 d = number ? std::llabs(qint64(v) - qint64(value)) : INT64_MAX;
        if (nearest < 0 || d < distance) {
            nearest = i;
            distance = d;
        }
    }
    if (nearest >= 0)
        combo->setCurrentIndex(nearest);
    return false;
}

int IndexOfValue(const QComboBox* combo, int value)
{
    for (int i = 0; i < combo->count(); ++i) {
        bool number = false;
        if (combo->itemData(i, Qt::UserRole).toInt(&number) == value && number)
            return i;
    }
    return -1;
}

int CurrentValue(const QComboBox* combo)
{
    return combo->currentData(Qt::UserRole).toInt();
}

// ---------------------------------------------------------------------------
// Text fields

namespace fieldtext {

bool Fits(const QString& text, std::size_t width)
{
    return width > 0 && std::size_t(text.toUtf8().size()) <= width - 1;
}

QString Shown(const QString& text)
{
    return fennick::ShownCameraText(text);
}

namespace {
// The property of an edit that holds the camera's text it shows.
constexpr char kCameraText[] = "cameraText";
}  // namespace

void ShowInEdit(QLineEdit* edit, const QString& text)
{
    // The escapes make the shown text longer than the edit may allow for
    // typing: it is shown whole, and the typing limit is the edit's own
    // again for an ordinary text.
    constexpr char kOwnMaxLength[] = "ownMaxLength";
    if (!edit->property(kOwnMaxLength).isValid())
        edit->setProperty(kOwnMaxLength, edit->maxLength());
    const QString shown = Shown(text);
    edit->setProperty(kCameraText, text);
    edit->setMaxLength(qMax(edit->property(kOwnMaxLength).toInt(), shown.size()));
    edit->setText(shown);
}

QString FromEdit(const QLineEdit* edit)
{
    const QVariant camera = edit->property(kCameraText);
    if (camera.isValid() && edit->text() == Shown(camera.toString()))
        return camera.toString();
    return edit->text();
}

bool LooksCut(const char* field, std::size_t width)
{
    if (width < 2)
        return false;
    const std::size_t length = strnlen(field, width);
    if (length + 1 >= width)
        return true;   // no room was left (or no terminator at all)
    // A reader that cuts on a character boundary leaves up to three bytes
    // of a longer text unused: a field that ends that close to full, on a
    // multi-byte character, was most likely cut.
    if (length + 4 < width || length == 0)
        return false;
    const auto last = static_cast<unsigned char>(field[length - 1]);
    return last >= 0x80;
}

}  // namespace fieldtext

// ---------------------------------------------------------------------------
// Binding helpers

namespace fieldbinding {

void MarkCut(QLineEdit* edit, bool cut)
{
    edit->setProperty("textCut", cut);
    edit->setToolTip(cut ? QCoreApplication::translate(
                               "CameraForm",
                               "The camera's text is longer than this field and is shown cut.")
                         : QString());
}

QString RangeText(qint64 min, qint64 max)
{
    return QCoreApplication::translate("CameraForm", "Please enter a number from %1 to %2!")
        .arg(min)
        .arg(max);
}

void InstallNumberValidator(QLineEdit* edit, qint64 min, qint64 max)
{
    if (edit->validator())
        return;
    const int digits = QString::number(qMax(qAbs(min), qAbs(max))).size();
    const QString sign = min < 0 ? QStringLiteral("-?") : QString();
    edit->setValidator(new QRegExpValidator(
        QRegExp(QStringLiteral("^%1[0-9]{0,%2}$").arg(sign).arg(digits)), edit));
    edit->setMaxLength(digits + (min < 0 ? 1 : 0));
}

void OnChange(QWidget* control, std::function<void()> changed)
{
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        QObject::connect(edit, &QLineEdit::textChanged, edit, [changed]() { changed(); });
    else if (auto* combo = qobject_cast<QComboBox*>(control))
        QObject::connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), combo,
                         [changed]() { changed(); });
    else if (auto* button = qobject_cast<QAbstractButton*>(control))
        QObject::connect(button, &QAbstractButton::toggled, button, [changed]() { changed(); });
    else if (auto* spin = qobject_cast<QSpinBox*>(control))
        QObject::connect(spin, QOverload<int>::of(&QSpinBox::valueChanged), spin,
                         [changed]() { changed(); });
    else if (auto* slider = qobject_cast<QAbstractSlider*>(control))
        QObject::connect(slider, &QAbstractSlider::valueChanged, slider, [changed]() { changed(); });
    else if (auto* text = qobject_cast<QPlainTextEdit*>(control))
        QObject::connect(text, &QPlainTextEdit::textChanged, text, [changed]() { changed(); });
}

}  // namespace fieldbinding
