// Pieces the network pages share: the port edit, the check for Chinese
// ideographs in texts the camera firmware cannot take, and the password
// field of the service accounts (DDNS, e-mail).
#pragma once

#include "paramformhelpers.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QRegularExpression>

#include <functional>

namespace networkforms {

// Whether text holds a CJK unified ideograph (U+4E00 to U+9FA5).
inline bool HasCjk(const QString& text)
{
    static const QRegularExpression cjk(QStringLiteral("[\\x{4E00}-\\x{9FA5}]"));
    return text.contains(cjk);
}
// The same check as a binding's refusal of edit's text (RefuseWhen).
inline std::function<bool()> CjkIn(const QLineEdit* edit)
{
    return [edit]() { return HasCjk(edit->text()); };
}

// A row "label [edit] (1-65535)" whose edit takes 1 to 65535 without
// leading zeros, at most 5 characters.
QLineEdit* PortRow(FormRows& rows, const char* labelName, const QString& label,
                   const char* editName, const char* tipName);

// A password of a service account, bound once. The field is plain in the
// record (the SDK enciphers it on the wire); the edit never shows it: it
// stays empty with a hint, and a save sends the password as read unless the
// user typed a new one; over several cameras, each gets its own password
// back (RecordBinding::Secret). A new one that does not fit gets tooLong.
template <class R, class Acc>
RecordBinding<R>& BindPassword(RecordBinding<R>& b, QLineEdit* edit, Acc field, const QString& tooLong,
                  const std::function<bool()>& edited)
{
    using F = fieldbinding::FieldType<R, Acc>;
    constexpr std::size_t kSize = std::extent<F>::value;
    edit->setEchoMode(QLineEdit::Password);
    edit->setPlaceholderText(
        QCoreApplication::translate("NetworkForms", "(unchanged unless typed)"));
    // Typed and emptied again, the field shows its hint: untouched, each
    // camera keeps its own password (edited() asks the form, which compares
    // what the field shows with what it showed when filled).
    b.Field(
         edit, [edit](const R&) { edit->clear(); },
         [edit, field, edited](R& r) {
             if (edited())
                 fieldtext::Put(fieldbinding::Ref(r, field), edit->text());
         },
         [edit, tooLong]() { return fieldtext::Fits(edit->text(), kSize) ? QString() : tooLong; })
        .Writes(field);
    b.Secret(edit, field, edited);
    return b;
}

}  // namespace networkforms
