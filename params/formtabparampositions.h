// The configuration tab's remembered positions: for each camera, by its MAC,
// the group and the page of each group it was last left at, and the PTZ
// form's inner tab. Keyed by MAC, a camera whose object is made again (a new
// address or HTTP port, cameramove) finds its positions where it left them;
// the tab forgets them all when every camera is removed (Refresh).
//
// The tab owns one store and hands it to its PTZ form; a PTZ form built
// without a tab keeps its own. GUI thread only.
#pragma once

#include <QHash>
#include <QString>

#include <cstdint>

// Remembered tab positions of one camera on the configuration tab:
// thirteen one-byte indexes, in this order (GroupRow::remembered and
// PositionField name a field by its place).
struct _TABWIDGET_INFO_S
{
    uint8_t tabWidget_param;
    uint8_t tabWidget_deviceInfoCfg;
    uint8_t tabWidget_deviceManageCfg;
    uint8_t tabWidget_mediaCfg;
    uint8_t tabWidget_triggerCfg;
    uint8_t tabWidget_scheduleCfg;
    uint8_t tabWidget_alarmCfg;
    uint8_t tabWidget_platform;
    uint8_t tabWidget_ptz;
    uint8_t FormParamPtz;
    uint8_t tabWidget_accountCfg;
    uint8_t tabWidget_storage;
    uint8_t tabWidget_maintenance;
};

static_assert(sizeof(_TABWIDGET_INFO_S) == 13, "thirteen 8-bit tab indexes");

namespace params {

// Field `field` (0-12) of a record.
inline uint8_t& PositionField(_TABWIDGET_INFO_S& info, int field)
{
    return reinterpret_cast<uint8_t*>(&info)[field];
}

class TabPositions
{
public:
    // The camera's positions; all zero for a camera never recorded.
    _TABWIDGET_INFO_S Of(const QString& mac) const
    {
        return m_byMac.value(mac, _TABWIDGET_INFO_S{});
    }
    void Set(const QString& mac, const _TABWIDGET_INFO_S& positions) { m_byMac.insert(mac, positions); }

    // One field of the camera's positions.
    int Field(const QString& mac, int field) const
    {
        _TABWIDGET_INFO_S info = Of(mac);
        return PositionField(info, field);
    }
    // Records index (a negative index as 0) in one field.
    void SetField(const QString& mac, int field, int index)
    {
        _TABWIDGET_INFO_S& info = m_byMac[mac];   // a new entry starts at zero
        PositionField(info, field) = uint8_t(index < 0 ? 0 : index);
    }

    // Forgets every camera's positions.
    void Clear() { m_byMac.clear(); }

private:
    QHash<QString, _TABWIDGET_INFO_S> m_byMac;
};

}  // namespace params
