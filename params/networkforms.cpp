/*
 * Builds the port row shared by the network pages: one edit limited by validator and length, laid
 * out between its label and the range hint.
 */
#include "networkforms.h"

#include "ntpsettings.h"

#include <QRegExpValidator>

namespace networkforms {

QLineEdit* PortRow(FormRows& rows, const char* labelName, const QString& label,
                   const char* editName, const char* tipName)
{
    QLineEdit* edit = rows.MakeEdit(editName, 200);
    // Parented to the edit, the validator is deleted along with it.
    edit->setValidator(
        new QRegExpValidator(QRegExp(QString::fromLatin1(ntpsettings::kPortPattern)), edit));
    edit->setMaxLength(5);
    rows.Row(labelName, label, {edit, rows.MakeLabel(tipName, QStringLiteral("(1-65535)"))});
    return edit;
}

}  // namespace networkforms
