// FormParamPlaceholder: a stand-in page for the configuration tab's tests
// (a FormTabParam built with a maker of these). It shows the page's title,
// takes the camera key, counts how often the tab asks it to read
// (RequestParam) and reads nothing, so the order of the pages, the gates and
// the remembered positions can be checked without the real forms. The
// program itself never builds one.
#pragma once

#include "paramform.h"
#include "parampages.h"

class QLabel;

class FormParamPlaceholder : public ParamForm
{
    Q_OBJECT

public:
    FormParamPlaceholder(params::Page page, const QString& title, QWidget* parent = nullptr);

    params::Page Page() const { return m_page; }
    // How often the tab asked this page to read its camera.
    int RequestCount() const { return m_requests; }

private:
    params::Page m_page;
    int m_requests = 0;
    QLabel* m_title;
};
