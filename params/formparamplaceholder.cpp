/*
 * Lays out a bold title above a fixed note and counts the read requests it gets, with no camera
 * record behind it.
 */
#include "formparamplaceholder.h"

#include <QLabel>
#include <QVBoxLayout>

FormParamPlaceholder::FormParamPlaceholder(params::Page page, const QString& title, QWidget* parent)
    : ParamForm(parent), m_page(page)
{
    setObjectName(QStringLiteral("FormParamPlaceholder"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    m_title = new QLabel(title, this);
    m_title->setObjectName(QStringLiteral("label_title"));
    QFont font = m_title->font();
    font.setPixelSize(20);
    font.setBold(true);
    m_title->setFont(font);
    layout->addWidget(m_title);
    auto* note = new QLabel(tr("This page is not available in this version."), this);
    note->setObjectName(QStringLiteral("label_note"));
    layout->addWidget(note);
    layout->addStretch(1);
    // Counting hangs on the signal itself, so each emission adds one: two requests in a row make
    // RequestCount() return 2.
    connect(this, &ParamForm::RequestParam, this, [this]() { ++m_requests; });
}
