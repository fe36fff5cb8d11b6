// Camera stream addresses.
//
// A camera's live stream is "rtsp://<user>:<password>@<host>:<port>/media/live/<channel>/<stream>".
// User name and password are percent-encoded (every byte but letters, digits
// and "-._~"), so a password holding ':' '@' '#' '/' or '%' cannot end the
// user information early or send the login to another host. The host is a
// dotted IPv4 address (four decimal numbers 0-255 without leading zeros),
// the port 1 to 65535. Addresses go to logs only through StreamUrlForLog,
// which drops the user information.
#pragma once

#include <QString>

// The stream address of a camera; empty when host is not a dotted IPv4
// address or port lies outside 1 to 65535. Channel and stream are written in
// decimal. An empty user name and password leave the user information out.
QString BuildStreamUrl(const QString& user, const QString& password, const QString& host, int port,
                       int channel, int stream);

// The same with the login of the cameras (theApp's user name and password).
QString CameraStreamUrl(const QString& host, int port, int channel, int stream);

// An address as it may be logged: without user name and password.
QString StreamUrlForLog(const QString& url);

// A stream address split into its six parts, for moving a window to another
// channel or stream: parse, change, rebuild. A plain value; create it where
// needed.
//
// Parsing (the constructor from an address, initUrl) keeps the whole text as
// the address and then reads, after the first 7 characters ("rtsp://"):
// - up to the last '@': the user information, split at its last ':' into
//   user name and password, each percent-decoded (no ':' gives both empty;
//   no '@' keeps both);
// - a ':' before the first '/': the host before it and the port after it up
//   to the next '/' (else host and port are kept);
// - the rest split at every '/': the fourth part is the channel, the fifth
//   the stream (fewer parts keep them). Numbers are decimal; a text that is
//   no number gives 0.
// setChannel and setStream rebuild the address with BuildStreamUrl; the
// rebuilt address has the standard form, so any further path or query of a
// given address is lost, and it is empty when host or port are not valid.
class RtspUrlConfig
{
public:
    // User "admin", the cameras' factory password (setting
    // "BuiltIn/FactoryPassword"), no host, port 554, channel 1, stream 2; no
    // address until a setter rebuilds it.
    RtspUrlConfig();
    // User name, password and host empty, port 554, channel 1, stream 2, then
    // the address parsed as by initUrl.
    explicit RtspUrlConfig(const QString& url);

    void initUrl(const QString& url);
    void setChannel(int channel);
    void setStream(int stream);
    void updateUrl();

    QString getUrl() const { return m_url; }
    int getChannel() const { return m_channel; }
    int getStream() const { return m_stream; }
    QString getUserName() const { return m_userName; }
    QString getPassword() const { return m_password; }
    QString getHost() const { return m_host; }
    int getPort() const { return m_port; }

private:
    QString m_userName;
    QString m_password;
    QString m_host;
    int m_port = 554;
    int m_channel = 1;
    int m_stream = 2;
    QString m_url;
};
