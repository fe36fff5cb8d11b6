#include "formparamuart.h"

#include "paramformhelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using R = zvk::ConfigRecordT<ZVK_CFG_UART>;

// More ports than a camera has are not looked for.
constexpr int kMaxPorts = 16;
// Stands in the port name before a read: a reply that holds the channel's
// port always writes the name (empty when it has none), so a name still
// holding it means the reply has no port at that channel.
constexpr char kNoPort = '\x01';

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
    const int ports = std::min<int>(camera->GetSysInfo().rs485, kMaxPorts);
    m_content->setVisible(ports > 0);
    if (ports <= 0)
        return;
    if (Mac() == m_portsMac && ports == m_ports && !m_channels.isEmpty()) {
        Read(m_uart, m_channel->Key());
        return;
    }
    // The camera's reply lists each port under its channel number: the
    // channels 0 to ports are asked in turn, and the ports are those the
    // reply holds, in order. This is the page's read (a save waits for it),
    // and the chosen port's record is read on from it.
    FormJob probe(Jobs().NewChain(FormChain::Kind::Read));
    probe.Call<QVector<unsigned>>(
        [ports](DeviceObject& device) {
            QVector<unsigned> channels;
            for (int ch = 0; ch <= ports && channels.size() < ports; ++ch) {
                R probe{};
                probe.devname[0] = kNoPort;
                if (device.GetParam<ZVK_CFG_UART>(probe, unsigned(ch), 0) == ZVK_OK &&
                    probe.devname[0] != kNoPort)
                    channels.append(unsigned(ch));
            }
            return channels;
        },
        [this, ports](const QVector<unsigned>& channels) {
            m_portsMac = Mac();
            m_ports = ports;
            ShowPorts(channels);
            return true;
        });
}

void FormParamUart::ShowPorts(const QVector<unsigned>& channels)
{
    m_channels = channels;
    if (channels.isEmpty()) {
        // No port in the reply: nothing to show or save (nor another
        // camera's ports and settings left on show).
        m_channel->SetItems({});
        m_channelRow->setVisible(false);
        m_content->setVisible(false);
        Inform(tr("Get Parameters"), tr("Failed to get parameters!"));
        return;
    }
    QVector<KeySelector::Item> items;
    if (channels.size() == 1) {
        items.append({tr("Channel%1").arg(1), {channels[0], 0}});
    } else {
        for (int i = 0; i < channels.size(); ++i)
            items.append({tr("Channel %1").arg(i + 1), {channels[i], 0}});
    }
    m_channel->SetItems(items);
    m_channelRow->setVisible(channels.size() > 1);
    Read(m_uart, m_channel->Key());
}

void FormParamUart::on_pushButton_save_clicked()
{
    const QSharedPointer<DeviceObject> camera = Camera();
    if (!camera || camera->GetSysInfo().rs485 == 0)
        return;
    if (Jobs().IsReadPending()) {
        Inform(tr("Setup Parameters"), tr("The parameters are still being read. Please wait!"));
        return;
    }
    if (m_channels.isEmpty() || m_portsMac != Mac()) {
        Inform(tr("Setup Parameters"), tr("Failed to get parameters!"));
        return;
    }
    // Read and written at the same channel.
    Save(m_uart, SaveTo::At(m_channel->Key()).Tip(m_tip)).Done([this](Outcome o) {
        if (o == Outcome::Written)
            ScheduleRead();
    });
}
