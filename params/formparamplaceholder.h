// FormParamPlaceholder: a page of the configuration tab whose form is not
// built yet. It shows the page's title and takes part in the tab's life
// cycle like any form (the camera key, RequestParam, CloseVideo and
// StopPoller), so the order of the pages, the gates and the remembered
// positions behave as they will with the real form; it reads nothing.
#pragma once

#include "paramform.h"
#include "parampages.h"

class QLabel;

class FormParamPlaceholder : public ParamForm
{
    Q_OBJECT

public:
    FormParamPlaceholder(params::Page page, const QString& title, QWidget* parent = nullptr);

    params::Page page() const { return m_page; }
    // How often the tab asked this page to read its camera.
    int requestCount() const { return m_requests; }

private:
    params::Page m_page;
    int m_requests = 0;
    QLabel* m_title;
};
