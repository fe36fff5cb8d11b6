#include "formparamuart.h"

#include "paramformhelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QVBoxLayout>

namespace {

using R = zvk::ConfigRecordT<ZVK_CFG_UART>;

}  // namespace

FormParamUart::FormParamUart(QWidget* parent, FennickApp* controller)
    : ParamForm(parent, controller)
{
    setObjectName(QStringLiteral("FormParamUart"));
    FormRows page = FormRows::Scrolling(this, 180);
    FormRows rows = page.Group("widget_uart", &m_content);
    FormRows channelRows = rows.Group("widget_channel", &m_channelRow);
    QComboBox* channel = channelRows.Combo("label_channel", tr("Channel:"), "comboBox_channel", 200);
    m_enable = rows.Check("label", QString(), "checkBox_enable", tr("Enable"));
    QComboBox* baud = rows.Combo("label_baudRate", tr("Baud Rate:"), "comboBox_baudRate", 200);
    QComboBox* data = rows.Combo("label_data", tr("Data:"), "comboBox_date", 200);
    QComboBox* stop = rows.Combo("label_stopBit", tr("Stop Bit:"), "comboBox_stopBit", 200);
    QComboBox* parity = rows.Combo("label_parity", tr("Parity:"), "comboBox_parity", 200);
    m_tip = AddSaveRow(rows).tip;
    page.Stretch();

    // Another port: its own record.
    m_channel = new KeySelector(channel, this, [this]() { ScheduleRead(); });

    auto& b = Bind(m_uart);
    b.Check(m_enable, &R::useptz);
    QVector<Choice> rates;
    for (int rate : {115200, 57600, 38400, 19200, 9600, 4800, 2400, 1200, 300})
        rates.append({QString::number(rate), rate});
    b.Choice(baud, &R::buadrate, rates);
    // Data bits as the number of bits minus 5.
    b.Choice(data, &R::databit, {{QStringLiteral("5"), 0}, {QStringLiteral("6"), 1}, {QStringLiteral("7"), 2}, {QStringLiteral("8"), 3}});
    b.Choice(stop, &R::stopbit, {{QStringLiteral("1"), 1}, {QStringLiteral("2"), 2}});
    b.Choice(parity, &R::parity,
             {{tr("None"), 0}, {tr("Odd"), 1}, {tr("Even"), 2}, {tr("Constant 1"), 3},
              {tr("Constant 0"), 4}});
    QMetaObject::connectSlotsByName(this);
}

void FormParamUart::Load()
{
    const QSharedPointer<DeviceObject> camera = Camera();
    if (!camera)
        return;
    const int ports = camera->GetSysInfo().rs485;
    m_content->setVisible(ports > 0);
    if (ports <= 0)
        return;
    if (ports != m_ports) {
        QVector<KeySelector::Item> items;
        if (ports == 1) {
            items.append({tr("Channel%1").arg(1), {0, 0}});
        } else {
            for (int i = 1; i <= ports; ++i)
                items.append({tr("Channel %1").arg(i), {unsigned(i - 1), 0}});
        }
        m_channel->SetItems(items);
        m_channelRow->setVisible(ports > 1);
        m_ports = ports;
    }
    Read(m_uart, m_channel->Key());
}

void FormParamUart::on_pushButton_save_clicked()
{
    if (m_ports <= 0 || !Camera())
        return;
    // Read and written at the same channel.
    Save(m_uart, SaveTo::At(m_channel->Key()).Tip(m_tip)).Done([this](Outcome o) {
        if (o != Outcome::Refused)
            ScheduleRead();
    });
}
