// "IP Address Filtering" (Time and Network group): the camera's filter of
// client addresses, configuration type 37: on or off, allow or deny list,
// and up to eight addresses (IPv4 or IPv6), one per slot. "Save" writes the
// switch, the list type and the typed address in the lowest free slot; a
// row's delete button writes the list without that slot.
#pragma once

#include "paramform.h"

class ListTable;
class QCheckBox;
class QComboBox;
class QLineEdit;
class TipLabel;

class FormParamIpFiltering : public ParamForm
{
    Q_OBJECT
public:
    explicit FormParamIpFiltering(QWidget* parent = nullptr, FennickApp* controller = nullptr);

    // The longest address a slot takes.
    static constexpr int kMaxAddress = 48;
    // A typed address the filter takes: strict dotted IPv4 (no leading
    // zeros) or IPv6, surrounding blanks removed; empty when it is neither.
    static QString Address(const QString& typed);

    ListTable* List() const { return m_list; }

protected:
    void Load() override;

private slots:
    void on_pushButton_save_clicked();

private:
    void Delete(int slot);

    ParamRecord<ZVK_CFG_IPFILTER> m_filter;
    ListTable* m_list;
    // The camera the rows were read from: a row acts on no other.
    QString m_rowsFrom;
    QCheckBox* m_enable;
    QComboBox* m_type;
    QLineEdit* m_address;
    TipLabel* m_tip;
};
