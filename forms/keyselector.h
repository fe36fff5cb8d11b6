// The channel/stream selector of a form whose record is read per channel or
// stream, and the width check of a text field a save sends.
#pragma once

#include "cameraform.h"

#include <QObject>
#include <QString>
#include <QVector>

#include <functional>

class QComboBox;
class TipLabel;

// A combo box whose items carry a ParamKey. A change by the user (outside
// the loading flag) calls onChange (the form's deferred read).
class KeySelector : public QObject
{
    Q_OBJECT
public:
    struct Item
    {
        QString text;
        ParamKey key;
    };
    KeySelector(QComboBox* combo, CameraForm* form, std::function<void()> onChange);

    void SetItems(const QVector<Item>& items);
    ParamKey Key() const;

private:
    QComboBox* m_combo;
    QVector<Item> m_items;
};

// When text does not fit width bytes (with its terminator), tip shows
// message in red and the answer is false. Bound text fields (Bind().Text)
// check themselves; this is for texts a form copies by hand.
bool CheckWidth(const QString& text, std::size_t width, const QString& message, TipLabel& tip);
